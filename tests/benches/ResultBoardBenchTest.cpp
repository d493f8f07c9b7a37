// The result-board bench: made-up results of every question on the listening result board.
#include <gtest/gtest.h>

#include <filesystem>

#include "BenchFixture.h"
#include "benches/SceneTestResultBoard.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerListening.h"
#include "platform/core/Trace.h"
#include "platform/data/Json.h"
#include "platform/display/text/TextField.h"
#include "platform/storage/Files.h"

using namespace lexoria;
using platform::Value;

namespace benchtest {
namespace {

// Drives the listening result board with a made-up lesson. SetUp rewrites the sample lesson's data
// file after the base set-up but before start(), then waits for the login scene. The test enters
// the bench scene, lets it play out, and reads the rows the player produces for the board. It then
// calls the bench's row callback directly with chosen questions and results, and leaves through
// the board's quit handler.
class ResultBoardBench : public BenchFixture {
protected:
  void SetUp() override {
    BenchFixture::SetUp();
    writeSixQuestionLesson();
    start();
    ASSERT_TRUE(reachLogin());
  }
  // The sample lesson with six questions: both texts, English only, Japanese only and none.
  void writeSixQuestionLesson() {
    const auto file = resources / "contents_root/contents_LR/201604/rookie/lesson_03/data.json";
    auto text = platform::readFileBytes(file);
    ASSERT_TRUE(text);
    Value doc = platform::parseJson(*text).value;
    Value parts = doc["lessonData"]["parts"];
    Value part = parts[0];
    Value first = part["questions"][0];
    Value questions = Value::array();
    const std::vector<Value> texts = {
        Value::object({{"enText", "What sport does Ken like?"}, {"jpText", "ケンは何のスポーツが好きですか。"}}),
        Value::object({{"enText", "When does he play it?"}}),
        Value::object({{"jpText", "ケンはどこの出身ですか。"}}),
        Value::object(),
        Value::object({{"jpText", "ケンは毎週何をしますか。"}}),
        Value::object({{"enText", "Where is Ken from?"}, {"jpText", "ケンの出身はどこですか。"}})};
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // Starts from the sample's first question, so fields not set below keep its values. The
      // inner question object is replaced whole: it holds just the texts of this entry plus the
      // shared sound file.
      Value q = first;
      Value question = texts[i];
      question.set("soundFile", first["question"]["soundFile"]);
      q.set("question", question);
      // Question numbers start at 1, so index 0 becomes 1 and index 5 becomes 6.
      q.set("questionNo", static_cast<double>(i + 1));
      questions.push(q);
    }
    part.set("questions", questions);
    // The edited part becomes the sole element of parts. Any other part of the sample lesson is
    // dropped, which keeps the total at six questions.
    doc["lessonData"].set("parts", Value::array({part}));
    ASSERT_TRUE(platform::writeFileAtomically(file, platform::toJson(doc)));
  }
  // Advances the engine in steps of 0.05 s; run(2) takes about 40 of them.
  void run(double seconds) {
    for (double t = 0; t < seconds; t += 0.05) headless->step(0.05);
  }
};

TEST_F(ResultBoardBench, SixQuestionsGiveTwelveRowsWithWrongAnswersInRedAndNoPostFromTheMenu) {
  // Capturing starts before the scene is entered, so a post made during entry would show up too.
  platform::ScopedTraceCapture trace;
  auto bench = enter<SceneTestResultBoard>(SceneTestResultBoard::NAME);
  ASSERT_TRUE(bench);
  run(2);
  EXPECT_EQ(bench->questionCounter(), 6);
  auto* player = bench->player().get();
  ASSERT_TRUE(player);
  const auto rows = player->getResultForResultBoardContent();
  // Six questions give twelve rows, two for each question on average. The assertion is fatal
  // because the rest of the test presumes a filled board.
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_FALSE(trace.contains("lesson/post")) << "nothing is posted without lesson parameters";
  EXPECT_TRUE(bench->resultBoard()->isActive());

  // One call of the row callback: the question and result passed in, the lines of text expected
  // back, and whether those lines are in the wrong-answer colour.
  struct Case {
    Value question;
    std::string result;
    std::vector<std::string> texts;
    bool red;
  };
  const std::vector<Case> cases = {
      {Value::object({{"enText", "Hello."}, {"jpText", "こんにちは。"}}), "RESULT_OK", {"Hello.", "こんにちは。"}, false},
      {Value::object({{"enText", "Hello."}}), ResultBoard::RESULT_NG, {"Hello."}, true},
      {Value::object(), ResultBoard::RESULT_NG, {SceneTestResultBoard::NO_TEXT}, true},
      {Value::object({{"jpText", "こんにちは。"}}), "RESULT_NONE", {"こんにちは。"}, false}};
  for (const Case& c : cases) {
    auto line = bench->resultBoardCallback(Value::object({{"question", c.question}}), c.result);
    // The callback returns either a bare text field, for a single line, or a container with one
    // field per line. Both shapes are flattened into this list; anything else leaves it empty and
    // fails the size check.
    std::vector<platform::TextField*> fields;
    if (auto f = std::dynamic_pointer_cast<platform::TextField>(line.text)) {
      fields.push_back(f.get());
    } else if (auto box = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(line.text)) {
      for (int i = 0; i < box->numChildren(); ++i)
        fields.push_back(dynamic_cast<platform::TextField*>(box->getChildAt(i).get()));
    }
    ASSERT_EQ(fields.size(), c.texts.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      EXPECT_EQ(fields[i]->text(), c.texts[i]);
      // Checks the colour both ways: a wrong answer must have NG_COLOR, and RESULT_OK or
      // RESULT_NONE must not.
      EXPECT_EQ(fields[i]->color() == SceneTestResultBoard::NG_COLOR, c.red) << c.texts[i];
    }
    if (fields.size() == 2) {
      // With both languages present, the second line, the Japanese one, sits 68 below the
      // container's origin.
      EXPECT_EQ(fields[1]->y(), 68);
    }
  }

  // Its finish button leads back to the developer menu.
  bench->resultBoard()->onQuitButtonPushed();
  ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::TEST_HOME && stackIdle(); }));
}

}  // namespace
}  // namespace benchtest
