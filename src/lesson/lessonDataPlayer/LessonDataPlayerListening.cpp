/*
 * Builds the queue of a listening lesson and lists its media. Numbers, choice order and the part
 * recording are written into the document while the queue is built, so a step that runs later only
 * looks up its part or question by index and passes it to the scene.
 */
#include "lesson/lessonDataPlayer/LessonDataPlayerListening.h"

#include <utility>

namespace lexoria {

using platform::Array;
using platform::Value;

void prepareChoices(LessonQuestion& question) {
  if (!question.hasChoices()) return;
  if (question.choiceOrder == kRandomOrder) {
    const std::vector<std::size_t> order = shuffledIndexes(question.choices().size());
    question.orderChoices(&order);
  } else {
    question.orderChoices(nullptr);
  }
}

void carryPartSound(LessonPart& part) {
  if (part.material.soundFile.empty() || part.questions().empty()) return;
  part.questions().front().setSpeechForPart(part.material.soundFile);
}

LessonDataPlayer::Queue LessonDataPlayerListening::queueFromData(LessonDocument& document) {
  Queue queue;
  std::vector<LessonPart>& parts = document.parts;
  const double limit = document.meta.limitTimeQuestion;
  int partNo = 0;
  // pi stays the position in the document while partNo counts in play order: with the order 2, 0,
  // 1 the part at index 2 becomes part 1.
  for (std::size_t pi : playOrder(parts.size(), document.meta.questionOrder == kRandomOrder)) {
    LessonPart& part = parts[pi];
    part.setPartNo(++partNo);
    queue.push_back({"startPart", [this, pi](const Continuation& next) {
                       const LessonPart& p = enterPart(pi);
                       if (scene_) scene_->startPart(p, next);
                     }});
    // This sorts the part's own list, and the qi captured below is a position in the sorted list,
    // so the list must not be reordered once the steps are queued.
    for (std::size_t qi : questionOrder(part, false)) {
      LessonQuestion& q = part.questions()[qi];
      q.setSerialNo(++numberOfQuestions_);
      prepareChoices(q);
      queue.push_back({"startQuestion", [this, pi, qi, limit](const Continuation& next) {
                         const LessonQuestion& arg = enterQuestion(pi, qi);
                         if (scene_) scene_->startQuestion(arg, limit, next);
                       }});
    }
    // Done after the loop because only then is the list sorted, which makes its front the question
    // played first.
    carryPartSound(part);
  }
  return queue;
}

std::vector<std::string> listeningMediaKeyPaths() {
  return {
      "lessonData.parts.questions.commentary.soundFile",
      "lessonData.parts.questions.commentary.imageFile",
      "lessonData.parts.questions.choices.choice.imageFile",
      "lessonData.parts.questions.choices.choice.soundFile",
      "lessonData.parts.questions.question.soundFile",
      "lessonData.parts.part.imageFile",
      "lessonData.parts.part.soundFile",
  };
}

std::vector<std::string> LessonDataPlayerListening::getResourcesList() {
  std::vector<std::string> keys = listeningMediaKeyPaths();
  keys.emplace_back("keyPhrase.phrases.phrase.soundFile");
  return extractResourcePathesFrom(data_, keys);
}

}  // namespace lexoria
