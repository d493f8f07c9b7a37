// The role-play lesson spoken end to end: the replayed microphone speaks, the loopback
// recognition service answers, and the lesson plays its three passes, posts and goes back.
#include <gtest/gtest.h>

#include <set>

#include "scenes/reading/LessonSceneFixture.h"
#include "scenes/reading/SoundLog.h"
#include "scenes/roleplay/SceneRoleplay.h"
#include "scenes/roleplay/SpeakingLesson.h"
#include "support/speech/SpeechFixture.h"

using namespace lexoria;
using namespace lessonscenetest;
using platform::Value;
using testsupport::recognition::ScriptedAnswer;

namespace {

// Each test steps the headless engine until a condition holds, then acts on the screen that has
// just become ready. SetUp registers one dialogue, and the lesson tests differ in what the
// recognition service does: it answers from a script, stalls or refuses the connection. reply
// builds an answer body with the confidence on a line of its own, so 0.9 goes out as "0.900000",
// and the tags further down. The static count of microphones on loan tells the tests whether an
// attempt is open.
std::string reply(double confidence, const std::string& tags) {
  return "I:0.9:100:300|like:0.8:300:600\n" + std::to_string(confidence) + "\n100-600\n" + tags + "\nrule_main\n\n\n\n";
}

class Roleplay : public LessonSceneFixture {
protected:
  void SetUp() override {
    // These three are set before the base SetUp runs, so that it already works with them.
    withRecognition = true;
    windowWidth = 552;
    windowHeight = 311;
    LessonSceneFixture::SetUp();
    SceneRoleplay::registerClass();
    speak(testsupport::speech::speechBytes(SPEECH_CLIPS, 1, 1.0, 2.0));
    sounds = std::make_shared<SoundLog>();
    SoundManager::setLibrary(sounds);
    // A dialogue with a model turn numbered 0 and two member turns, on the sample's media.
    const auto sample = resources / "contents_root" / "contents_RP" / "201612" / "primary";
    // The recursive option brings the subfolders along. No overwrite option is given, so copy
    // throws if a file is already there: resources has to be fresh for each test.
    std::filesystem::copy(sample / "lesson_01", sample / "lesson_02", std::filesystem::copy_options::recursive);
    // The turns are listed as 2, 0, 1, so a player following the array would begin with turn 2,
    // while the test expects turn 1 as the first member turn. Turn 1 has tokens but no time, turn
    // 2 a time but no tokens, so both ways of counting words and both kinds of time limit occur.
    lesson("P201612RPZA02", R"({"lessonMeta":{"lessonId":"P201612RPZA02","questionOrder":1},
      "keyPhrase":{"title":{"jpText":"会話"},"phrases":[{"phraseNo":1,"phrase":{"enText":"That sounds nice.","jpText":"いいね。","soundFile":"%/sounds/v05.mp3"}}]},
      "lessonData":{"parts":[{"partNo":1,"directiveText":"聞きましょう。","directiveText2nd":"話しましょう。","directiveText3rd":"聞きましょう。",
        "scenes":[{"changeTiming":1,"scene":{"imageFile":"%/images/scene1.png"}}],
        "turns":[
          {"turnNo":2,"speakerType":0,"speaker":{"imageFile":"%/images/you.png"},
           "speech":{"text":"She  lives in Hokkaido.","soundFile":"%/sounds/v04.mp3","grammarFile":"g2.gramx","time":20}},
          {"turnNo":0,"speakerType":1,"speaker":{"imageFile":"%/images/mika.png"},
           "speech":{"text":"What are you going to do this winter vacation?","soundFile":"%/sounds/v01.mp3","delay":0}},
          {"turnNo":1,"speakerType":0,"speaker":{"imageFile":"%/images/you.png"},
           "speech":{"text":"I'm going to visit my grandmother.","soundFile":"%/sounds/v02.mp3","grammarFile":"g1.gramx",
                     "tokens":["I'm","going","to","visit","my","grandmother"]}}]}]}})");
  }
  void TearDown() override {
    SoundManager::setLibrary(nullptr);
    LessonSceneFixture::TearDown();
  }
  std::shared_ptr<SoundLog> sounds;
};

}  // namespace

