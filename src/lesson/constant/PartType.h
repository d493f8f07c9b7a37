#pragma once
// Kind of a lesson part: the integer `partType` of a part in a lesson document.
namespace lexoria::PartType {

inline constexpr int IMAGE = 1;
inline constexpr int SOUND = 2;
inline constexpr int TEXT = 3;
inline constexpr int IMAGE_AND_SOUND = 4;
inline constexpr int DESCRIPTION = 5;
inline constexpr int COMMENTARY = 6;
inline constexpr int TEXT_AND_IMAGE = 7;
inline constexpr int FULL_PICTURE = 8;
inline constexpr int SORT = 9;

}  // namespace lexoria::PartType
