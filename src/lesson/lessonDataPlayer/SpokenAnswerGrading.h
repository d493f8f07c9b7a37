#pragma once
// How the data players grade a spoken answer's confidence: whether it counts as correct and which
// result-board row it gets. The rules are the speaking judge's (the member's course bands), a layer
// above the lesson model, so the start-up installs them here. Without them every spoken answer
// fails ("RESULT_INCORRECT", "RESULT_SPEECH_NG").
#include <functional>
#include <string>

namespace lexoria {

class SpokenAnswerGrading {
public:
  struct Rules {
    std::function<bool(double confidence)> isOK;
    // "RESULT_SPEECH_SUPER", "RESULT_SPEECH_GOOD", "RESULT_SPEECH_OK" or "RESULT_SPEECH_NG".
    std::function<std::string(double confidence)> resultBoardResult;
  };
  // An answer's result takes the rules in force when it is recorded, its row those in force when
  // the board is made.
  static void install(Rules rules);
  static bool installed();

  static bool isOK(double confidence);
  static std::string resultBoardResult(double confidence);
};

}  // namespace lexoria
