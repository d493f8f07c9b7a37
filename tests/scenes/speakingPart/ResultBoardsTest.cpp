// The per-part result boards: rows paired with records by position, the question text line,
// the one playing bar, OK on the last part, a rebuild after a retry, and the quit question.
#include "SpeakingScreenFixture.h"
#include "WyPlatform/flow/PausableJuggler.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "control/FakeAssets.h"
#include "dialog/ModalDialog.h"
#include "lesson/speakingResult/ScenePronounceResultListTypeModel.h"
#include "platform/data/Json.h"
#include "scenes/speakingPart/results/AnnouncementResultChartTypeDisplay.h"
#include "scenes/speakingPart/results/AnnouncementResultListTypeDisplay.h"
#include "scenes/speakingPart/results/DescriptionResultChartTypeDisplay.h"
#include "scenes/speakingPart/results/ResponseResultListTypeDisplay.h"

using namespace lexoria;
using platform::Value;
using Board = ScenePronounceResultBaseDisplay;

namespace {

// Gives the result boards their pictures, a "model" voice and the dialog textures. Boards come
// from `board<T>()` and their records are built by hand, so no lesson has to be played first; what
// a board reports back lands in `sent` and `retries`.
class BoardsTest : public speakingtest::SpeakingScreenTest {
protected:
  void SetUp() override {
    SpeakingScreenTest::SetUp();
    addResultPictures();
    sound("model", 2);
    assets->addButtonTextures();
    assets->add("common_dialog_background", 256, 256, 0xFFFFFFFF);
    assets->add("common_dialog_closebutton", 96, 96, 0xFFFB7765);
    scheduler = std::make_shared<PausableJuggler>();
    // The boards get a juggler of their own, driven by the engine's. Adding it here is what makes
    // their time advance when the engine runs.
    engine.juggler().add(scheduler);
  }
  void TearDown() override {
    // The dialog and its layer keep static state, so a quit question left open by one test would
    // otherwise still be there for the next.
    ModalDialog::forTest_reset();
    ModalLayer::forTest_reset();
    SpeakingScreenTest::TearDown();
  }
  template <class T>
  std::shared_ptr<T> board() {
    // The fixture keeps no pointer to the board, so each test must dispose what it made. Retry
    // requests are noted as "part/question", for example "1/1" for the first question of part 1.
    auto b = Board::create<T>(scheduler, [this](const std::string& s) { sent.push_back(s); },
                              [this](int p, int q) { retries.push_back(std::to_string(p) + "/" + std::to_string(q)); });
    b->setLessonID("R201604SCSC02");
    engine.stage().addChild(b);
    return b;
  }
  // A list part record of the given questions and retry marks.
  static std::shared_ptr<BPartResultModel> listPart(int partType, const std::vector<bool>& retry) {
    auto part = std::make_shared<BPartResultModel>(1, partType, 0);
    auto records = std::make_shared<BPartResultModel::ListList>();
    // Question numbers start at 1 while `retry` is read from 0, so {false, true, false} marks
    // question 2. The boards pair by position, so the order of this list decides which row gets
    // which record.
    for (std::size_t i = 0; i < retry.size(); ++i)
      records->push_back(std::make_shared<ScenePronounceResultListTypeModel>(1, static_cast<int>(i) + 1, nullptr,
                                                                             retry[i], 50, 0, 1000, 1, 0.6));
    part->setResultListTypeModel(records);
    return part;
  }
  static Value part(const std::string& commentaries) {
    // `commentaries` is the text of the whole questions array with its brackets; "[]" gives a part
    // without questions.
    return platform::parseJson(R"({"partNo": 1, "questions": )" + commentaries + "}").value;
  }
  std::shared_ptr<PausableJuggler> scheduler;
  testsupport::ScopedFakeAssets assets;
  std::vector<std::string> sent, retries;
};

}  // namespace

