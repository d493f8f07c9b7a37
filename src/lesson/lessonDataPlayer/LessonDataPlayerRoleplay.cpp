#include "lesson/lessonDataPlayer/LessonDataPlayerRoleplay.h"

#include <map>
#include <utility>

namespace lexoria {

using platform::Array;
using platform::Value;

LessonDataPlayer::Step LessonDataPlayerRoleplay::sceneStep(const char* name, SceneMethod method, Arg kind,
                                                           std::size_t pi, std::size_t index, bool asQuestion) {
  return Step{name, [this, method, kind, pi, index, asQuestion](const Continuation& next) {
                const LessonPart& part = data_.parts[pi];
                Value& arg = stepArgument(kind == Arg::Part   ? part.json()
                                          : kind == Arg::Turn ? part.turns()[index].json
                                                              : part.scenes()[index].json);
                if (asQuestion) setCurrentQuestion(part.turns()[index].turnNo, &arg);
                if (scene_) (scene_->*method)(arg, next);
              }};
}

void LessonDataPlayerRoleplay::queuePass(Queue& queue, const LessonPart& part, std::size_t pi, int passNo,
                                         const std::map<double, std::size_t>& backgrounds) {
  for (std::size_t ti = 0; ti < part.turns().size(); ++ti) {
    const LessonTurn& turn = part.turns()[ti];
    if (auto b = backgrounds.find(turn.turnNo); b != backgrounds.end())
      queue.push_back(sceneStep("changeScene", &IRoleplayScene::changeScene, Arg::Scene, pi, b->second, false));
    if (passNo == 1 || !turn.isMemberTurn()) {
      queue.push_back(sceneStep("playTurn", &IRoleplayScene::playTurn, Arg::Turn, pi, ti, false));
    } else if (passNo == 2) {
      ++numberOfQuestions_;
      queue.push_back(
          sceneStep("listenUsersSpeechTurn", &IRoleplayScene::listenUsersSpeechTurn, Arg::Turn, pi, ti, true));
    } else {
      queue.push_back(
          sceneStep("playUsersSpeechTurn", &IRoleplayScene::playUsersSpeechTurn, Arg::Turn, pi, ti, false));
    }
  }
}

LessonDataPlayer::Queue LessonDataPlayerRoleplay::queueFromData(LessonDocument& document) {
  Queue queue;
  std::vector<LessonPart>& parts = document.parts;
  for (std::size_t pi = 0; pi < parts.size(); ++pi) {
    LessonPart& part = parts[pi];
    part.sortTurns();
    std::map<double, std::size_t> backgrounds;  // changeTiming -> entry; a later entry replaces
    for (std::size_t i = 0; i < part.scenes().size(); ++i) backgrounds[part.scenes()[i].changeTiming] = i;
    auto partStep = [&](const char* name, SceneMethod method) {
      queue.push_back(sceneStep(name, method, Arg::Part, pi, 0, false));
    };
    partStep("startPart", &IRoleplayScene::startPart);
    queuePass(queue, part, pi, 1, backgrounds);
    partStep("endPhase", &IRoleplayScene::endPhase);
    partStep("startPartQuestion", &IRoleplayScene::startPartQuestion);
    queuePass(queue, part, pi, 2, backgrounds);
    partStep("endPhase", &IRoleplayScene::endPhase);
    partStep("startReplay", &IRoleplayScene::startReplay);
    queuePass(queue, part, pi, 3, backgrounds);
    partStep("endPart", &IRoleplayScene::endPart);
  }
  return queue;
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
