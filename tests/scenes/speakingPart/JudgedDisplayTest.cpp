// The judged question display: the outcome of each answer (grades, failures, time over) with
// its points, bonus, retry flag, recording and sounds; the bonus across parts and after a
// retry; a time-out during the first failure's sound; quitting mid-answer; the user-voice
// press. The microphone replays a held-out clip and the recognizer is the loopback stand-in.
#include <algorithm>

#include "SpeakingScreenFixture.h"
#include "WyPlatform/flow/PausableJuggler.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "control/FakeAssets.h"
#include "dialog/ModalDialog.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerInfo.h"
#include "scenes/speakingPart/timedTasks/AnnouncementChartDisplay.h"
#include "scenes/speakingPart/timedTasks/ResponseQuestionDisplay.h"
#include "lesson/speakingShared/PronouncePartsTweenManager.h"
#include "lesson/doneAnimation/MoveStar.h"
#include "platform/audio/FakeMicrophone.h"
#include "platform/audio/Microphone.h"
#include "platform/data/Json.h"
#include "platform/net/HttpClient.h"
#include "config/Preference.h"
#include "speech/SpeakingJudgeAgent.h"
#include "speech/SpeechConfidenceBands.h"
#include "speech/SpeechHost.h"
#include "support/net/LoopbackServer.h"
#include "support/recognition/FakeRecognitionService.h"
#include "support/speech/SpeechFixture.h"

using namespace lexoria;
using platform::Value;
using testsupport::recognition::ScriptedAnswer;
using Display = AnnouncementChartDisplay;