// Takes one board through three fillings: three questions, the same ones after a retry, and a
// later part with no question text. `resetUI` comes before each new filling, so text or rows left
// over would show.
TEST_F(BoardsTest, ListBoardRowsQuestionTextScoreAndRebuild) {
  auto b = board<AnnouncementResultListTypeDisplay>();
  // Each commentary lacks something different. The third has an empty text, which must not wipe
  // out "Second?", and only the second has a sound, which shows whether rows and commentaries are
  // matched correctly.
  const Value doc = part(R"([{"commentary": {"questionText": "First?", "script": {"enText": "One."}}},
                             {"commentary": {"questionText": "Second?", "soundFile": "%/sounds/model.mp3"}},
                             {"commentary": {"questionText": ""}}])");
  auto record = listPart(8, {false, true, false});
  b->updateUI("Shop talk", doc, record, 185);
  ASSERT_EQ(b->rows().size(), 3u);
  auto row1 = std::dynamic_pointer_cast<ScenePronounceResultListTypeBaseParts>(b->rows()[1]);
  ASSERT_TRUE(row1);
  EXPECT_TRUE(row1->soundPlayButton()->visible()) << "paired by position: the second commentary has the sound";
  EXPECT_TRUE(row1->retryMark());
  // Rows are stacked without a gap: the second starts exactly where the first ends.
  EXPECT_EQ(b->rows()[1]->y(), b->rows()[0]->height());
  EXPECT_EQ(b->messageText()->text(), "Second?") << "the last non-empty question text";
  EXPECT_EQ(b->scoreText()->text(), "185");
  EXPECT_EQ(b->titleText()->text(), "Shop talk");

  // The retried question loses its mark; the board is rebuilt with the same score.
  record->updateRetryFlg(false, 2);
  b->resetUI();
  EXPECT_EQ(b->messageText()->text(), " ");
  b->updateUI("Shop talk", doc, record, 185);
  auto rebuilt = std::dynamic_pointer_cast<ScenePronounceResultListTypeBaseParts>(b->rows()[1]);
  EXPECT_FALSE(rebuilt->retryMark());
  EXPECT_EQ(b->scoreText()->text(), "185");

  // A later part without question texts leaves the line empty.
  b->resetUI();
  // The question text line is shared by the whole board, so without the reset "Second?" from the
  // earlier part could stay on show here.
  b->updateUI("Shop talk", part(R"([{"commentary": {}}])"), listPart(8, {false}), 185);
  EXPECT_EQ(b->messageText()->text(), " ");

  speakingtest::TapCount taps;
  tapOn(*std::dynamic_pointer_cast<ScenePronounceResultListTypeBaseParts>(b->rows()[0])->retryButton());
  EXPECT_EQ(retries, std::vector<std::string>{"1/1"});
  EXPECT_EQ(taps.count, 1);
  b->dispose();
}

// Two chart rows with a sound each compete for the one active seek bar. The same chart record is
// then given to a list board to check a record of the wrong kind.
TEST_F(BoardsTest, ChartBoardOneBarLastPartAndQuit) {
  auto b = board<DescriptionResultChartTypeDisplay>();
  auto record = std::make_shared<BPartResultModel>(2, 10, 0);
  auto charts = std::make_shared<BPartResultModel::ChartList>();
  for (int q : {1, 2})
    charts->push_back(std::make_shared<ScenePronounceResultChartTypeModel>(2, q, nullptr, false, 0, 0, 0, 1));
  record->setResultChartTypeModel(charts);
  b->updateUI("Describe", part(R"([{"commentary": {"soundFile": "%/sounds/model.mp3"}},
                                  {"commentary": {"soundFile": "%/sounds/model.mp3"}}])"),
              record);
  EXPECT_EQ(b->scoreText(), nullptr) << "free answers have no score";
  ASSERT_EQ(b->rows().size(), 2u);
  auto a = std::dynamic_pointer_cast<ScenePronounceResultChartTypeBaseParts>(b->rows()[0]);
  auto c = std::dynamic_pointer_cast<ScenePronounceResultChartTypeBaseParts>(b->rows()[1]);
  // Played directly on the bar, not through a tap, so what is tested is the board's rule that
  // starting one bar takes over from the other.
  a->seekBar()->play();
  EXPECT_EQ(b->activeSeekBarControl(), a->seekBar().get());
  c->seekBar()->play();
  EXPECT_EQ(b->activeSeekBarControl(), c->seekBar().get()) << "a second bar stops the first";

  // The last part has no OK; close and "終了" leave the task.
  b->eraseOkButton(false);
  EXPECT_FALSE(b->okButton()->visible());
  speakingtest::TapCount taps;
  tapOn(*b->closeButton());
  EXPECT_EQ(taps.count, 1);
  EXPECT_TRUE(b->isPaused());
  ASSERT_TRUE(b->pauseDialog());
  EXPECT_EQ(b->activeSeekBarControl(), c->seekBar().get()) << "held, still active, for the resume";
  // Button 0 is the quit answer, and here it must send "result_close".
  b->pauseDialog()->buttons()[0]->dispatchEventWith("triggered", true);
  EXPECT_EQ(sent, std::vector<std::string>{"result_close"});
  b->dispose();

  // A part record of another kind builds no rows.
  auto list = board<ResponseResultListTypeDisplay>();
  // `record` holds chart results only, so a list board finds no list to build from and must stay
  // without rows. A score of 0 is still written as "0", unlike the chart board above, which has no
  // score text at all.
  list->updateUI("Shop talk", part("[]"), record, 0);
  EXPECT_TRUE(list->rows().empty());
  EXPECT_EQ(list->scoreText()->text(), "0");
  list->dispose();
}

