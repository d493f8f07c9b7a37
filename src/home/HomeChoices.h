#pragma once
// The choices the regular home makes from its records and the summary: the tab of a lesson
// kind, the levels shown and whether entering a door posts one, the order of the issue and level
// lists, the goal level's name, and how a failed entry is shown.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Value.h"

namespace lexoria {

class HomeChoices {
public:
  static constexpr const char* PLACE = "LexoriaPackage.SceneAppTop";

  // Index 1 (vocabulary and grammar) for kinds 10 and 11, index 0 for every other kind.
  static std::uint32_t tabIndexFor(std::uint32_t lessonKind);
  // A summary without a chosen level (0) shows level 1.
  static std::uint32_t shownLevel(std::uint32_t summaryLevel) { return summaryLevel == 0 ? 1 : summaryLevel; }
  // The summary's level taken unchanged, so a stored 0 never equals a shown level.
  static bool needsLevelPost(std::uint32_t selected, std::uint32_t summaryLevel) { return selected != summaryLevel; }

  // Every (year, month id) of a course: years newest first, months in school-year order from
  // March down to April.
  static std::vector<std::pair<std::uint32_t, std::uint32_t>> issueOrder(
      std::vector<std::pair<std::uint32_t, std::uint32_t>> issues);
  // The level list's entry order: the fourth and fifth change places when there are both.
  static std::vector<std::size_t> levelOrder(std::size_t count);

  // The `name` of the first goal level whose `id` equals `levelId`; "" when none matches.
  static std::string goalLevelName(const platform::Value& objectLevelList, const platform::Value& levelId);
  // The `name` of the first vocabulary-grammar level whose `voGrLevel` equals `level`; "" when none.
  static std::string voGrLevelName(const platform::Value& voGrLevelList, std::uint32_t level);

  enum class Dialog { None, Common, Simple, Retry };
  struct Failure {
    Dialog dialog = Dialog::None;
    std::string code;  // the server's code for Common, the API error code for Retry
  };
  // A kept server error code first, then 500 and 501, then every other code; no code (the forced
  // update) shows nothing.
  static Failure entryFailure(std::uint32_t resultCode, const std::string& serverErrorCode);
};

}  // namespace lexoria
