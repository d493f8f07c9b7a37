/*
 * Builds the play queue of a reading lesson and lists the lesson's media. Numbering the questions
 * and preparing their choices happens while the queue is built, before a step runs. The steps
 * carry part and question indexes and look the objects up when they run, so parts and questions
 * must keep their places in the document once the queue exists.
 */
#include "lesson/lessonDataPlayer/LessonDataPlayerReading.h"

#include <utility>

#include "lesson/lessonDataPlayer/LessonDataPlayerListening.h"

namespace lexoria {

using platform::Array;
using platform::Value;

LessonDataPlayer::Queue LessonDataPlayerReading::queueFromData(LessonDocument& document) {
  Queue queue;
  const bool shuffle = document.meta.questionOrder == kRandomOrder;
  const double limit = document.meta.limitTimeQuestion;
  std::vector<LessonPart>& parts = document.parts;
  for (std::size_t pi = 0; pi < parts.size(); ++pi) {
    LessonPart& part = parts[pi];
    // Without a scene the step still enters the part but does not call next.
    queue.push_back({"startPart", [this, pi](const Continuation& next) {
                       const LessonPart& p = enterPart(pi);
                       if (scene_) scene_->startPart(p, next);
                     }});
    if (!part.hasQuestions()) continue;
    // A shuffled part plays a permuted copy; the document keeps its own order for the preview.
    for (std::size_t qi : questionOrder(part, shuffle)) {
      LessonQuestion& q = part.questions()[qi];
      // Counting from 0, parts of 3 and 2 questions get 1 to 3 and 4 to 5.
      q.setSerialNo(++numberOfQuestions_);
      prepareChoices(q);
      queue.push_back({"startQuestion", [this, pi, qi, limit](const Continuation& next) {
                         const LessonQuestion& arg = enterQuestion(pi, qi);
                         if (scene_) scene_->startQuestion(arg, limit, next);
                       }});
    }
  }
  return queue;
}

std::vector<std::string> LessonDataPlayerReading::getResourcesList() {
  std::vector<std::string> keys = listeningMediaKeyPaths();
  // Needs at least five listening paths; the picture path becomes the sixth entry.
  keys.insert(keys.begin() + 5, "lessonData.parts.questions.question.imageFile");
  keys.emplace_back("keyPhrase.phrases.phrase.soundFile");
  return extractResourcePathesFrom(data_, keys);
}

}  // namespace lexoria