// For the screens tour: the boards of the sample announcement and description lessons.
TEST_F(BoardsTest, Screenshots) {
  // Clears the plain pictures that `SetUp` added, so that the real assets loaded next are the ones
  // drawn.
  ResourcesSplitSpriteManager::reset();
  // The chart board's row shows the description lesson's model-answer picture and voice.
  ASSERT_TRUE(loadRealAssets({"contents_SD/201604/rookie/lesson_01/images/commentary.png",
                              "contents_SD/201604/rookie/lesson_01/sounds/q01.mp3"}));
  auto read = [](const char* type) {
    return platform::parseJson(speakingtest::readFile(std::string(LEXORIA_SOURCE_DIR) +
                                                      "/resources/Lexoria-QV-resources/contents_root/contents_" +
                                                      type + "/201604/rookie/lesson_01/data.json"))
        .value;
  };
  auto voice = platform::Sound::fromSamples(std::vector<float>(44100, 0.1f), 1);

  // Added to the stage before the boards, since later children are drawn on top. It stays in place
  // while the list board is disposed and the chart board takes its turn.
  auto bg = ResourcesSplitSpriteManager::getImage("bg-1_n228_n231_n232_n229_n233_n235");
  bg->setWidth(2208);
  bg->setHeight(1242);
  engine.stage().addChild(bg);
  const Value sc = read("SC");
  auto list = board<AnnouncementResultListTypeDisplay>();
  auto listRecord = std::make_shared<BPartResultModel>(1, 8, 0);
  // A single record for the first part, which is enough for one row; its recording is the
  // generated voice above, so the row has something to play without a microphone.
  listRecord->setResultListTypeModel(std::make_shared<BPartResultModel::ListList>(BPartResultModel::ListList{
      std::make_shared<ScenePronounceResultListTypeModel>(1, 1, voice, true, 25, 0, 3200, 1, 0.35)}));
  list->updateUI(sc["lessonMeta"]["lessonName"].asString(), sc["lessonData"]["parts"][0], listRecord, 25);
  EXPECT_TRUE(screenshot("60_05_board_list"));
  list->dispose();

  const Value sd = read("SD");
  auto chart = board<DescriptionResultChartTypeDisplay>();
  auto chartRecord = std::make_shared<BPartResultModel>(1, 10, 0);
  chartRecord->setResultChartTypeModel(std::make_shared<BPartResultModel::ChartList>(BPartResultModel::ChartList{
      std::make_shared<ScenePronounceResultChartTypeModel>(1, 1, voice, false, 0, 0, 0, 1)}));
  chart->updateUI(sd["lessonMeta"]["lessonName"].asString(), sd["lessonData"]["parts"][0], chartRecord);
  // Shows the chart board as it looks on a last part, without its OK button.
  chart->eraseOkButton(false);
  EXPECT_TRUE(screenshot("60_06_board_chart"));
  chart->dispose();
}
