#pragma once
// The timed speaking-task scenes on the running application: the lesson-scene fixture with the
// sample speaking content, a replayed microphone, the recognition service and member server on
// the loopback, and the speaking-part door and the homes recorded where the scenes go.
#include <filesystem>
#include <string>
#include <vector>

#include "WyPlatform/modal/LoadingIndicator.h"
#include "lesson/speakingShared/SpeakingErrorDialog.h"
#include "platform/audio/FakeMicrophone.h"
#include "scenes/reading/LessonSceneFixture.h"
#include "scenes/speakingPart/shared/PronounceJudgeCommon.h"
#include "scenes/speakingPart/timedTasks/SceneAnnouncement.h"
#include "scenes/speakingPart/timedTasks/ScenePronounceDescription.h"
#include "scenes/speakingPart/shared/ScenePronounceQuestionTimerTypeBaseDisplay.h"
#include "scenes/speakingPart/timedTasks/SceneResponse.h"

namespace speakingtasktest {

using lexoria::SceneNames;
using platform::Value;

// A question without popup, preparation or sound of its own; judged questions end by their time
// limit of 2 s when nothing is said.
inline std::string question(int no, const std::string& text, int time) {
  return R"({"questionNo":)" + std::to_string(no) + R"(,"preTime":0,"qDirectiveText":"絵を見て説明しましょう。",
    "hintTxt":"ヒント","addInfo":"","qPart":{"text":")" + text + R"("},"question":{"enText":"A boy is reading.","time":)" +
         std::to_string(time) + R"(},
    "commentary":{"questionText":"What is the boy doing?","explanationText":"Say what you see.",
                  "script":{"enText":"A boy is reading a book.","jpText":"男の子が本を読んでいます。"}}})";
}

// A lesson document of parts of the given types and question counts.
inline std::string lessonDocument(const std::string& id, const std::vector<std::pair<int, int>>& parts,
                                  const std::string& name = "テストのレッスン") {
  std::string list;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    std::string qs;
    const int time = parts[p].first <= 8 ? 2 : 0;
    for (int q = 1; q <= parts[p].second; ++q)
      qs += (q > 1 ? "," : "") + question(q, "Question " + std::to_string(q), time);
    list += (p ? "," : "") + std::string(R"({"partNo":)") + std::to_string(p + 1) + R"(,"partType":)" +
            std::to_string(parts[p].first) + R"(,"timerPopupType":3,"questions":[)" + qs + "]}";
  }
  return R"({"lessonMeta":{"lessonId":")" + id + R"(","lessonName":")" + name + R"(","questionOrder":1},
    "lessonData":{"parts":[)" + list + "]}}";
}

class SpeakingTaskFixture : public lessonscenetest::LessonSceneFixture {
protected:
  void SetUp() override {
    withRecognition = true;
    if (!fullSize) {
      windowWidth = 552;
      windowHeight = 311;
    }
    LessonSceneFixture::SetUp();
    const auto sample = std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources" / "Lexoria-QV-resources" / "contents_root";
    for (const char* sub : {"contents_SB", "contents_SC", "contents_SD"})
      std::filesystem::copy(sample / sub, resources / "contents_root" / sub,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    shelltest::registerNamedScene(SceneNames::SPEAKING_PART_DOOR,
                                  [this](const std::string& n, const Value& p) { entered.push_back({n, p}); });
    lexoria::SceneAnnouncement::registerClass();
    lexoria::SceneResponse::registerClass();
    lexoria::ScenePronounceDescription::registerClass();
    setMode(2);
    lexoria::SpeakingErrorDialog::setOpener([this](const std::string& c) { errorCodes.push_back(c); });
    speak(std::vector<std::uint8_t>(32000, 0));
  }
  void TearDown() override {
    lexoria::PronounceJudgeCommon::dispose();
    lexoria::ScenePronounceQuestionTimerTypeBaseDisplay::micEnable = true;
    lexoria::SpeakingErrorDialog::setOpener({});
    LessonSceneFixture::TearDown();
  }

  static Value params(const std::string& id, int kind) {
    return Value::object(
        {{"lessonData", id}, {"lessonKind", kind}, {"courseId", 3}, {"monthId", 4}, {"year", 1}});
  }
  template <class S>
  std::shared_ptr<S> enterTask(const char* scene, const std::string& id, int kind) {
    return enter<S>(scene, params(id, kind));
  }
  // Taps OK of the free-answer display until `done`.
  bool answerUntil(const std::shared_ptr<lexoria::ScenePronounceQuestionTimerTypeBaseDisplay>& display,
                   const std::function<bool()>& done, double seconds = 60) {
    const double end = headless->clock().now() + seconds;
    while (headless->clock().now() < end) {
      if (done()) return true;
      auto ok = display->button("btnOk");
      if (ok && ok->isActive() && display->visible() && display->alpha() > 0.99 && display->touchable()) {
        tapObject(ok);
      }
      headless->step();
    }
    return done();
  }
  std::shared_ptr<lexoria::ScenePronounceDescription> currentDescription() const {
    return std::dynamic_pointer_cast<lexoria::ScenePronounceDescription>(lexoria::StoryBoard::getCurrentScene());
  }
  const lessonscenetest::Entered* doorEntry() const {
    for (const auto& e : entered)
      if (e.scene == SceneNames::SPEAKING_PART_DOOR) return &e;
    return nullptr;
  }

  // Set before SetUp: the window at the view's own size, for pictures.
  bool fullSize = false;
  std::vector<std::string> errorCodes;
};

}  // namespace speakingtasktest
