#pragma once
// Data player of a listening-and-reading lesson: every part step is followed by the steps of its
// questions; parts are renumbered in play order, questions numbered over the whole lesson.
#include <memory>

#include "lesson/lessonDataPlayer/LessonDataPlayer.h"

namespace lexoria {

class LessonDataPlayerListening : public LessonDataPlayer {
public:
  // scene may be null (the content downloader only asks for the media list).
  static std::shared_ptr<LessonDataPlayerListening> create(IListeningScene* scene, platform::Value document,
                                                           const std::string& lessonId);
  std::vector<std::string> getResourcesList() override;

protected:
  LessonDataPlayerListening(IListeningScene* scene, platform::Value document, const std::string& lessonId)
      : LessonDataPlayer(std::move(document), lessonId), scene_(scene) {}
  Queue queueFromData(platform::Value& document) override;
  void finish() override;

private:
  IListeningScene* scene_;
};

// The part's recording (`part.soundFile`) that its first question carries as `speechForPart`, and
// the choices shuffled (`choiceOrder` 2) or sorted by `choiceNo`; shared by the listening players.
void prepareChoices(platform::Value& question);
platform::Value partSound(const platform::Value& part);

}  // namespace lexoria