namespace {

// Runs the response display from question to stored record against a replayed microphone, an HTTPS
// recognition service on loopback and a clock the tests step by hand. A test sets the service's
// replies, calls start, and polls with until for a message in sent or a state of the display; then
// it reads the records, the score and the fetched sounds. The key, preference, confidence bands
// and speech host are installed as global state in SetUp and taken out again in TearDown, so a
// test that replaces one of them affects only itself.
const std::string kKey(74, 'C');

// A reply of the service with two words and the given confidence; a malformed one is a rejection.
std::string reply(double confidence) {
  // std::to_string writes six decimals, so 0.9 becomes the line "0.900000".
  return "I:0.9:100:300|like:0.8:300:600\n" + std::to_string(confidence) + "\n100-600\n1|2\nrule_main\n\n\n\n";
}
// Same layout as a good reply, but "a0.5" does not begin with a number, so the confidence cannot
// be read.
const std::string kRejected = "I:0.9:100:300|like:0.8:300:600\na0.5\n100-600\n1|2\nrule_main\n\n\n\n";

// Every sound name the display fetches, in order.
class CountingLibrary : public speakingtest::SplitSoundLibrary {
public:
  std::shared_ptr<platform::Sound> getSound(const std::string& name) override {
    // The name is noted before the lookup, so a sound that cannot be found is listed too.
    fetched.push_back(name);
    return SplitSoundLibrary::getSound(name);
  }
  std::vector<std::string> fetched;
};

class QuietHost : public SpeechHost {
public:
  // Error codes are collected instead of opening a dialog that would hold up the test.
  void commonErrorDialog(const std::string& code) override { errors.push_back(code); }
  std::vector<std::string> errors;
};

class JudgedTest : public speakingtest::SpeakingScreenTest {
protected:
  void SetUp() override {
    SpeakingScreenTest::SetUp();
    addDisplayPictures();
    for (const char* name : {"ui_speaking_btn_base", "btn_user_voice_s_base", "btn_user_voice_n227_n230"})
      picture(name, 200, 200);
    picture("ui_speaking_base", 2208, 220);
    picture("ui_speaking_m_q", 1669, 40);
    picture("ui_speaking_m_r", 20, 40);
    for (const char* name : {"questions_a_sp", "questions_b", "se_speaking_start", "se_Correct", "se_Wrong",
                             "audiostock_139418", "q_part", "q_answer"})
      sound(name, 0.2);
    assets->addButtonTextures();
    assets->add("common_dialog_background", 256, 256, 0xFFFFFFFF);
    assets->add("common_dialog_closebutton", 96, 96, 0xFFFB7765);
    library = std::make_shared<CountingLibrary>();
    // From here on each sound fetched through the manager lands in library->fetched, where the
    // tests look for result sounds.
    SoundManager::setLibrary(library);

    platform::net::HttpClientConfig config;
    // The loopback service has a certificate of the test authority; the client must know that
    // authority to accept the connection.
    config.caBundlePath = testsupport::net::TestCertificates::get().caFile;
    config.pollWaitMs = 2;
    platform::net::HttpClient::main().setConfig(config);
    recognizer = std::make_unique<testsupport::recognition::FakeRecognitionService>(
        kKey, testsupport::recognition::FakeRecognitionService::Scheme::Https);
    // The service is started before its address is read, since the address contains the port.
    recognizer->start();
    DeploymentSettings d;
    d.sonarik_serviceKeyword = Secret(kKey);
    const std::string address = recognizer->serverAddress();  // "https://127.0.0.1:port/"
    d.hosts.recognition = address.substr(8, address.size() - 9);
    pref = std::make_unique<Preference>(d);
    // The current preference is a plain pointer to the object owned by pref, so TearDown clears it
    // before the fixture destroys that object.
    Preference::setCurrent(pref.get());
    host = std::make_shared<QuietHost>();
    SpeechHost::install(host);
    // The bands for summary key 2, the number the last function returns, run in steps of 0.2. The
    // replies used below fall in the middle of them: 0.9 is grade 5, 0.7 grade 4, 0.5 grade 3, 0.3
    // grade 2 and 0.1 grade 1.
    SpeechConfidenceBands::setSource(
        {{},
         [] {
           auto s = std::make_shared<ShortTermSummary>();
           s->confidence = {{2, {{5, 0.8, 1}, {4, 0.6, 0.8}, {3, 0.4, 0.6}, {2, 0.2, 0.4}, {1, 0, 0.2}}}};
           return std::shared_ptr<const ShortTermSummary>(s);
         },
         [] { return std::optional<std::uint32_t>(2); }});
    speak();
    scheduler = std::make_shared<PausableJuggler>();
    engine.juggler().add(scheduler);
    ScenePronounceQuestionTimerTypeBaseDisplay::micEnable = true;
  }
  void TearDown() override {
    // The display is ended before the judge, microphone and service it works with are taken away.
    if (display) display->dispose();
    display.reset();
    PronouncePartsTweenManager::stopBlinkAnimation();
    PronounceJudgeCommon::dispose();
    SpeakingJudgeAgent::forTest_reset();
    platform::Microphone::setBackend(nullptr);
    SpeechHost::install(nullptr);
    SpeechConfidenceBands::setSource({});
    Preference::setCurrent(nullptr);
    recognizer->stop();
    ModalDialog::forTest_reset();
    ModalLayer::forTest_reset();
    SpeakingScreenTest::TearDown();
  }

