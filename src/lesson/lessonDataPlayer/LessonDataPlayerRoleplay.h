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
  // The member turns' objects, parts and turns in play order: what the result board lists when
  // opened from the rehearsal screen.
  platform::Array memberTurnsForReview() const;

protected:
  friend LessonDataPlayerOf;
  using LessonDataPlayerOf::LessonDataPlayerOf;
  Queue queueFromData(LessonDocument& document) override;

private:
  using PartMethod = void (IRoleplayScene::*)(const LessonPart&, Continuation);
  using TurnMethod = void (IRoleplayScene::*)(const LessonTurn&, Continuation);
  // The argument is found by its place in the document when the step runs; the scene is bound then.
  Step partStep(const char* name, PartMethod method, std::size_t pi);
  Step turnStep(const char* name, TurnMethod method, std::size_t pi, std::size_t ti, bool asQuestion);
  Step backgroundStep(std::size_t pi, std::size_t index);
  // Pass 1 plays every turn, pass 2 listens to the member's turns, pass 3 replays them; each
  // repeats the background changes (changeTiming -> scene entry) at their turns.
  void queuePass(Queue& queue, const LessonPart& part, std::size_t pi, int passNo,
                 const std::map<double, std::size_t>& backgrounds);
};

}  // namespace lexoria
