#pragma once
// Sub-type letters as lesson documents give them in the `subtype` of `lessonMeta` (the writing
// and reading lesson ids carry the same letters as their sub-type code). They are read into a
// SubType once, where they enter, and compared as such.
#include <string_view>

namespace lexoria {

enum class SubType {
  Unknown,  // letters of no row, or none
  WRITING_WA,
  WRITING_WB,
  WRITING_WC,
  WRITING_WD,
  WRITING_WE,
  WRITING_WF,
  READING_RA,
  READING_RB,
  READING_RC,
};

// READING_RA for "RA"; Unknown for any other text.
SubType subTypeOf(std::string_view letters);
// "RA" for READING_RA; "" for Unknown.
std::string_view lettersOf(SubType subType);

}  // namespace lexoria