  // The held-out clip after half a second of quiet, or silence.
  void speak(bool voice = true) {
    // The silence lasts 30 s, longer than the answer time of 10 s, so the time runs out before the
    // samples do.
    std::vector<float> samples = voice ? testsupport::speech::toFloats(testsupport::speech::speechBytes(
                                             SPEECH_CLIPS, 1, 0.5, 1.0))
                                       : std::vector<float>(16000 * 30, 0.0f);
    platform::Microphone::setBackend(std::make_shared<platform::FakeMicrophone>(samples));
  }
  // Parts of `questions` questions each; answer time 10 s, no preparation, no popup.
  static Value doc(const std::vector<int>& partTypes, int questions, const std::string& lessonId,
                   const std::string& enText = "I like") {
    Value parts = Value::array();
    for (std::size_t p = 0; p < partTypes.size(); ++p) {
      Value list = Value::array();
      // Question and part numbers start at 1. The answer text is pasted into the JSON unescaped,
      // so it must not contain double quotes or backslashes; an apostrophe is fine.
      for (int q = 1; q <= questions; ++q)
        list.push(platform::parseJson(R"({"questionNo": )" + std::to_string(q) +
                                      R"(, "preTime": 0, "hintTxt": "Hint", "addInfo": "Info",
              "qDirectiveText": "遠足についてクラスに伝えましょう。",
              "qPart": {"text": "Question text", "soundFile": "sound/q_part.mp3"},
              "question": {"enText": ")" + enText + R"(", "soundFile": "sound/q_answer.mp3",
                           "grammarFile": "q.gramx", "time": 10}})")
                      .value);
      parts.push(Value{{"partNo", static_cast<double>(p + 1)}, {"partType", static_cast<double>(partTypes[p])},
                       {"timerPopupType", 3}, {"questions", list}});
    }
    Value meta{{"lessonId", lessonId}, {"lessonName", "Respond"}};
    return Value{{"lessonMeta", meta}, {"lessonData", Value{{"parts", parts}}}};
  }
  void start(const std::vector<int>& partTypes, int questions, const std::string& lessonId = "R201604SDSD02",
             const std::string& enText = "I like") {
    player = LessonDataPlayerTimedSpeaking::create<LessonDataPlayerInfo>(doc(partTypes, questions, lessonId, enText),
                                                                          lessonId, {});
    // The queue is built once for all parts; nextPart then takes one part after the other from it.
    player->createQue(1);
    display = ScenePronounceQuestionTimerTypeBaseDisplay::create<ResponseQuestionDisplay>(
        scheduler, [this](const std::string& t) { sent.push_back(t); }, player);
    engine.stage().addChild(display);
    nextPart();
  }
  void nextPart() {
    // The player moves on first, because nowPartNo() below has to name the new part. The same
    // display is used for each part, which lets the score and the last result carry over.
    player->next();
    display->resetUI();
    display->updateUI(*player->getNowData(player->nowPartNo()), "Respond");
  }
  // Steps frames until `done`, at most `seconds` of the manual clock.
  bool until(const std::function<bool()>& done, double seconds = 30) {
    // 20 steps of 0.05 s make one second, so the default of 30 s is 600 steps. The condition is
    // tested before each step and once more at the end; a lambda passed in can therefore also
    // collect what it sees on each frame.
    for (int i = 0; i < static_cast<int>(seconds * 20); ++i) {
      if (done()) return true;
      engine.step(0.05);
    }
    return done();
  }
  // False both when there is no countdown and when there is one that is being held.
  bool answering() { return display->answerTimer() && display->answerTimer()->isStarted(); }
  std::size_t records() {
    // Answers go to one of two lists depending on the part type: type 5 uses the list records,
    // type 7 the chart records. A list that is absent counts as empty, so the sum works for both
    // kinds.
    auto list = display->resultListTypeModellist();
    auto chart = display->resultChartTypeModellist();
    return (list ? list->size() : 0) + (chart ? chart->size() : 0);
  }
  // True from the first such message on, also if it was sent more than once. Tests that wait for
  // the same message again clear sent beforehand.
  bool sentOnce(const std::string& s) { return std::count(sent.begin(), sent.end(), s) > 0; }
  std::vector<std::string> resultSounds() const {
    // Repeats are kept, in the order fetched.
    std::vector<std::string> r;
    for (const auto& n : library->fetched)
      if (n == "se_Correct" || n == "se_Wrong") r.push_back(n);
    return r;
  }

  std::shared_ptr<Display> display;
  std::shared_ptr<LessonDataPlayerTimedSpeaking> player;
  std::shared_ptr<PausableJuggler> scheduler;
  std::shared_ptr<CountingLibrary> library;
  std::unique_ptr<testsupport::recognition::FakeRecognitionService> recognizer;
  std::unique_ptr<Preference> pref;
  std::shared_ptr<QuietHost> host;
  testsupport::ScopedFakeAssets assets;
  std::vector<std::string> sent;
};

}  // namespace

