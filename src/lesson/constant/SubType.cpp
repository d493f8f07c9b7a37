/*
 * Translates between sub-type letters and enum values by scanning one table in both directions, so
 * a new sub-type needs a row there as well as an enumerator.
 */
#include "lesson/constant/SubType.h"

#include <array>
#include <utility>

namespace lexoria {

namespace {

// The rows view string literals, so the views handed out stay valid.
constexpr std::array<std::pair<SubType, std::string_view>, 9> kLetters{{
    {SubType::WRITING_WA, "WA"},
    {SubType::WRITING_WB, "WB"},
    {SubType::WRITING_WC, "WC"},
    {SubType::WRITING_WD, "WD"},
    {SubType::WRITING_WE, "WE"},
    {SubType::WRITING_WF, "WF"},
    {SubType::READING_RA, "RA"},
    {SubType::READING_RB, "RB"},
    {SubType::READING_RC, "RC"},
}};

}  // namespace

SubType subTypeOf(std::string_view letters) {
  for (const auto& [subType, text] : kLetters)
    if (text == letters) return subType;
  return SubType::Unknown;
}

std::string_view lettersOf(SubType subType) {
  for (const auto& [row, text] : kLetters)
    if (row == subType) return text;
  return {};
}

}  // namespace lexoria
