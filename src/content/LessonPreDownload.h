#pragma once
// Brings lessons into the content cache before they are opened: first the lesson documents, then
// what each lesson's player lists as its media together with the required assets of the scene
// classes in the list. The documents take the first fifth of the progress.
#include <memory>
#include <string>
#include <vector>

#include "content/ResourceDownloader.h"

namespace lexoria {

class LessonPreDownload : public std::enable_shared_from_this<LessonPreDownload> {
public:
  // Text entries of the list: lesson ids; class entries: scene classes.
  static void start(const ResourceDownloader::LessonHooks& hooks, const platform::Value& list,
                    ResourceDownloader::DoneCallback onComplete, ResourceDownloader::ProgressCallback onProgress,
                    ResourceDownloader::LessonNotFoundCallback onLessonDataNotFound, bool forceDownload);

  LessonPreDownload(const ResourceDownloader::LessonHooks& hooks, ResourceDownloader::DoneCallback onComplete,
                    ResourceDownloader::ProgressCallback onProgress,
                    ResourceDownloader::LessonNotFoundCallback onLessonDataNotFound, bool forceDownload);

private:
  void collect(const platform::Value& list);
  void addSceneAssets(const std::string& className);
  // After the documents: every lesson's player media, or the not-found answer for a lesson whose
  // document cannot be read (which may stop the whole download).
  void readLessons();
  void resolveAssets(ResourceDownloader::ProgressCallback progress);

  ResourceDownloader::LessonHooks hooks_;
  ResourceDownloader::DoneCallback onComplete_;
  ResourceDownloader::ProgressCallback onProgress_;
  ResourceDownloader::LessonNotFoundCallback onLessonDataNotFound_;
  bool force_;
  std::shared_ptr<platform::Value> documents_ = std::make_shared<platform::Value>(platform::Value::array());
  std::shared_ptr<platform::Value> assets_ = std::make_shared<platform::Value>(platform::Value::array());
  std::vector<std::string> ids_;
};

}  // namespace lexoria
