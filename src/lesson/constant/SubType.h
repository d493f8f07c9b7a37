#pragma once
// Sub-type letters as lesson documents give them in the `subtype` of `lessonMeta`.
namespace lexoria::SubType {

inline constexpr const char* WRITING_WA = "WA";
inline constexpr const char* WRITING_WB = "WB";
inline constexpr const char* WRITING_WC = "WC";
inline constexpr const char* WRITING_WD = "WD";
inline constexpr const char* WRITING_WE = "WE";
inline constexpr const char* WRITING_WF = "WF";
inline constexpr const char* READING_RA = "RA";
inline constexpr const char* READING_RB = "RB";
inline constexpr const char* READING_RC = "RC";

}  // namespace lexoria::SubType
