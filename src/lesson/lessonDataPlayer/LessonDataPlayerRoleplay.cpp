#include "lesson/lessonDataPlayer/LessonDataPlayerRoleplay.h"

#include <map>
#include <utility>

namespace lexoria {

using platform::Array;
using platform::Value;

namespace {
using SceneMethod = void (IRoleplayScene::*)(Value&, Continuation);
}  // namespace

LessonDataPlayer::Queue LessonDataPlayerRoleplay::queueFromData(LessonDocument& document) {
  Queue queue;
  std::vector<LessonPart>& parts = document.parts;

  // The argument is found by its place in the document when the step runs; the scene is bound then.
  enum class Arg { Part, Turn, Scene };
  auto step = [this](const char* name, SceneMethod method, Arg kind, std::size_t pi, std::size_t index,
                     bool asQuestion) {
    return Step{name, [this, method, kind, pi, index, asQuestion](const Continuation& next) {
                  const LessonPart& part = data_.parts[pi];
                  Value& arg = stepArgument(kind == Arg::Part   ? part.json()
                                            : kind == Arg::Turn ? part.turns()[index].json
                                                                : part.scenes()[index].json);
                  if (asQuestion) setCurrentQuestion(part.turns()[index].turnNo, &arg);
                  if (scene_) (scene_->*method)(arg, next);
                }};
  };

  for (std::size_t pi = 0; pi < parts.size(); ++pi) {
    LessonPart& part = parts[pi];
    part.sortTurns();
    std::map<double, std::size_t> backgrounds;  // changeTiming -> entry; a later entry replaces
    for (std::size_t i = 0; i < part.scenes().size(); ++i) backgrounds[part.scenes()[i].changeTiming] = i;
    const std::size_t turnCount = part.turns().size();

    auto pass = [&](int passNo) {
      for (std::size_t ti = 0; ti < turnCount; ++ti) {
        const LessonTurn& turn = part.turns()[ti];
        if (auto b = backgrounds.find(turn.turnNo); b != backgrounds.end())
          queue.push_back(step("changeScene", &IRoleplayScene::changeScene, Arg::Scene, pi, b->second, false));
        if (passNo == 1 || !turn.isMemberTurn()) {
          queue.push_back(step("playTurn", &IRoleplayScene::playTurn, Arg::Turn, pi, ti, false));
        } else if (passNo == 2) {
          ++numberOfQuestions_;
          queue.push_back(
              step("listenUsersSpeechTurn", &IRoleplayScene::listenUsersSpeechTurn, Arg::Turn, pi, ti, true));
        } else {
          queue.push_back(step("playUsersSpeechTurn", &IRoleplayScene::playUsersSpeechTurn, Arg::Turn, pi, ti, false));
        }
      }
    };

    queue.push_back(step("startPart", &IRoleplayScene::startPart, Arg::Part, pi, 0, false));
    pass(1);
    queue.push_back(step("endPhase", &IRoleplayScene::endPhase, Arg::Part, pi, 0, false));
    queue.push_back(step("startPartQuestion", &IRoleplayScene::startPartQuestion, Arg::Part, pi, 0, false));
    pass(2);
    queue.push_back(step("endPhase", &IRoleplayScene::endPhase, Arg::Part, pi, 0, false));
    queue.push_back(step("startReplay", &IRoleplayScene::startReplay, Arg::Part, pi, 0, false));
    pass(3);
    queue.push_back(step("endPart", &IRoleplayScene::endPart, Arg::Part, pi, 0, false));
  }
  return queue;
}

void LessonDataPlayerRoleplay::finish() {
  if (scene_) scene_->performFinish();
}

std::vector<std::string> LessonDataPlayerRoleplay::getResourcesList() {
  return extractResourcePathesFrom(data_, {
                                              "lessonMeta.requiredResources",
                                              "keyPhrase.phrases.phrase.soundFile",
                                              "lessonData.parts.turns.speaker.imageFile",
                                              "lessonData.parts.turns.speech.soundFile",
                                              "lessonData.parts.scenes.scene.imageFile",
                                              "lessonData.parts.turns.commentary.soundFile",
                                              "lessonData.parts.turns.commentary.imageFile",
                                          });
}

}  // namespace lexoria
