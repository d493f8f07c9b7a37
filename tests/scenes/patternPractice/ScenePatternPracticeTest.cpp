// The pattern-practice lesson: word scores from the recognition result, and a spoken run of the
// sample lesson part by part from the rehearsal list, with a re-run, a rejection and two posts.
#include <gtest/gtest.h>

#include "lesson/LessonID.h"
#include "platform/data/Json.h"
#include "platform/storage/Files.h"
#include "scenes/patternPractice/ScenePatternPractice.h"
#include "scenes/reading/LessonSceneFixture.h"
#include "support/speech/SpeechFixture.h"

using namespace lexoria;
using namespace lessonscenetest;
using platform::Value;
using testsupport::recognition::ScriptedAnswer;

namespace {

std::shared_ptr<sonarik::Utterance> utterance(std::vector<double> confidences, std::vector<std::string> tags) {
  auto u = std::make_shared<sonarik::Utterance>();
  std::vector<sonarik::Token> tokens;
  for (double c : confidences) {
    sonarik::Token t;
    t.confidence(c);
    tokens.push_back(t);
  }
  u->tokens(tokens);
  u->tags(std::move(tags));
  return u;
}

// Three words said, the status line empty (accepted) or "o" (rejected).
std::string reply(const std::string& status = "") {
  return "He:0.9:100:300|plays:0.6:300:500|tennis:0.2:500:700\n0.8\n100-700\n1|2|3\nrule_main\n" + status + "\n\n\n";
}

}  // namespace

