// The result rows of the timed speaking boards: the chart row's blocks and buttons, the one
// playing model-sound bar among chart rows, and the list row's band, number, script and sounds.
#include "SpeakingScreenFixture.h"
#include "lesson/speakingResult/ScenePronounceResultChartTypeModel.h"
#include "platform/data/Json.h"
#include "scenes/speakingPart/results/AnnouncementResultListTypeParts.h"
#include "scenes/speakingPart/results/DescriptionResultChartTypeParts.h"
#include "scenes/speakingPart/results/ResponseResultChartTypeParts.h"
#include "scenes/speakingPart/results/ResponseResultListTypeParts.h"

using namespace lexoria;
using platform::Value;
using ChartRow = ScenePronounceResultChartTypeBaseParts;
using ListRow = ScenePronounceResultListTypeBaseParts;

namespace {

// Builds result rows straight on the stage without a board, so each test plays the board's part
// itself. Retry presses of both row kinds land in one list as "part/question" strings.
class RowsTest : public speakingtest::SpeakingScreenTest {
protected:
  void SetUp() override {
    SpeakingScreenTest::SetUp();
    addResultPictures();
    picture("pic", 600, 300);
    sound("model", 2);
    sound("se_tapped", 0.1);
  }
  static Value commentary(const std::string& json) { return platform::parseJson(json).value; }
  // The part number is fixed at 3, which is why the retry checks expect "3/" before the question
  // number. Without voice the sound pointer stays null, and that is how a row learns that nothing
  // was recorded.
  static std::shared_ptr<ScenePronounceResultBaseModel> record(int q, bool retry = false, bool voice = false) {
    std::shared_ptr<platform::Sound> v;
    if (voice) v = platform::Sound::fromSamples(std::vector<float>(44100, 0.1f), 1);
    return std::make_shared<ScenePronounceResultChartTypeModel>(3, q, v, retry, 50, 0, 900, 1, 0.5);
  }
  // The row goes on the stage as well as to the caller, because a tap only reaches what is
  // displayed. The retry callback captures the fixture, and the tests dispose their rows before it
  // goes away.
  template <class T>
  std::shared_ptr<T> chart(int q, const std::string& json = "{}", bool retry = false, bool voice = false) {
    auto row = ChartRow::create<T>(commentary(json), record(q, retry, voice), [this](int p, int n) {
      retries.push_back(std::to_string(p) + "/" + std::to_string(n));
    });
    engine.stage().addChild(row);
    return row;
  }
  template <class T>
  std::shared_ptr<T> list(int q, const std::string& json = "{}", bool retry = false, bool voice = false) {
    auto row = ListRow::create<T>(commentary(json), record(q, retry, voice), [this](int p, int n) {
      retries.push_back(std::to_string(p) + "/" + std::to_string(n));
    });
    engine.stage().addChild(row);
    return row;
  }
  std::vector<std::string> retries;
};

// Holds six values that can be shown, counting the English and Japanese scripts apart, and the
// chart test expects six blocks from it. The picture and sound paths end in "pic" and "model", the
// names SetUp registers.
constexpr const char* kFull = R"({"questionText": "What do you like?", "imageFile": "%/images/pic.png",
    "soundFile": "%/sounds/model.mp3", "explanationText": "Say what you like.",
    "script": {"enText": "I like music.", "jpText": "音楽が好きです。"}})";

}  // namespace

TEST_F(RowsTest, ChartRowBlocksSpacerButtonsAndRetryMark) {
  auto first = chart<ResponseResultChartTypeParts>(1, kFull, true);
  ASSERT_EQ(first->blocks().size(), 6u);
  EXPECT_EQ(first->blocks()[0]->y(), 0) << "question 1 starts at the top";
  for (std::size_t i = 1; i < first->blocks().size(); ++i) {
    const auto& above = *first->blocks()[i - 1];
    // Each block starts 60 points below the bottom of the one above. The sum uses the real
    // heights, so the check holds whatever the text and picture blocks measure.
    EXPECT_NEAR(first->blocks()[i]->y(), above.y() + above.height() + 60, 1e-6) << i;
  }
  EXPECT_TRUE(first->retryMark()->visible());
  EXPECT_FALSE(first->ownVoicePlayButton()->isActive()) << "no recording: both own-voice buttons grey";
  EXPECT_FALSE(first->ownVoiceStopButton()->isActive());
  EXPECT_TRUE(first->retryButton()->isActive());

  // For questions after the first, the spacer is itself a block: it takes 0 to 100, the gap adds
  // 60, and the question text lands at 160. One text therefore gives two blocks.
  auto second = chart<DescriptionResultChartTypeParts>(2, R"({"questionText": "Q"})", true, true);
  ASSERT_EQ(second->blocks().size(), 2u);
  EXPECT_EQ(second->blocks()[1]->y(), 160) << "a 100-point spacer before every other question";
  EXPECT_EQ(second->retryMark(), nullptr) << "free answers never show the mark";
  EXPECT_TRUE(second->ownVoicePlayButton()->isActive());

  // Nothing to show: the button line alone, after the spacer.
  auto bare = chart<DescriptionResultChartTypeParts>(3);
  EXPECT_EQ(bare->blocks().size(), 1u);
  // The button line is not among the blocks, so the single block counted here is the spacer. The
  // button sits at 100 for the spacer, 60 for the gap and 60 within its own line, 220 in all.
  EXPECT_NEAR(bare->retryButton()->y(), 100 + 60 + 60, 1e-6);
  tapOn(*bare->retryButton());
  EXPECT_EQ(retries, std::vector<std::string>{"3/3"});
  // The three rows have different types, so they are cast to the shared base to fit one list.
  for (auto row : {std::static_pointer_cast<ChartRow>(first), std::static_pointer_cast<ChartRow>(second),
                   std::static_pointer_cast<ChartRow>(bare)})
    row->dispose();
}

