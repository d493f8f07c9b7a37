#pragma once
// The hooks of the other subsystems that the start-up installs: the HTTP client's trust and
// warm-up, the member-server host and its error routing, the saved course choice, the lesson
// pre-download, the error dialogs of the scene stack and the lesson documents, the speaking
// bands and the data players' grading of spoken answers by them, the developer fast timers and
// the sound service's environment.
#include <vector>

#include "speech/SpeechGrading.h"

namespace lexoria {

class Preference;

class StartupWiring {
public:
  // Before the engine's first frame: what does not depend on the initial configuration file.
  static void installEarly(Preference& pref);
  // The confidence bands of the member's current course in the cached summary; empty when the
  // summary has none (the built-in bands then apply).
  static std::vector<ConfidenceBand> courseConfidenceBands();
};

}  // namespace lexoria
