/*
 * Plays lesson and result effects by name through a single function, either the one passed in or
 * the sound manager's. The named methods all go through playAfter, which plays at once or leaves
 * the effect to a frame scheduler.
 */
#include "lesson/LessonSe.h"

#include "content/sound/SoundManager.h"
#include "platform/core/Trace.h"
#include "platform/display/Engine.h"

namespace lexoria {

const std::vector<std::string>& LessonSe::lessonSeNameList() {
  static const std::vector<std::string> names{"questions_c", "correct_a", "wrong_a"};
  return names;
}

const std::vector<std::string>& LessonSe::resultSeNameList() {
  static const std::vector<std::string> names{"decision24"};
  return names;
}

LessonSe::LessonSe(PlayEffect play) : play_(std::move(play)) {
  if (!play_) play_ = [](const std::string& name) { SoundManager::play(name); };
}

std::vector<std::string> LessonSe::getResourcesList() {
  std::vector<std::string> list;
  for (const auto& n : lessonSeNameList()) list.push_back("sounds/common/" + n + ".mp3");
  for (const auto& n : resultSeNameList()) list.push_back("sounds/result/" + n + ".mp3");
  return list;
}

void LessonSe::lessonPerformQuestion(double delay, platform::Juggler* scheduler) {
  playAfter("questions_c", delay, scheduler);
}

void LessonSe::lessonCorrectAnswer() { playAfter("correct_a", 0, nullptr); }

void LessonSe::lessonWrongAnswer(double delay) { playAfter("wrong_a", delay, nullptr); }

void LessonSe::resultClear() { playAfter("decision24", 0, nullptr); }

void LessonSe::playAfter(const std::string& name, double delay, platform::Juggler* scheduler) {
  if (!play_) return;
  // Written as a negation so that NaN, like zero and negative delays, plays at once.
  if (!(delay > 0)) {
    play_(name);
    return;
  }
  // The running engine's juggler stands in for a missing scheduler; without an engine the effect
  // is traced and dropped.
  if (!scheduler) {
    auto* engine = platform::Engine::current();
    if (!engine) {
      platform::trace("[LessonSe] no frame scheduler for the delayed effect " + name);
      return;
    }
    scheduler = &engine->juggler();
  }
  // The callback holds its own copy instead of this, so it still works if the LessonSe is gone
  // when the delay ends.
  PlayEffect play = play_;
  scheduler->delayedCall([play, name] { play(name); }, delay);
}

}  // namespace lexoria
