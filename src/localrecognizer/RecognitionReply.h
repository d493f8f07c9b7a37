#pragma once
// The reply text of the recognition protocol for one decoded answer: the words, the confidence,
// the time span, the tags and rule name, the status line (with the syllable list when prosody
// was asked), and the pronunciation-error section when errors were traced.
#include <string>

#include "localrecognizer/LocalDecoder.h"

namespace lexoria::localrecognizer {

class RecognitionReply {
public:
  static std::string format(const Recognition& r, bool prosody);
};

}  // namespace lexoria::localrecognizer