TEST_F(JudgedTest, OutcomesAfterAGoodAnswer) {
  // Question 1 earns 100 every time, so question 2's bonus shows whether it reached 50.
  struct Case {
    const char* name;
    std::vector<std::string> answers;  // question 2's replies; empty: silence
    // The bonus of 10 needs 50 points or more here as well as in the question before. Grade 3 just
    // reaches it, 100 + 50 + 10 = 160 in total; grade 2 misses it, 100 + 25 = 125.
    int points, bonus;
    // The retry flag is set for the results below 50 points. A recording is missing only after two
    // failures; running out of time still leaves one.
    bool retry, recording;
    std::vector<std::string> sounds;  // question 2's result sounds
  } cases[] = {
      {"grade 5", {reply(0.9)}, 100, 10, false, true, {"se_Correct"}},
      {"grade 4", {reply(0.7)}, 75, 10, false, true, {"se_Correct"}},
      {"grade 3", {reply(0.5)}, 50, 10, false, true, {"se_Correct"}},
      {"grade 2", {reply(0.3)}, 25, 0, true, true, {"se_Wrong"}},
      {"grade 1", {reply(0.1)}, 0, 0, true, true, {"se_Wrong"}},
      {"failed twice", {kRejected, kRejected}, 0, 0, true, false, {"se_Wrong"}},
      {"time over", {}, 0, 0, true, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The "nextLesson" of the case before would end the wait at once.
    sent.clear();
    // The time-over case swaps the voice for silence, so each case starts by putting the voice
    // back.
    speak();
    std::vector<ScriptedAnswer> script{ScriptedAnswer::reply(reply(0.9))};
    for (const auto& a : c.answers) script.push_back(ScriptedAnswer::reply(a));
    recognizer->script(script);
    start({5}, 2);
    ASSERT_TRUE(until([&] { return records() == 1; }));
    // Taken between the two questions: question 1 is stored and question 2 is not yet answered.
    // The count, the change to silence and the cleared sound list therefore concern question 2
    // alone.
    const std::size_t requestsBefore = recognizer->requestCount();
    if (c.answers.empty()) speak(false);
    library->fetched.clear();
    ASSERT_TRUE(until([&] { return sentOnce("nextLesson"); }));
    // Silence sends nothing to the service, a graded answer takes one request, and a rejected
    // first attempt is followed by just one more.
    EXPECT_EQ(recognizer->requestCount() - requestsBefore, c.answers.size()) << "one new attempt at most";
    auto sounds = resultSounds();
    // Neighbouring repeats are merged, because a sound can be fetched more than once for the same
    // outcome.
    sounds.erase(std::unique(sounds.begin(), sounds.end()), sounds.end());
    EXPECT_EQ(sounds, c.sounds);
    ASSERT_EQ(player->resultModelList().size(), 1u);
    const auto& list = *player->resultModelList()[0]->resultListTypeModel();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->scorePoint(), 100);
    EXPECT_EQ(list[0]->addScorePoint(), 0) << "nothing before the first question";
    const auto& r = *list[1];
    EXPECT_EQ(r.questionNum(), 2);
    EXPECT_EQ(r.scorePoint(), c.points);
    EXPECT_EQ(r.addScorePoint(), c.bonus);
    EXPECT_EQ(r.retryFlg(), c.retry);
    EXPECT_EQ(r.recVoice() != nullptr, c.recording);
    // Holds for failures too: they are stored as 0, not as a negative number.
    EXPECT_GE(r.confidense(), 0);
    // The judged attempts themselves are not counted here; the count rises with presses for the
    // user voice.
    EXPECT_EQ(r.speechNum(), 0);
    EXPECT_GT(r.responseTime(), 1000);
    EXPECT_EQ(display->fixScore(), 100 + c.points + c.bonus);
    EXPECT_EQ(display->getTotalScore(), display->fixScore());
    EXPECT_EQ(display->scoreText()->text(), std::to_string(display->fixScore()));
    display->dispose();
    display.reset();
    // The judge holder outlives the display, so it is released as well to give the next case a new
    // agent.
    PronounceJudgeCommon::dispose();
  }
}

