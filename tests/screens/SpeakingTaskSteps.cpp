// The tour's speaking-task section: the question screens of the sample description, announcement
// and response lessons, the lesson-wide board of the measures format and the part boards of the
// per-part format, on a quiet replayed microphone (the judged questions end by their time limit).
#include "ScreensTour.h"

#include "WyPlatform/scene/StoryBoard.h"
#include "chrome/CommonHeaderBar.h"
#include "platform/audio/FakeMicrophone.h"
#include "platform/audio/Microphone.h"
#include "scenes/roleplay/LessonSpeechHost.h"
#include "scenes/speakingPart/timedTasks/SceneAnnouncement.h"
#include "scenes/speakingPart/timedTasks/ScenePronounceDescription.h"
#include "scenes/speakingPart/timedTasks/SceneResponse.h"
#include "shell/SceneNames.h"

namespace screenstour {

namespace {

using lexoria::SceneNames;
using platform::Value;
using Display = lexoria::ScenePronounceQuestionTimerTypeBaseDisplay;

std::shared_ptr<lexoria::SceneTimedSpeakingTask> task() {
  return std::dynamic_pointer_cast<lexoria::SceneTimedSpeakingTask>(lexoria::StoryBoard::getCurrentScene());
}

bool shown(const platform::DisplayObject& o) { return o.visible() && o.alpha() >= 1; }

// The question display a task shows now.
std::shared_ptr<Display> questionDisplay() {
  auto s = task();
  return s ? std::dynamic_pointer_cast<Display>(s->nowDisplay()) : nullptr;
}

// Enters a sample speaking lesson as the speaking-part door does, and starts its first question
// from the start popup; the picture is taken while the preparation runs.
Step enterTask(std::string name, std::string title, const char* sceneName, const char* id, int kind) {
  return {std::move(name), std::move(title), [sceneName, id, kind](Tour& t) {
            lexoria::SceneAnnouncement::registerClass();
            lexoria::SceneResponse::registerClass();
            lexoria::ScenePronounceDescription::registerClass();
            lexoria::CommonHeaderBar::installAsContentSceneHeaderBar();
            lexoria::SpeechHost::install(std::make_shared<lexoria::LessonSpeechHost>());
            platform::Microphone::setBackend(std::make_shared<platform::FakeMicrophone>(std::vector<float>(16000, 0.0f)));
            // Straight from the task before: the one left must not take the next one's pictures.
            Value params = object({{"lessonData", Value(id)}, {"lessonKind", Value(kind)}, {"courseId", Value(1)},
                                   {"monthId", Value(4)}, {"year", Value(1)}});
            lexoria::StoryBoard::gotoScene(Value(sceneName), object({{"params", params}}));
            if (!t.waitUntil([sceneName] {
                  auto d = questionDisplay();
                  return lexoria::StoryBoard::getCurrentSceneName() == sceneName && d && d->lessonStartPopup();
                }, 20))
              return false;
            t.settle(0.5);
            // The popup's start button.
            t.headless().tap(1370, 797);
            bool ok = t.waitUntil([] {
              auto d = questionDisplay();
              return d && d->lessonTimer() && d->preTimeLimitBar() && d->preTimeLimitBar()->height() < 400;
            }, 30);
            return ok;
          }};
}

// Answers with OK until `done` holds.
bool answerUntil(Tour& t, const std::function<bool()>& done, double seconds) {
  return t.waitUntil([&] {
    if (done()) return true;
    auto d = questionDisplay();
    auto ok = d ? d->button("btnOk") : nullptr;
    if (ok && ok->isActive() && shown(*d) && d->touchable()) {
      t.headless().tapCentre(*ok);
    }
    return false;
  }, seconds);
}

// The board the task shows after its part (a part board or the lesson-wide board).
Step board(std::string name, std::string title) {
  return {std::move(name), std::move(title), [](Tour& t) {
            auto s = task();
            if (!s) return false;
            auto isBoard = [s] {
              auto now = s->nowDisplay();
              return now && !std::dynamic_pointer_cast<Display>(now) && shown(*now);
            };
            if (!answerUntil(t, isBoard, 60)) return false;
            t.settle(1.5);
            return true;
          }};
}

const Section kSpeakingTasks(65, "speaking tasks", [] {
  return std::vector<Step>{
      enterTask("65_01_description_question", "描写: 設問と準備時間", SceneNames::PRONOUNCE_DESCRIPTION, "R201604SDSD01", 15),
      board("65_02_description_lesson_board", "描写: レッスン全体の結果 (実力測定形式)"),
      enterTask("65_03_announcement_question", "アナウンス: 採点される設問と準備時間", SceneNames::ANNOUNCEMENT,
                "R201604SCSC02", 14),
      board("65_04_announcement_part_board", "アナウンス: パート1の結果"),
      enterTask("65_05_response_question", "応答: 採点される設問と準備時間", SceneNames::RESPONSE, "R201604SBSB02", 13),
      board("65_06_response_part_board", "応答: パート1の結果"),
  };
});

}  // namespace

}  // namespace screenstour
