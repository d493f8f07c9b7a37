#pragma once
// Data player of a role play: per part the model dialogue, the member's pass (member turns are
// spoken and recorded) and the replay with the member's recordings, each pass repeating the
// part's background changes. Results carry no part number; position 1 holds the turn number.
#include <cstddef>
#include <map>
#include <memory>

#include "lesson/lessonDataPlayer/LessonDataPlayerOf.h"

namespace lexoria {

class LessonDataPlayerRoleplay : public LessonDataPlayerOf<LessonDataPlayerRoleplay, IRoleplayScene> {
public:
  std::vector<std::string> getResourcesList() override;

protected:
  friend LessonDataPlayerOf;
  using LessonDataPlayerOf::LessonDataPlayerOf;
  Queue queueFromData(LessonDocument& document) override;

private:
  using SceneMethod = void (IRoleplayScene::*)(platform::Value&, Continuation);
  // The argument is found by its place in the document when the step runs; the scene is bound then.
  enum class Arg { Part, Turn, Scene };
  Step sceneStep(const char* name, SceneMethod method, Arg kind, std::size_t pi, std::size_t index, bool asQuestion);
  // Pass 1 plays every turn, pass 2 listens to the member's turns, pass 3 replays them; each
  // repeats the background changes (changeTiming -> scene entry) at their turns.
  void queuePass(Queue& queue, const LessonPart& part, std::size_t pi, int passNo,
                 const std::map<double, std::size_t>& backgrounds);
};

}  // namespace lexoria
