/*
 * Drives SoundManager by hand-pushed buttons and by a timed run that checks itself, beside a seek
 * bar and a microphone bar. getSceneSprites supplies the plan, enterScene looks up and activates
 * what was built from it, and exitScene undoes this before the base class ends the visit.
 * testStart queues its steps through runSequence; the end handlers passed along with the speeches
 * raise counters, which later steps compare with fixed numbers. The results therefore depend on
 * the step delays and on the lengths of the speech recordings, and changing either can fail the
 * checks.
 */
#include "benches/SceneTestBGM.h"

#include "chrome/CommonHeaderBar.h"
#include "content/sound/SoundManager.h"
#include "platform/core/Trace.h"

namespace lexoria {

using namespace platform;

namespace {

// The end-handler counters of one run, numbered 1 to 6.
using Counters = std::array<int, 7>;

}  // namespace

void SceneTestBGM::registerClass() { registerBench<SceneTestBGM>(NAME); }

Value SceneTestBGM::requiredAssetsList() const {
  return assetList({"test_resources/sounds/questions_a.mp3", "test_resources/sounds/start.mp3",
                    "test_resources/sounds/questions_a.mp3",
                    "contents_FI/old/step12/lesson01/audios/GA-6-12-1-lecture.mp3",
                    "test_resources/sounds/L-cv-Opening-2.mp3", "test_resources/sounds/L-cv-Talk-B.mp3",
                    "test_resources/sounds/L-cv-Talk-C.mp3"});
}

Value SceneTestBGM::getSceneSprites() {
  Value buttons = debugButtonsPlan("buttons",
                                   {{"SE questions_a", [] { SoundManager::play("questions_a"); }},
                                    {"SE start", [] { SoundManager::play("start"); }},
                                    {std::string("Speech ") + SPEECH_A, [] { SoundManager::playSpeech(SPEECH_A); }},
                                    {std::string("Speech ") + SPEECH_B, [] { SoundManager::playSpeech(SPEECH_B); }},
                                    {"test start", [this] { testStart(); }},
                                    {"Mic On ", [this] { micOn(); }},
                                    {"Mic Off", [this] { micOff(); }}});
  buttons.set("x", 100);
  buttons.set("y", 250);
  Value bar = Value::object({{"id", "levelBar"}, {"width", 120}, {"height", 5}, {"color", BAR_OFF},
                             {"x", 100}, {"y", 680}});
  Value seek = Value::object({{"id", "seekBar"},
                              {"creator", Value::function([this](const Array&) {
                                 // seekBar_ is filled only when the plan's creator is called, so
                                 // enterScene and exitScene test the pointer before using it.
                                 seekBar_ = SeekBarControl::create(800, SoundManager::createSeekableSpeechPlayer(LECTURE),
                                                                   juggler);
                                 return Value::reference(seekBar_);
                               })},
                              {"width", 1656},
                              {"x", 100},
                              {"y", 800},
                              {"touchable", true}});
  return Value::array({buttons, bar, seek});
}

void SceneTestBGM::enterScene(Event& e) {
  SceneTest::enterScene(e);
  layOutButtons("buttons", 2008, 360);
  levelBar_ = std::dynamic_pointer_cast<Quad>(stageCarpenter->getById("levelBar"));
  if (levelBar_) levelBar_->setScaleX(0.1);
  if (auto bar = std::dynamic_pointer_cast<CommonHeaderBar>(_headerBar)) {
    bar->setVisible(true);
    bar->show(true);
    bar->activateButtons();
  }
  activateButtons();
  if (seekBar_) seekBar_->activate();
  homeButtonToFront();
}

void SceneTestBGM::exitScene(Event& e) {
  deactivateButtons();
  if (seekBar_) seekBar_->deactivate();
  if (auto bar = std::dynamic_pointer_cast<CommonHeaderBar>(_headerBar)) {
    bar->deactivateButtons();
    bar->hide(true);
  }
  micOff();
  // A run cut short may have left the speech paused or holding its handlers.
  if (runs_ > 0) SoundManager::resetSpeeches(true);
  // The step that lowers runs_ belongs to the visit and no longer runs after leaving. Without this
  // line runPending() would stay true.
  runs_ = 0;
  SceneTest::exitScene(e);
}

void SceneTestBGM::pauseScene(Event& e) {
  SceneTest::pauseScene(e);
  // Speech pauses stack, as the nested steps in testStart check. A scene pause that falls inside
  // one of the run's own pauses adds a level, which resumePausedScene takes off again.
  SoundManager::pauseSpeech();
}

void SceneTestBGM::resumePausedScene(Event& e) {
  SoundManager::resumeSpeech();
  SceneTest::resumePausedScene(e);
}

void SceneTestBGM::onEnterFrame(double seconds) {
  SceneTest::onEnterFrame(seconds);
  // Level 0 gives a scale of 0.1, level 50 gives 0.1 + 0.9 * 50 / 100 = 0.55 and level 100 the
  // full width; a negative level counts as 0. currentBar_ is null before micOn and after micOff,
  // and the bar is then left alone.
  if (currentBar_ && microphone_ && microphone_->isOpen())
    currentBar_->setScaleX(0.1 + 0.9 * std::max(0.0, microphone_->getMicActivityLevel()) / 100);
}

void SceneTestBGM::micOn() {
  if (!microphone_) {
    auto mic = std::make_shared<MicrophoneManager>();
    // Kept only when opening succeeds, so after a failure the next push tries again.
    if (mic->openMicrophone(4, false)) microphone_ = mic;
  }
  currentBar_ = levelBar_;
  if (currentBar_) currentBar_->setColor(BAR_ON);
}

void SceneTestBGM::micOff() {
  if (currentBar_) currentBar_->setColor(BAR_OFF);
  currentBar_.reset();
  if (microphone_) microphone_->closeMicrophone();
  microphone_.reset();
}

void SceneTestBGM::testStart() {
  auto test = std::make_shared<Test>("SoundManager Test");
  // Shared, because the steps and the speech handlers still use it after this function has
  // returned.
  auto counters = std::make_shared<Counters>();
  counters->fill(0);
  ++runs_;
  // Each handler checks its flag, then counts; handler 5 is cut twice, then plays out.
  auto handler = [this, test, counters](int n) -> SoundManager::Completion {
    return whileShown([test, counters, n](bool stopped) {
      // The count is read before it is raised: handler 5 sees 0 and 1 at its two cuts and expects
      // true, then sees 2 when the speech plays out and expects false.
      bool expected = n == 1 || n == 2 || (n == 5 && (*counters)[5] < 2);
      test->eq(Value(stopped), Value(expected), "終了ハンドラ" + std::to_string(n) + "の停止フラグ");
      ++(*counters)[static_cast<std::size_t>(n)];
    });
  };
  auto count = [test, counters](int n, int expected) {
    test->eq(Value((*counters)[static_cast<std::size_t>(n)]), Value(expected),
             "終了ハンドラ" + std::to_string(n) + "の実行回数");
  };
  auto sequence = [handler] {
    // The number opening each entry is the wait before that speech. At 6.13 seconds a sequence is
    // in the 4-second wait, with handler 4 already run; at 9.13 seconds it is inside SPEECH_B.
    SoundManager::playSpeechSequence(SoundManager::SpeechSequence{{0, SPEECH_A, {}, handler(4)},
                                                                  {4, SPEECH_B, {}, handler(5)},
                                                                  {2, SPEECH_C, {}, handler(6)}});
  };
  auto pause = [] { SoundManager::pauseSpeech(); };
  auto resume = [] { SoundManager::resumeSpeech(); };
  using S = Test::Step;
  const std::string s1 = "スピーチ連続再生(1) - ウェイト中に中断させるテスト";
  const std::string s2 = "スピーチ連続再生(2) - ウェイト中にポーズして中断させるテスト";
  const std::string s3 = "スピーチ連続再生(3) - ウェイト中にポーズして中断（終了ハンドラ捨て去り）";
  const std::string s4 = "スピーチ連続再生(4) - 再生中に中断させるテスト";
  const std::string s5 = "スピーチ連続再生(5) - 再生中にポーズして中断させるテスト";
  const std::string s6 = "スピーチ連続再生(6) - 再生中にポーズして中断（終了ハンドラ捨て去り）";
  const std::string s7 = "スピーチ連続再生(7) - ";
  runSequence(*test, {
      S{1, "スピーチ - 再生", [] { SoundManager::playSpeech(SPEECH_A); }},
      S{2, "スピーチ - 同じ音声を再度再生", [handler] { SoundManager::playSpeech(SPEECH_A, handler(1)); }},
      S{2, "スピーチ - 別音声を再生",
        [handler, count] {
          // Counted on both sides of the call, because starting another speech must run the
          // handler of the one it cuts before playSpeech returns.
          count(1, 0);
          SoundManager::playSpeech(SPEECH_B, handler(2));
          count(1, 1);
        }},
      S{2, "スピーチ - 停止",
        [count] {
          count(2, 0);
          SoundManager::stopSpeech();
          count(2, 1);
        }},
      S{1, "スピーチ - 再生", [handler] { SoundManager::playSpeech(SPEECH_C, handler(3)); }},
      S{2.5, "スピーチ - 再生終了ハンドラ3のチェック", [count] { count(3, 0); }},
      S{2.5, "スピーチ - 再生終了ハンドラ1,2,3のチェック",
        [count] {
          count(1, 1);
          count(2, 1);
          count(3, 1);
        }},
      S{0, "スピーチ一時停止 - 再生",
        [handler, counters] {
          (*counters)[3] = 0;
          // The pause lasts from second 2 to second 4, since the inner resume at 3 leaves the
          // outer pause standing. At second 6 only 4 seconds have been played and no end is
          // expected yet; at second 7 it is.
          SoundManager::playSpeech(SPEECH_C, handler(3));
        }},
      S{2, "スピーチ一時停止 - 一時停止", pause},
      S{0.5, "スピーチ一時停止 - 一時停止(スタック)", pause},
      S{0.5, "スピーチ一時停止 - 再開(スタック)", resume},
      S{1, "スピーチ一時停止 - 再開", resume},
      S{2, "スピーチ一時停止 - 再生が一時停止で延期されていることを確認", [count] { count(3, 0); }},
      S{1, "スピーチ一時停止 - 一時停止後の再生終了時確認", [count] { count(3, 1); }},
      S{0, "スピーチ連続再生を開始", sequence},
      S{6.13, s1 + " - 再開",
        [sequence] {
          SoundManager::stopSpeech();
          sequence();
        }},
      S{6.13, s2 + " - ポーズ", pause},
      S{1, s2 + " - 中断+再開",
        [sequence] {
          // No resume step follows the pause, so the run relies on this reset to clear it too; a
          // pause left standing would hold up the new sequence.
          SoundManager::resetSpeeches();
          sequence();
        }},
      S{6.13, s3 + " - ポーズ", pause},
      S{1, s3 + " - 中断+再開",
        [sequence] {
          SoundManager::resetSpeeches(true);
          sequence();
        }},
      S{9.13, s4 + " - 再開",
        [sequence] {
          SoundManager::stopSpeech();
          sequence();
        }},
      S{9.13, s5 + " - ポーズ", pause},
      S{1, s5 + " - 中断+再開",
        [sequence] {
          SoundManager::resetSpeeches();
          sequence();
        }},
      S{9.13, s6 + " - ポーズ", pause},
      S{1, s6 + " - 中断+再開",
        [sequence] {
          // SPEECH_B is cut while playing here as well, but the true discards its handler, so
          // handler 5 gets no third stop.
          SoundManager::resetSpeeches(true);
          sequence();
        }},
      S{10.13, s7 + "再生中に一時停止させるテスト", pause},
      S{1, s7 + "再生中に一時停止させるテスト - 再開", resume},
      S{0.5, s7 + "再生中に一時停止させるテスト", pause},
      S{1, s7 + "再生中に一時停止させるテスト - 再開", resume},
      S{2.11, s7 + "ウェイト中に一時停止させるテスト", pause},
      S{1, s7 + "ウェイト中に一時停止させるテスト - 再開", resume},
      S{0.5, s7 + "ウェイト中に一時停止させるテスト", pause},
      S{1, s7 + "ウェイト中に一時停止させるテスト - 再開", resume},
      S{4.76, s7 + "一時停止で延期されたため、再生が継続していることをテスト", [count] { count(6, 0); }},
      S{1, s7 + "全再生終了後、再生終了ハンドラの実行状態をテスト",
        [count] {
          // Seven sequences were started and each got through SPEECH_A. Handler 5 ran for the two
          // cuts that kept it and for one natural end, and only the last sequence reached
          // SPEECH_C. That sequence was paused four times for a second: the check before this step
          // comes 22 seconds after its start with 18 played, this one with 19.
          count(4, 7);
          count(5, 3);
          count(6, 1);
        }},
      S{0, "テスト終了",
        [this, count, test] {
          // Indexed by handler number minus one. Handler 3 stands at 1 although it ended twice,
          // because its counter was set back to 0 before the pause checks.
          const int expected[] = {1, 1, 1, 7, 3, 1};
          for (int n = 1; n <= 6; ++n) count(n, expected[n - 1]);
          test->finish();
          --runs_;
        }},
  });
}

}  // namespace lexoria