TEST_F(JudgedTest, TheBonusAnimatesAndLooksBackAcrossPartsAndAfterARetry) {
  // Unlike a script, the fallback does not run out, so both parts get the same reply.
  recognizer->fallback(ScriptedAnswer::reply(reply(0.7)));  // 75 every time
  start({5, 7}, 1);
  ASSERT_TRUE(until([&] { return sentOnce("nextLesson"); }));
  EXPECT_EQ(display->fixScore(), 75);

  // Part 2 (chart kind): its first question compares with part 1's last.
  sent.clear();
  nextPart();
  bool sawBonus = false, sawStars = false;
  // -1 means not read yet. Only the first frame that shows the bonus text is kept, when the total
  // is 75 + 75 = 150 and the 10 are still on their way.
  int totalBeforeArrival = -1;
  ASSERT_TRUE(until([&] {
    if (display->pointText()->visible()) {
      sawBonus = sawBonus || display->pointText()->text() == "+10";
      if (totalBeforeArrival < 0) totalBeforeArrival = std::stoi(display->scoreText()->text());
    }
    // The stars may be on the display for a short time only, so its children are searched on each
    // frame of the wait.
    for (int i = 0; i < display->numChildren(); ++i)
      if (std::dynamic_pointer_cast<MoveStar>(display->getChildAt(i))) sawStars = true;
    return sentOnce("nextLesson");
  }));
  EXPECT_TRUE(sawBonus);
  EXPECT_TRUE(sawStars);
  EXPECT_EQ(totalBeforeArrival, 150) << "the points at once, the bonus when it arrives";
  // The list has not been cleared since SetUp, so this also shows that part 1, which earned no
  // bonus, did not fetch the sound.
  EXPECT_EQ(std::count(library->fetched.begin(), library->fetched.end(), "audiostock_139418"), 1);
  ASSERT_EQ(player->resultModelList().size(), 2u);
  auto part2 = player->resultModelList()[1];
  ASSERT_EQ(part2->resultChartTypeModellist()->size(), 1u) << "part type 7 keeps chart records";
  EXPECT_EQ((*part2->resultChartTypeModellist())[0]->addScorePoint(), 10);
  EXPECT_EQ(display->fixScore(), 160);

  // A retry of part 2's question: no bonus, the stored points stay, the total returns to 160.
  sent.clear();
  // The shown total is put to 0 first, so the 160 at the end must come from the retry and not from
  // the old text.
  display->scoreReset();
  EXPECT_EQ(display->scoreText()->text(), "0");
  display->resetUI();
  // getNowData takes the part number, counted from 1, not an index.
  Value retry = *player->getNowData(2);
  retry.set("questions", Value::array({retry["questions"][0]}));
  display->retryUpdate(retry, "Respond");
  // Changing the reply after retryUpdate is early enough, since no frame has been stepped and no
  // answer sent yet.
  recognizer->fallback(ScriptedAnswer::reply(reply(0.3)));  // 25, grade 2
  ASSERT_TRUE(until([&] { return sentOnce("result_retry_next"); }));
  const auto& stored = *(*part2->resultChartTypeModellist())[0];
  // The retry earned 25, but the stored 75 and the bonus stay, which is why the total is again 75
  // + 75 + 10 = 160.
  EXPECT_EQ(stored.scorePoint(), 75);
  EXPECT_EQ(stored.addScorePoint(), 10);
  EXPECT_TRUE(stored.retryFlg()) << "the retried answer's flag replaces the stored one";
  EXPECT_NE(stored.recVoice(), nullptr);
  EXPECT_EQ(display->getTotalScore(), 160);
  EXPECT_EQ(display->scoreText()->text(), "160");
  // The stored points and the points used for comparison are separate: the latter follow the
  // retry.
  EXPECT_EQ(display->getLastScore(), 25) << "the next question compares with the retried one";
}

TEST_F(JudgedTest, TheTimeRunsOutDuringTheFirstFailuresSound) {
  // A wrong sound longer than what is left of the answer time.
  sound("se_Wrong", 12);
  // One reply is enough, because no second attempt may start once the time is up.
  recognizer->script({ScriptedAnswer::reply(kRejected)});
  start({6}, 1);
  // The answer, the 12 s sound and the steps around them need more room than the usual 30 s.
  ASSERT_TRUE(until([&] { return sentOnce("nextLesson"); }, 40));
  EXPECT_EQ(recognizer->requestCount(), 1u) << "no new attempt";
  const auto& r = *(*player->resultModelList()[0]->resultListTypeModel())[0];
  EXPECT_EQ(r.scorePoint(), 0);
  EXPECT_TRUE(r.retryFlg());
  EXPECT_EQ(r.confidense(), 0) << "a failure's -100 is written as 0";
}

