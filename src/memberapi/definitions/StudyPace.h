/*
 * Passive records in two groups: the member's pace with a list of paces, and the two advice lists.
 */
#pragma once
// Step-clear paces ("step_clear_pace/get") and advice by proficiency ("mastery_traning/get").
#include <cstdint>
#include <string>
#include <vector>

namespace lexoria {

struct SP_Pace {
  std::uint32_t paceId = 0;
  std::string paceName;
};

struct StepClearPace {
  std::uint32_t memberPaceId = 0;
  std::vector<SP_Pace> paceList;
};

struct MT_paceAdvice {
  std::uint32_t id = 0;  // paceAdviceId
  std::uint32_t paceId = 0;
  // Signed, as in MT_gapAdvice, so a gap can be negative; the ids are unsigned.
  std::int32_t gap = 0;
  std::string skillsAdviceText;
  std::string wordsAdviceText;
};

struct MT_gapAdvice {
  std::uint32_t id = 0;  // gapAdviceId
  std::int32_t gap = 0;
  std::string gapAdviceText;
};

struct Advice {
  std::vector<MT_paceAdvice> paceAdviceList;
  std::vector<MT_gapAdvice> gapAdviceList;
};

}  // namespace lexoria
