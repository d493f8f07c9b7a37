/*
 * Converts ranks to their texts and back through a single table, so both directions use the same
 * spelling. Each conversion scans it from the front and compares exactly, including case.
 */
#include "speech/Rank.h"

#include <array>
#include <utility>

namespace lexoria {

namespace {
// Entries must stay in the order of the enum, because the fallback in rankName uses the rank's
// number as index: Fatal is 7, the last of eight.
constexpr std::array<std::pair<Rank, std::string_view>, 8> kNames{{
    {Rank::Super, "SpeakingJudgeUtility.Rank.Super"},
    {Rank::Good, "SpeakingJudgeUtility.Rank.Good"},
    {Rank::Ok, "SpeakingJudgeUtility.Rank.Ok"},
    {Rank::NotGood, "SpeakingJudgeUtility.Rank.NotGood"},
    {Rank::TooLoud, "SpeakingJudgeUtility.Rank.TooLoud"},
    {Rank::TooSmall, "SpeakingJudgeUtility.Rank.TooSmall"},
    {Rank::Error, "SpeakingJudgeUtility.Rank.Error"},
    {Rank::Fatal, "SpeakingJudgeUtility.Rank.Fatal"},
}};
}  // namespace

std::string rankName(Rank rank) {
  for (const auto& [r, name] : kNames)
    if (r == rank) return std::string(name);
  // Reached only by a value outside the table, which is then named as Fatal.
  return std::string(kNames[static_cast<std::size_t>(Rank::Fatal)].second);
}

std::optional<Rank> rankFromName(std::string_view name) {
  for (const auto& [r, text] : kNames)
    if (text == name) return r;
  return std::nullopt;
}

}  // namespace lexoria