TEST_F(JudgedTest, TheCloseDialogHoldsTheAnswerAndQuittingWritesNoRecord) {
  start({8}, 2);
  ASSERT_TRUE(until([&] { return answering(); }));
  tapOn(*display->button("btnClose"));
  ASSERT_TRUE(display->_pauseDialog);
  EXPECT_TRUE(display->isPaused());
  // The exact comparison after two seconds works because a held countdown does not move at all.
  const double left = display->answerTimer()->remainingTime();
  run(2);
  EXPECT_EQ(display->answerTimer()->remainingTime(), left) << "the countdown stands while the dialog is up";
  // With the scheduler paused as well, the check below shows that going on resumes it and not just
  // the display.
  scheduler->pause();  // the scene paused behind the dialog
  // "つづける": the countdown goes on and the scene's scheduler runs again.
  display->_pauseDialog->buttons()[1]->dispatchEventWith("triggered", true);
  EXPECT_FALSE(display->isPaused());
  EXPECT_FALSE(scheduler->isPaused());
  EXPECT_TRUE(answering());
  // The attempt still has its judge, so the answer goes on.
  ASSERT_NE(display->judge(), nullptr);

  // "終了" mid-answer: no record, the countdown and the judge stopped.
  run(0.5);  // the dialog's fade
  tapOn(*display->button("btnClose"));
  ASSERT_TRUE(display->_pauseDialog);
  display->_pauseDialog->buttons()[0]->dispatchEventWith("triggered", true);
  EXPECT_EQ(sent, (std::vector<std::string>{"callClose"}));
  // Quitting removes both the countdown and the judge, so neither can write a result later.
  EXPECT_EQ(display->answerTimer(), nullptr);
  EXPECT_EQ(display->judge(), nullptr);
  // 11 s exceed the full answer time of 10 s: a countdown left running would have ended by now and
  // stored a record.
  run(11);
  EXPECT_EQ(records(), 0u);
  EXPECT_TRUE(player->resultModelList().empty());
  EXPECT_EQ(recognizer->requestCount(), 0u);
}

TEST_F(JudgedTest, AUserVoicePressCountsAndRestartsAFullAttempt) {
  recognizer->fallback(ScriptedAnswer::reply(reply(0.9)));
  start({5}, 1);
  ASSERT_TRUE(until([&] { return answering(); }));
  // Three of the ten seconds pass in one step, enough to make the bar visibly shorter.
  engine.step(3);
  const double shrunk = display->answerBar()->width();
  EXPECT_LT(shrunk, Display::ANSWER_BAR_DEFAULT_WIDTH);
  // The answer text stays hidden until the user voice is asked for.
  EXPECT_EQ(display->recordingText()->text(), "？");
  tapOn(*display->userVoiceButton());
  EXPECT_EQ(display->getSpeakNum(), 1);
  EXPECT_TRUE(display->examplePlaying());
  EXPECT_EQ(display->recordingText()->text(), "I like");
  EXPECT_EQ(display->answerBar()->width(), Display::ANSWER_BAR_DEFAULT_WIDTH);
  EXPECT_FALSE(display->answerTimer()->isStarted()) << "held while the model answer plays";
  // Time passes during the model answer without shortening the bar.
  engine.step(0.1);
  EXPECT_EQ(display->answerBar()->width(), Display::ANSWER_BAR_DEFAULT_WIDTH);
  // The model answer is a 0.2 s sound, so one second is ample for it to end.
  ASSERT_TRUE(until([&] { return !display->examplePlaying(); }, 1));
  EXPECT_TRUE(display->answerTimer()->isStarted());
  // The 3 s used before the press are given back. The tolerance of 0.05 is one frame of until.
  EXPECT_NEAR(display->answerTimer()->remainingTime(), 10, 0.05) << "the full time again";
  // A tap on the panel does the same.
  tapOn(*display->speakingPanel());
  EXPECT_EQ(display->getSpeakNum(), 2);
  ASSERT_TRUE(until([&] { return sentOnce("nextLesson"); }));
  const auto& r = *(*player->resultModelList()[0]->resultListTypeModel())[0];
  // Only the two presses, on the button and on the panel, are counted; the judged answer adds
  // nothing.
  EXPECT_EQ(r.speechNum(), 2);
  EXPECT_EQ(r.scorePoint(), 100);
}

