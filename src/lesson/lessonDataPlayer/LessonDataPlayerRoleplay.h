#pragma once
// Data player of a role play: per part the model dialogue, the member's pass (member turns are
// spoken and recorded) and the replay with the member's recordings, each pass repeating the
// part's background changes. Results carry no part number; position 1 holds the turn number.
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
  void finish() override;
};

}  // namespace lexoria