TEST(PatternPracticeScores, TagNGivesWordNMinusOneItsTokensConfidenceAndBadTagsChangeNothing) {
  struct Case {
    std::vector<double> confidences;
    std::vector<std::string> tags;
    std::vector<double> words;
  } cases[] = {
      {{0.9, 0.6, 0.2}, {"1", "2", "3"}, {0.9, 0.6, 0.2}},
      {{0.9, 0.6, 0.2}, {"3", "1", "2"}, {0.6, 0.2, 0.9}},
      {{0.9, 0.6, 0.2}, {"x", "0", "4"}, {0, 0, 0}},
      {{0.9, 0.6}, {"1", "2", "3"}, {0.9, 0.6, 0}},   // a tag past the recognised tokens
      {{0.9, 0.6, 0.2}, {"2", "2", "1a"}, {0, 0.6, 0}},  // a later tag replaces an earlier one
      {{0.9}, {"-1"}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    auto u = utterance(c.confidences, c.tags);
    EXPECT_EQ(ScenePatternPractice::wordConfidences(u.get(), 3), c.words);
  }
  EXPECT_EQ(ScenePatternPractice::wordConfidences(nullptr, 2), (std::vector<double>{0, 0})) << "a rejection";
}

TEST(PatternPracticeScores, ASentenceWiderThan1460IsDrawnSmallerWithItsMarks) {
  auto fits = ScenePatternPractice::markPositions({100, 300, 700});
  EXPECT_EQ(fits.scale, 1);
  EXPECT_EQ(fits.x, (std::vector<double>{50, 200, 500}));
  auto wide = ScenePatternPractice::markPositions({1000, 2920});
  EXPECT_DOUBLE_EQ(wide.scale, 0.5);
  EXPECT_EQ(wide.x, (std::vector<double>{250, 980}));
}

class PatternPractice : public LessonSceneFixture {
protected:
  void SetUp() override {
    withRecognition = true;
    LessonSceneFixture::SetUp();
    ScenePatternPractice::registerClass();
    speak(testsupport::speech::speechBytes(SPEECH_CLIPS, 1, 1.0, 2.0));
  }
  bool finished(ScenePatternPractice& s) {
    return stepFor(90, [&] { return s.buttonNext()->isActive(); });
  }
};

TEST_F(PatternPractice, APartIsSpokenScoredPostedAndTheNextPartContinuesTheSerials) {
  recognizer->script({ScriptedAnswer::reply(reply()), ScriptedAnswer::reply(reply()), ScriptedAnswer::reply(reply("o")),
                      ScriptedAnswer::reply(reply())});
  recognizer->fallback(ScriptedAnswer::reply(reply()));
  auto s = enter<ScenePatternPractice>(SceneNames::PATTERN_PRACTICE,
                                       Value::object({{"lessonData", "P201612PPZA01"}, {"lessonKind", 12}}));
  ASSERT_TRUE(s);
  ASSERT_TRUE(stepFor(5, [&] { return s->judgeAgent() && s->rehearsalScreen()->isActive(); }));
  ASSERT_FALSE(s->rehearsalScreen()->startButtons().empty());
  tapObject(s->rehearsalScreen()->startButtons().front());

  // "He plays tennis.": three words scored 3, 2 and 0.
  ASSERT_TRUE(finished(*s));
  EXPECT_EQ(s->shownScores(), (std::vector<int>{3, 2, 0}));
  EXPECT_TRUE(s->resultDisplaying());
  shot("40_pattern_practice_scores");
  // The finished question runs again from its voice and records a second result.
  tapObject(s->buttonReplay());
  ASSERT_TRUE(stepFor(30, [&] { return s->currentJudge() != nullptr; }));
  ASSERT_TRUE(finished(*s));
  EXPECT_EQ(s->player()->results().size(), 2u);
  tapObject(s->buttonNext());
  // The second question is rejected: every word shows 0, and the run ends at once (no lives).
  ASSERT_TRUE(stepFor(90, [&] { return s->player()->results().size() == 3u; }));
  EXPECT_EQ(s->shownScores(), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(s->player()->results()[2].result, LessonDataPlayer::RESULT_INCORRECT);
  ASSERT_TRUE(finished(*s));
  tapObject(s->buttonNext());
  ASSERT_TRUE(finished(*s));
  tapObject(s->buttonNext());

  ASSERT_TRUE(stepFor(10, [&] { return server.countFor("lesson/post") == 1; }));
  auto post = server.requestsFor("lesson/post").front();
  EXPECT_TRUE(post.valid()) << post.problem;
  EXPECT_EQ(s->player()->results().size(), 4u);
  ASSERT_TRUE(stepFor(3, [&] { return s->rehearsalScreen()->isActive(); })) << "back to the rehearsal list";
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);

  // The same phrase again: its own results only, serials going on from the first run's.
  tapObject(s->rehearsalScreen()->startButtons().front());
  ASSERT_TRUE(finished(*s));
  ASSERT_EQ(s->player()->results().size(), 1u);
  EXPECT_EQ(s->player()->results()[0].data["__serialNo"].toNumber(), 4);
  s->dispatchEventWith(SceneContents::PAUSE_EXITED);
  ASSERT_TRUE(pumpUntil([&] { return enteredScene(SceneNames::DOOR); }));
  EXPECT_TRUE(entered.back().params["lessonFinishd"].asBool());
  EXPECT_EQ(SpeakingJudgeAgent::microphonesOnLoan(), 0);
}

// A key phrase that no part shares its number with plays nothing: no record is posted (the server
// would refuse an empty one) and the member has the rehearsal list again, with no error.
TEST_F(PatternPractice, APhraseWithNoPartPostsNothingAndGivesTheListBack) {
  const auto file = resources / "contents_root" / LessonID("P201612PPZA01").pathToJSON();
  auto doc = platform::parseJson(platform::readTextFile(file).value_or("")).value;
  ASSERT_TRUE(doc.isObject());
  Value extra = doc["keyPhrase"]["phrases"][0];
  extra.set("phraseNo", 2);
  doc["keyPhrase"]["phrases"].push(extra);
  ASSERT_TRUE(platform::writeFileAtomically(file, platform::toJson(doc)));
  auto s = enter<ScenePatternPractice>(SceneNames::PATTERN_PRACTICE,
                                       Value::object({{"lessonData", "P201612PPZA01"}, {"lessonKind", 12}}));
  ASSERT_TRUE(s);
  ASSERT_TRUE(stepFor(5, [&] { return s->judgeAgent() && s->rehearsalScreen()->isActive(); }));
  ASSERT_EQ(s->rehearsalScreen()->startButtons().size(), 2u);
  tapObject(s->rehearsalScreen()->startButtons()[1]);
  stepFor(3);
  EXPECT_TRUE(s->rehearsalScreen()->isActive()) << "back to the rehearsal list";
  EXPECT_EQ(s->rehearsalScreen()->x(), 0) << "on show";
  EXPECT_EQ(server.countFor("lesson/post"), 0u);
  EXPECT_FALSE(GlobalErrorHandler::lastDialog());
  EXPECT_TRUE(entered.empty()) << "no way home";
}
