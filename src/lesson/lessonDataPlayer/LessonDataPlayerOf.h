#pragma once
// The base of a player for one kind of scene: holds the scene, gives the player its create() and
// hands the scene its performFinish when the queue has run out.
// The queue is built after construction (it calls overridable steps), so a player is made only
// through create(); its constructor stays protected and this base is its friend.
#include <memory>
#include <string>
#include <utility>

#include "lesson/lessonDataPlayer/LessonDataPlayer.h"

namespace lexoria {

template <class Player, class Scene>
class LessonDataPlayerOf : public LessonDataPlayer {
public:
  // scene may be null (the content downloader only asks for the media list).
  static std::shared_ptr<Player> create(Scene* scene, platform::Value document, const std::string& lessonId) {
    std::shared_ptr<Player> player(new Player(scene, std::move(document), lessonId));
    player->init();
    return player;
  }

protected:
  LessonDataPlayerOf(Scene* scene, platform::Value document, const std::string& lessonId)
      : LessonDataPlayer(std::move(document), lessonId), scene_(scene) {}

  void finish() override {
    if (scene_) scene_->performFinish();
  }

  Scene* scene_;
};

}  // namespace lexoria