TEST_F(RowsTest, OneModelSoundBarPlaysAmongChartRows) {
  // The board's rule: the bar reported last is the active one, and the one before is stopped.
  CommonSeekBarControl* boardActive = nullptr;
  auto a = chart<DescriptionResultChartTypeParts>(1, R"({"soundFile": "%/sounds/model.mp3"})", false, true);
  auto b = chart<DescriptionResultChartTypeParts>(2, R"({"soundFile": "%/sounds/model.mp3"})");
  for (auto row : {a, b})
    row->setActivateCallBack([&](CommonSeekBarControl* bar) {
      if (boardActive && boardActive != bar) {
        // The active bar is cleared before the old one is stopped, because a stopping bar can call
        // back in here with null. The inner call then finds nothing to stop, and the outer call
        // records the new bar last.
        auto* was = boardActive;
        boardActive = nullptr;
        was->stop();
      }
      boardActive = bar;
    });
  a->seekBar()->play();
  // Half a second is well inside the 2-second model sound, so the first bar is still playing when
  // the second one starts.
  run(0.5);
  EXPECT_EQ(ChartRow::activeSeekBarControl(), a->seekBar().get());
  b->seekBar()->play();
  run(0.2);
  EXPECT_EQ(ChartRow::activeSeekBarControl(), b->seekBar().get());
  EXPECT_EQ(boardActive, b->seekBar().get());

  // The own voice of a row stops the playing bar, which rewinds.
  tapOn(*a->ownVoicePlayButton());
  EXPECT_EQ(ChartRow::activeSeekBarControl(), nullptr);
  // Only the callback writes this variable, so null here proves that the stopped bar reported
  // itself with a null pointer.
  EXPECT_EQ(boardActive, nullptr);
  EXPECT_TRUE(a->ownVoiceStopButton()->visible());
  tapOn(*a->ownVoiceStopButton());
  EXPECT_TRUE(a->ownVoicePlayButton()->visible());
  a->dispose();
  b->dispose();
  EXPECT_EQ(ChartRow::activeSeekBarControl(), nullptr);
}

TEST_F(RowsTest, ListRowNumberScriptMarkAndSounds) {
  struct Case {
    int q;
    const char* number;
  };
  // A one-digit question number gets a leading zero, 7 becoming "07", while 12 stays as it is.
  for (const Case& c : {Case{7, "07"}, Case{12, "12"}}) {
    auto row = list<ResponseResultListTypeParts>(c.q, R"({"soundFile": "%/sounds/model.mp3"})");
    EXPECT_EQ(row->numberText(), c.number);
    EXPECT_TRUE(row->soundPlayButton()->visible());
    row->dispose();
  }
  auto quiet = list<AnnouncementResultListTypeParts>(1, R"({"script": {"enText": "Hello."}})", true);
  EXPECT_FALSE(quiet->soundPlayButton()->visible()) << "no sound: no number";
  EXPECT_FALSE(quiet->soundStopButton()->visible());
  ASSERT_TRUE(quiet->retryMark());
  EXPECT_FALSE(quiet->ownVoicePlayButton()->isActive());
  EXPECT_TRUE(quiet->retryButton()->isActive());
  // A short script leaves the row at 230 points, the height the long script below has to exceed.
  EXPECT_NEAR(quiet->height(), 230, 1e-6);
  quiet->dispose();

  std::string longText;
  // Forty copies of a 23-character sentence make 920 characters, enough to wrap well past the
  // row's normal height.
  for (int i = 0; i < 40; ++i) longText += "This is a long script. ";
  // The text is spliced between two raw string pieces to form the JSON, which works because the
  // sentence has no quotes or backslashes to escape.
  auto tall = list<AnnouncementResultListTypeParts>(2, R"({"script": {"enText": ")" + longText + R"("}})");
  EXPECT_GT(tall->height(), 230) << "a long script grows the row";
  EXPECT_GE(tall->scriptText()->y(), 0);
  tall->dispose();

  // A model sound started on one row stops the recording another row plays.
  auto voiced = list<ResponseResultListTypeParts>(1, "{}", false, true);
  auto model = list<ResponseResultListTypeParts>(2, R"({"soundFile": "%/sounds/model.mp3"})");
  // Both rows start at the same place, so the second is moved down 300 points. Otherwise it would
  // cover the first and take the tap meant for its button.
  model->setY(300);
  engine.step();
  tapOn(*voiced->ownVoicePlayButton());
  EXPECT_TRUE(voiced->ownVoiceStopButton()->visible());
  tapOn(*model->soundPlayButton());
  EXPECT_TRUE(model->soundStopButton()->visible());
  EXPECT_TRUE(voiced->ownVoicePlayButton()->visible()) << "the stopped row shows play again";
  // The model sound lasts 2 seconds, so 2.5 seconds carries it past its end without a stop press.
  run(2.5);
  EXPECT_TRUE(model->soundPlayButton()->visible()) << "played to its end";
  tapOn(*model->retryButton());
  EXPECT_EQ(retries, std::vector<std::string>{"3/2"});
  voiced->dispose();
  model->dispose();
}
