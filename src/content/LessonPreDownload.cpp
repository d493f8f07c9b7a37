/*
 * Fetches everything a list of lessons and scenes needs, in two rounds. collect() sorts the list
 * into lesson documents, lesson ids and scene assets; once the documents are resolved,
 * readLessons() reads them to learn which further assets the players need. The second round
 * resolves all assets together and then reports completion. The documents must come first, since
 * the player class is named inside them.
 */
#include "content/LessonPreDownload.h"

#include <stdexcept>
#include <utility>

#include "content/DownloaderTrace.h"

using platform::Value;

namespace lexoria {

void LessonPreDownload::start(const ResourceDownloader::LessonHooks& hooks, const Value& list,
                              ResourceDownloader::DoneCallback onComplete,
                              ResourceDownloader::ProgressCallback onProgress,
                              ResourceDownloader::LessonNotFoundCallback onLessonDataNotFound, bool forceDownload) {
  auto run = std::make_shared<LessonPreDownload>(hooks, std::move(onComplete), std::move(onProgress),
                                                 std::move(onLessonDataNotFound), forceDownload);
  run->collect(list);
  // A list with scenes alone goes straight to the assets, which then report the full progress
  // range. Ids without a document path still take the longer way, as their lesson data has to be
  // read.
  if (run->documents_->size() == 0 && run->ids_.empty()) {
    run->resolveAssets(run->onProgress_);
    return;
  }
  ResourceDownloader::ProgressCallback docProgress;
  // Documents fill the first fifth of the progress: half of them done reports 0.1, and half of the
  // assets later reports 0.6.
  if (run->onProgress_) docProgress = [onProgress = run->onProgress_](double p) { onProgress(0.2 * p); };
  // The completion callback holds the shared pointer and so keeps the run alive after start()
  // returns.
  ResourceDownloader::resolveResources(run->documents_, [run] { run->readLessons(); }, std::move(docProgress),
                                       forceDownload);
}

LessonPreDownload::LessonPreDownload(const ResourceDownloader::LessonHooks& hooks,
                                     ResourceDownloader::DoneCallback onComplete,
                                     ResourceDownloader::ProgressCallback onProgress,
                                     ResourceDownloader::LessonNotFoundCallback onLessonDataNotFound,
                                     bool forceDownload)
    : hooks_(hooks),
      onComplete_(std::move(onComplete)),
      onProgress_(std::move(onProgress)),
      onLessonDataNotFound_(std::move(onLessonDataNotFound)),
      force_(forceDownload) {}

void LessonPreDownload::collect(const Value& list) {
  for (const Value& entry : list.arr()) {
    if (entry.isString()) {
      const std::string& id = entry.asString();
      std::string doc = hooks_.documentPath ? hooks_.documentPath(id) : std::string();
      if (!doc.empty()) documents_->push(doc);
      // Kept even when no document path is known, because readLessons() asks for the lesson data
      // by id.
      ids_.push_back(id);
    } else if (entry.isClass()) {
      addSceneAssets(entry.className());
    }
  }
}

void LessonPreDownload::addSceneAssets(const std::string& name) {
  // A scene that throws costs only its own remaining assets: those already pushed stay, and the
  // other entries are still collected.
  try {
    std::optional<Value> required = hooks_.sceneRequiredAssets ? hooks_.sceneRequiredAssets(name) : std::nullopt;
    if (!required) {
      downloadertrace::warn("(downloadLessonDataAndAssets) not Scene class: " + name);
      return;
    }
    for (const Value& assetEntry : required->arr())
      for (const Value& r : assetEntry["resources"].arr()) assets_->push(r);
  } catch (const std::exception& e) {
    downloadertrace::warn("(downloadLessonDataAndAssets) instanciation failed: " + name + " " + e.what());
  }
}

void LessonPreDownload::readLessons() {
  for (const std::string& id : ids_) {
    Value document;
    try {
      if (!hooks_.readLessonData) throw std::runtime_error(id + ": no lesson data service");
      document = hooks_.readLessonData(id);
    } catch (...) {
      // With no handler the error leaves the whole run. With one, true skips this lesson and goes
      // on, while false ends the run without resolving assets or calling onComplete_.
      if (!onLessonDataNotFound_) throw;
      if (!onLessonDataNotFound_(id)) return;
      continue;
    }
    const Value& playerClass = document["lessonMeta"]["lessonDataPlayerClass"];
    // A lesson that names no player class adds no assets and is not an error.
    if (playerClass.isString() && !playerClass.asString().empty() && hooks_.playerResources) {
      for (Value& r : hooks_.playerResources(playerClass.asString(), document, id)) assets_->push(std::move(r));
    }
  }
  ResourceDownloader::ProgressCallback assetProgress;
  if (onProgress_) assetProgress = [onProgress = onProgress_](double p) { onProgress(0.2 + 0.8 * p); };
  resolveAssets(std::move(assetProgress));
}

void LessonPreDownload::resolveAssets(ResourceDownloader::ProgressCallback progress) {
  // The callback is copied into the lambda instead of the run being held, so it stays valid once
  // the run is gone. The wrapper also allows for an empty callback.
  ResourceDownloader::resolveResources(assets_, [onComplete = onComplete_] {
    if (onComplete) onComplete();
  }, std::move(progress), force_);
}

}  // namespace lexoria
