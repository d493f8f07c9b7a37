/*
 * Lays out a role play as one flat queue of named steps and lists its media. For each part the
 * turns are sorted first, then three passes over them are queued between the steps that open and
 * close the phases. A step holds indexes and a scene method and reads data_ when it runs, so
 * parts, turns and scenes must not be reordered after queueing. The scene gets next with each call
 * and decides when the queue goes on.
 */
#include "lesson/lessonDataPlayer/LessonDataPlayerRoleplay.h"

#include <map>
#include <utility>

namespace lexoria {

using platform::Array;
using platform::Value;

// With no scene bound when the step runs, nothing is called, next included.
LessonDataPlayer::Step LessonDataPlayerRoleplay::partStep(const char* name, PartMethod method, std::size_t pi) {
  return Step{name, [this, method, pi](const Continuation& next) {
                if (scene_) (scene_->*method)(data_.parts[pi], next);
              }};
}

LessonDataPlayer::Step LessonDataPlayerRoleplay::turnStep(const char* name, TurnMethod method, std::size_t pi,
                                                          std::size_t ti, bool asQuestion) {
  return Step{name, [this, method, pi, ti, asQuestion](const Continuation& next) {
                const LessonTurn& turn = data_.parts[pi].turns()[ti];
                // Set before the scene is called, so the turn is already the current question when
                // listening starts. The pointer refers to the turn's own object inside data_,
                // which therefore has to stay in place.
                if (asQuestion) setCurrentQuestion(turn.turnNo, &jsonOf(turn));
                if (scene_) (scene_->*method)(turn, next);
              }};
}

LessonDataPlayer::Step LessonDataPlayerRoleplay::backgroundStep(std::size_t pi, std::size_t index) {
  return Step{"changeScene", [this, pi, index](const Continuation& next) {
                if (scene_) scene_->changeScene(data_.parts[pi].scenes()[index], next);
              }};
}

// With turn 1 the partner's, turn 2 the member's and a background at 2, pass 1 queues playTurn,
// changeScene, playTurn; pass 2 ends in listenUsersSpeechTurn instead and pass 3 in
// playUsersSpeechTurn.
void LessonDataPlayerRoleplay::queuePass(Queue& queue, const LessonPart& part, std::size_t pi, int passNo,
                                         const std::map<double, std::size_t>& backgrounds) {
  for (std::size_t ti = 0; ti < part.turns().size(); ++ti) {
    const LessonTurn& turn = part.turns()[ti];
    // The change goes in before its turn. A changeTiming that equals no turn number, such as 2.5,
    // queues nothing.
    if (auto b = backgrounds.find(turn.turnNo); b != backgrounds.end()) queue.push_back(backgroundStep(pi, b->second));
    if (passNo == 1 || !turn.isMemberTurn()) {
      queue.push_back(turnStep("playTurn", &IRoleplayScene::playTurn, pi, ti, false));
    } else if (passNo == 2) {
      // Counted in pass 2 alone; counting in the other passes too would make three questions of
      // one member turn.
      ++numberOfQuestions_;
      queue.push_back(turnStep("listenUsersSpeechTurn", &IRoleplayScene::listenUsersSpeechTurn, pi, ti, true));
    } else {
      queue.push_back(turnStep("playUsersSpeechTurn", &IRoleplayScene::playUsersSpeechTurn, pi, ti, false));
    }
  }
}

LessonDataPlayer::Queue LessonDataPlayerRoleplay::queueFromData(LessonDocument& document) {
  Queue queue;
  std::vector<LessonPart>& parts = document.parts;
  for (std::size_t pi = 0; pi < parts.size(); ++pi) {
    LessonPart& part = parts[pi];
    // Must come before queuePass(), whose steps store positions in the sorted list.
    part.sortTurns();
    std::map<double, std::size_t> backgrounds;  // changeTiming -> entry; a later entry replaces
    for (std::size_t i = 0; i < part.scenes().size(); ++i) backgrounds[part.scenes()[i].changeTiming] = i;
    // Two turns and one matching background give 6 part steps and 3 steps in each of 3 passes, 15
    // in all.
    queue.push_back(partStep("startPart", &IRoleplayScene::startPart, pi));
    queuePass(queue, part, pi, 1, backgrounds);
    queue.push_back(partStep("endPhase", &IRoleplayScene::endPhase, pi));
    queue.push_back(partStep("startPartQuestion", &IRoleplayScene::startPartQuestion, pi));
    queuePass(queue, part, pi, 2, backgrounds);
    queue.push_back(partStep("endPhase", &IRoleplayScene::endPhase, pi));
    queue.push_back(partStep("startReplay", &IRoleplayScene::startReplay, pi));
    queuePass(queue, part, pi, 3, backgrounds);
    queue.push_back(partStep("endPart", &IRoleplayScene::endPart, pi));
  }
  return queue;
}

// Follows the turns as they stand in data_, so play order holds once queueFromData() has sorted
// them.
Array LessonDataPlayerRoleplay::memberTurnsForReview() const {
  Array turns;
  for (const LessonPart& part : data_.parts)
    for (const LessonTurn& turn : part.turns())
      if (turn.isMemberTurn()) turns.push_back(jsonOf(turn));
  return turns;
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