TEST(SpokenTurns, WordsAreCountedAtEachSingleSpaceUnlessTokensAreGiven) {
  using Tokens = std::optional<std::vector<std::string>>;
  struct Case {
    // A missing list and an empty one differ: without tokens the text is split, while an empty
    // list gives 0 words whatever the text says.
    Tokens tokens;
    const char* text;
    // Two spaces in a row enclose an empty word: "She  lives in Hokkaido." splits into She, an
    // empty word, lives, in and Hokkaido., which makes 5. With the tokens a and b the count is 2,
    // although "x y z" has three words.
    int words;
  } cases[] = {{std::nullopt, "I like it a lot", 5}, {std::nullopt, "She  lives in Hokkaido.", 5},
               {std::nullopt, "Hi", 1},              {Tokens(std::in_place), "I like it", 0},
               {Tokens({"a", "b"}), "x y z", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SpeakingLesson::expectedWordCount(SpeechTarget{std::nullopt, c.tokens, {}}, c.text), c.words);
  }
  EXPECT_EQ(SpeakingLesson::timeLimit(SpeechTarget{}), 60);
  EXPECT_EQ(SpeakingLesson::timeLimit(SpeechTarget{20, std::nullopt, {}}), 20);
}

TEST_F(Roleplay, ThreePassesWithJudgedTurnsTheMembersRecordingsAndOnePost) {
  // The answer at 0.9 settles turn 1; the two at 0.2 both go to turn 2, which ends as incorrect
  // after the second.
  recognizer->script({ScriptedAnswer::reply(reply(0.9, "1|2|3|4|5|6")), ScriptedAnswer::reply(reply(0.2, "1|2")),
                      ScriptedAnswer::reply(reply(0.2, "1|2"))});
  auto s = enter<SceneRoleplay>(SceneNames::ROLEPLAY, Value::object({{"lessonData", "P201612RPZA02"}, {"lessonKind", 11}}));
  ASSERT_TRUE(s);
  ASSERT_TRUE(stepFor(5, [&] { return s->judgeAgent() && s->rehearsalScreen()->isActive(); }));
  // Only the two member turns count as questions, not the model's turn 0.
  ASSERT_EQ(s->player()->numberOfQuestions(), 2);
  s->rehearsalScreen()->pushNextButton();

  // The first member turn: a voice replay during the attempt, then the accepted answer.
  ASSERT_TRUE(stepFor(60, [&] { return SpeakingJudgeAgent::microphonesOnLoan() > 0; }));
  EXPECT_EQ(s->highlightedTurn(), 1);
  ASSERT_TRUE(stepFor(2, [&] { return s->buttonReplay()->isActive(); }));
  tapObject(s->buttonReplay());
  headless->step();
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0) << "the paused attempt returns the microphone";

  // The waiting condition below runs at every step, so it also collects what may show only for a
  // while: the highlighted turns and the recording of turn 1.
  std::set<double> highlighted;
  bool sawRecordingInReplay = false;
  ASSERT_TRUE(stepFor(400, [&] {
    highlighted.insert(s->highlightedTurn());
    if (s->recordedUserSpeeches().count(1)) sawRecordingInReplay = true;
    return server.countFor("lesson/post") == 1;
  }));
  EXPECT_FALSE(highlighted.count(0)) << "a turn numbered 0 is never highlighted";
  EXPECT_TRUE(highlighted.count(1));
  EXPECT_TRUE(highlighted.count(2));
  EXPECT_TRUE(sawRecordingInReplay);
  EXPECT_EQ(s->recordedUserSpeeches().count(2), 0u) << "two failures leave no recording";
  // One request for turn 1 and two for turn 2: the attempt broken off by the replay sent none.
  EXPECT_EQ(recognizer->requestCount(), 3u);
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);

  const auto& results = s->player()->results();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].result, LessonDataPlayer::RESULT_CORRECT);
  EXPECT_EQ(results[0].speechNum, 2) << "the voice replay counts as a try";
  // value_or(0) makes a missing confidence fail the comparison instead of throwing.
  EXPECT_NEAR(results[0].confidence.value_or(0), 0.9, 1e-6);
  EXPECT_EQ(results[1].result, LessonDataPlayer::RESULT_INCORRECT);
  // Here both tries are judged failures, while turn 1 reached 2 with one replay and one answer.
  EXPECT_EQ(results[1].speechNum, 2);
  EXPECT_GE(sounds->count("se_tryAgain"), 1);
  EXPECT_GE(sounds->count("se_Wrong"), 1);
  auto post = server.requestsFor("lesson/post").front();
  EXPECT_TRUE(post.valid()) << post.problem;
  EXPECT_EQ(server.countFor("short_term_lesson/post"), 0u);

  ASSERT_TRUE(stepFor(3, [&] { return s->resultBoard()->finishButton()->isActive(); }));
  EXPECT_TRUE(s->lessonfinished());
  ASSERT_EQ(s->resultBoard()->drawnRows().size(), 2u);
  tapObject(s->resultBoard()->finishButton());
  ASSERT_TRUE(pumpUntil([&] { return enteredScene(SceneNames::DOOR); }));
  EXPECT_TRUE(entered.back().params["lessonFinishd"].asBool());
}

