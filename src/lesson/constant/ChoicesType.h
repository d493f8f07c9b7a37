#pragma once
// Kind of a writing question: the integer `WR` member of a question's `choicesType`.
namespace lexoria::ChoicesType {

inline constexpr int WR_SINGLE_CHOICE = 1;
inline constexpr int WR_SORT = 2;
inline constexpr int WR_TYPING = 3;
inline constexpr int WR_DESCRIPTION = 4;
inline constexpr int WR_FULL_PICTURE = 5;
inline constexpr int WR_COMMENTARY = 6;

}  // namespace lexoria::ChoicesType