TEST_F(JudgedTest, ALongModelAnswerSharesItsWordsBetweenItsLinesBelowTheBar) {
  const std::string answer = "Our school trip is on May tenth. Please come to school by eight o'clock.";
  recognizer->fallback(ScriptedAnswer::reply(reply(0.9)));
  start({5}, 1, "R201604SDSD02", answer);
  ASSERT_TRUE(until([&] { return answering(); }));
  // The press is needed to bring up the model answer, whose text is measured below.
  tapOn(*display->userVoiceButton());
  const platform::TextField& t = *display->recordingText();
  ASSERT_EQ(t.text(), answer);
  EXPECT_DOUBLE_EQ(t.fontSize(), 50);
  // On one line at size 50 it is wider than 1500: two lines of about half that each, where
  // filling the first line to 1500 would leave "o'clock." alone on the second.
  EXPECT_LT(t.width(), 1100);
  EXPECT_FALSE(t.cutsWord());
  // Three lines of size 50 at a line height of 1.2 would take 3 * 50 * 1.2 = 180, so a height
  // below that rules out a third line.
  EXPECT_LT(t.height(), 3 * 50 * 1.2) << "two lines";
  // The bar's bounds are taken in the text's parent, so both values are in the same coordinates; y
  // grows downwards.
  EXPECT_GE(t.y(), display->answerBar()->getBounds(t.parent()).bottom()) << "clear of the answer time bar";
}

TEST_F(JudgedTest, TheSituationalLessonPlaysNothingBeforeTheAnswer) {
  for (const char* id : {"R201604SDSD01", "R201604SDSD02"}) {
    SCOPED_TRACE(id);
    sent.clear();
    start({5}, 1, id);
    std::vector<std::string> voices;
    // The lookup is put in before the first frame is stepped. It notes the name and passes the
    // call on, so the voices play as usual and the countdown can begin.
    PronouncingJudgeAgent::setSoundLookup([&voices](const std::string& name) {
      voices.push_back(name);
      return ResourcesSplitSpriteManager::getSound(name);
    });
    ASSERT_TRUE(until([&] { return answering(); }));
    const bool first = std::string(id) == "R201604SDSD01";
    // With the first id the question's voice is followed directly by the countdown; with the
    // second the model answer plays in between. Comparing the whole list checks the order too.
    const std::vector<std::string> expected =
        first ? std::vector<std::string>{"q_part"} : std::vector<std::string>{"q_part", "q_answer"};
    EXPECT_EQ(voices, expected);
    display->dispose();
    display.reset();
    // Releasing the holder gives the second id an agent of its own.
    PronounceJudgeCommon::dispose();
  }
}

TEST_F(JudgedTest, TheDirectiveLineFitsBetweenTheHintLineAndTheQuestionArea) {
  recognizer->script({ScriptedAnswer::reply(reply(0.9))});
  start({5}, 1);
  ASSERT_TRUE(until([&] { return answering(); }));
  const auto& line = *display->messageText();
  EXPECT_EQ(line.text(), "遠足についてクラスに伝えましょう。");
  // The bounds are taken in the display's coordinates, to be compared with the position of the
  // question area.
  const auto box = line.getBounds(display.get());
  EXPECT_LE(box.y + box.height, display->displayQuestionArea()->y() + 1e-6)
      << "the line ends where the question area begins";
  // The band between the two lines and the question area holds the 46-point directive whole.
  const auto text = line.textBounds();
  // The text must lie inside the line's own height, at the bottom here and at the top below; 1e-6
  // allows for rounding.
  EXPECT_LE(text.y + text.height, line.height() + 1e-6);
  EXPECT_GE(text.y, -1e-6);
  // An effective size still at 46 shows that the text fits without having been shrunk.
  EXPECT_DOUBLE_EQ(line.effectiveFontSize(), 46);
}
