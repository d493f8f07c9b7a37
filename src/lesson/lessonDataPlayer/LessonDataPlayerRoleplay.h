#pragma once
// Data player of a role play: per part the model dialogue, the member's pass (member turns are
// spoken and recorded) and the replay with the member's recordings, each pass repeating the
// part's background changes. Results carry no part number; position 1 holds the turn number.
#include <memory>

#include "lesson/lessonDataPlayer/LessonDataPlayer.h"

namespace lexoria {

class LessonDataPlayerRoleplay : public LessonDataPlayer {
public:
  static std::shared_ptr<LessonDataPlayerRoleplay> create(IRoleplayScene* scene, platform::Value document,
                                                          const std::string& lessonId);
  std::vector<std::string> getResourcesList() override;

protected:
  LessonDataPlayerRoleplay(IRoleplayScene* scene, platform::Value document, const std::string& lessonId)
      : LessonDataPlayer(std::move(document), lessonId), scene_(scene) {}
  Queue queueFromData(platform::Value& document) override;
  void finish() override;

private:
  IRoleplayScene* scene_;
};

}  // namespace lexoria
