#pragma once
// The speaking judge's rank of one attempt. Listeners, the microphone indicator and the result
// displays receive it as its text ("SpeakingJudgeUtility.Rank.Super" …); inside the program it
// is this enum, converted at that edge only.
#include <optional>
#include <string>
#include <string_view>

namespace lexoria {

enum class Rank { Super, Good, Ok, NotGood, TooLoud, TooSmall, Error, Fatal };

std::string rankName(Rank rank);
// nullopt for a text that names no rank.
std::optional<Rank> rankFromName(std::string_view name);
// Super, Good and Ok pass the attempt.
inline bool rankPasses(Rank rank) { return rank == Rank::Super || rank == Rank::Good || rank == Rank::Ok; }

}  // namespace lexoria