TEST_F(Roleplay, LeavingDuringAnAttemptReturnsTheMicrophoneAndReportsCancelled) {
  // A stalled service keeps the attempt open, so the scene is left in the middle of it.
  recognizer->fallback(ScriptedAnswer::stall());
  auto s = enter<SceneRoleplay>(SceneNames::ROLEPLAY, Value::object({{"lessonData", "P201612RPZA02"}, {"lessonKind", 11}}));
  ASSERT_TRUE(s);
  ASSERT_TRUE(stepFor(5, [&] { return s->judgeAgent() && s->rehearsalScreen()->isActive(); }));
  s->rehearsalScreen()->pushNextButton();
  // The microphone has to be on loan at this point, or the zero at the end would prove nothing.
  ASSERT_TRUE(stepFor(60, [&] { return SpeakingJudgeAgent::microphonesOnLoan() > 0; }));
  s->dispatchEventWith(SceneContents::PAUSE_EXITED);
  ASSERT_TRUE(pumpUntil([&] { return enteredScene(SceneNames::DOOR); }));
  EXPECT_TRUE(entered.back().params["lessonCanceled"].asBool());
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);
}

TEST_F(Roleplay, ARecognitionErrorOpensTheFatalDialogWhoseButtonsRetryOrLeaveWithTheMicrophoneReturned) {
  recognizer->stop();  // the only server refuses: a recognition error, ranked fatal
  auto s = enter<SceneRoleplay>(SceneNames::ROLEPLAY, Value::object({{"lessonData", "P201612RPZA02"}, {"lessonKind", 11}}));
  ASSERT_TRUE(s);
  ASSERT_TRUE(stepFor(5, [&] { return s->judgeAgent() && s->rehearsalScreen()->isActive(); }));
  s->rehearsalScreen()->pushNextButton();
  ASSERT_TRUE(stepFor(90, [&] { return speechHost->lastDialog() != nullptr; }));
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);
  // The first dialog is remembered so that the wait after the retry can tell the second one from
  // it.
  auto first = speechHost->lastDialog();
  speechHost->pushButton(0);  // "やりなおす": a new attempt, no life taken
  ASSERT_TRUE(stepFor(90, [&] { return speechHost->lastDialog() && speechHost->lastDialog() != first; }));
  // Two attempts were made, yet life is still 1: a recognition error adds to the tries without
  // costing a life.
  EXPECT_EQ(s->currentJudge()->life(), 1);
  EXPECT_EQ(s->currentJudge()->tried(), 2);
  speechHost->pushButton(1);  // "ホームにもどる"
  ASSERT_TRUE(pumpUntil([&] { return enteredScene(SceneNames::DOOR); }));
  // Leaving through this dialog reports lessonFinishd, whereas leaving through the pause reports
  // lessonCanceled.
  EXPECT_TRUE(entered.back().params["lessonFinishd"].asBool());
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);
}
