// The lesson-wide board of the measures format: one layer per part, built on first showing and
// kept, the part's score only for judged parts, the question heading over list parts, the bar
// that plays rewound when another part is chosen, a retry's rebuild, quitting, and records that do
// not match the queued parts.
#include "SpeakingScreenFixture.h"
#include "WyPlatform/flow/PausableJuggler.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "control/FakeAssets.h"
#include "dialog/ModalDialog.h"
#include "lesson/speakingResult/ScenePronounceResultChartTypeModel.h"
#include "lesson/speakingResult/ScenePronounceResultListTypeModel.h"
#include "platform/data/Json.h"
#include "scenes/speakingPart/results/ScenePronounceBPartResultDisplay.h"
#include "scenes/speakingPart/results/ScenePronounceResultChartTypeBaseParts.h"

using namespace lexoria;
using platform::Value;
using Board = ScenePronounceBPartResultDisplay;

namespace {

// The fixture describes one lesson twice, as queued JSON and as result records in the same order.
// The tests drive the board with taps and events, then read back its layers, rows, score and the
// two callback logs.
class LessonBoardTest : public speakingtest::SpeakingScreenTest {
protected:
  void SetUp() override {
    SpeakingScreenTest::SetUp();
    addResultPictures();
    for (const char* name : {"bg-1_n236", "bg-2_n236", "btn_close_n236", "btn_help_n236"}) picture(name, 110, 110);
    picture("progress_btn_off_n236", 370, 90);
    picture("progress_btn_on_n236", 370, 90);
    sound("model", 2);
    assets->addButtonTextures();
    assets->add("common_dialog_background", 256, 256, 0xFFFFFFFF);
    assets->add("common_dialog_closebutton", 96, 96, 0xFFFB7765);
    scheduler = std::make_shared<PausableJuggler>();
    // The board is handed this scheduler, so it has to hang on the engine's juggler, or time
    // stepped by the engine would not reach it.
    engine.juggler().add(scheduler);
    // Part 1 judged chart (type 7), part 2 judged list (type 8), part 3 free answers (type 9).
    parts = platform::parseJson(R"([
      {"partNo": 1, "partType": 7, "questions": [{"questionNo": 1, "commentary": {"soundFile": "%/sounds/model.mp3"}},
                                                 {"questionNo": 2, "commentary": {"explanationText": "Two."}}]},
      {"partNo": 2, "partType": 8, "questions": [{"questionNo": 1, "commentary": {"questionText": "Where?"}},
                                                 {"questionNo": 2, "commentary": {"questionText": ""}}]},
      {"partNo": 3, "partType": 9, "questions": [{"questionNo": 1, "commentary": {}}]}])")
                .value;
    // The fifth and sixth arguments of a record add up to its points: 75 + 0 and 100 + 10 make the
    // 185 expected for part 1.
    auto chart = std::make_shared<BPartResultModel>(1, 7, 0);
    chart->setResultChartTypeModel(std::make_shared<BPartResultModel::ChartList>(BPartResultModel::ChartList{
        std::make_shared<ScenePronounceResultChartTypeModel>(1, 1, nullptr, false, 75, 0, 2000, 1, 0.8),
        std::make_shared<ScenePronounceResultChartTypeModel>(1, 2, nullptr, false, 100, 10, 2000, 1, 0.9)}));
    // By the same sum, 25 + 0 and 50 + 10 make the 85 of part 2.
    auto list = std::make_shared<BPartResultModel>(2, 8, 0);
    list->setResultListTypeModel(std::make_shared<BPartResultModel::ListList>(BPartResultModel::ListList{
        std::make_shared<ScenePronounceResultListTypeModel>(2, 1, nullptr, true, 25, 0, 2000, 1, 0.3),
        std::make_shared<ScenePronounceResultListTypeModel>(2, 2, nullptr, false, 50, 10, 2000, 1, 0.6)}));
    // The free part needs a record too, so that records and queued parts agree in number, although
    // it has no points to show.
    auto free = std::make_shared<BPartResultModel>(3, 9, 0);
    free->setResultChartTypeModel(std::make_shared<BPartResultModel::ChartList>(BPartResultModel::ChartList{
        std::make_shared<ScenePronounceResultChartTypeModel>(3, 1, nullptr, false, 0, 0, 0, 0)}));
    records = {chart, list, free};
  }
  void TearDown() override {
    // Dialog and modal layer are static state, so a dialog left open by a quitting test must be
    // dropped before the next test starts.
    ModalDialog::forTest_reset();
    ModalLayer::forTest_reset();
    SpeakingScreenTest::TearDown();
  }
  // Takes the first partCount queued parts but hands over all three records. 3 therefore gives a
  // matching board, a smaller count a mismatch, and a larger one would index past the JSON array.
  std::shared_ptr<Board> board(std::size_t partCount) {
    std::vector<Value*> queued;
    // These are raw pointers into the fixture's JSON, so the array must not grow or be replaced
    // while a board uses them.
    for (std::size_t i = 0; i < partCount; ++i) queued.push_back(&parts.arr()[i]);
    auto b = ScenePronounceResultDisplay::create<Board>(
        scheduler, [this](const std::string& s) { sent.push_back(s); }, nullptr, queued, records,
        [this](int p, int q) { retries.push_back(std::to_string(p) + "/" + std::to_string(q)); });
    b->setLessonID("R201604SBSB01");
    engine.stage().addChild(b);
    return b;
  }
  // Part numbers start at 1 and the strip's boxes at 0, so part 2 taps box 1.
  void choosePart(Board& b, int n) {
    tapOn(*b.partStrip()->boxes().at(static_cast<std::size_t>(n) - 1));
  }

  std::shared_ptr<PausableJuggler> scheduler;
  testsupport::ScopedFakeAssets assets;
  Value parts;
  std::vector<std::shared_ptr<BPartResultModel>> records;
  // The callbacks write here: sent takes the board's messages, retries takes "part/question", such
  // as "1/1".
  std::vector<std::string> sent, retries;
};

}  // namespace

TEST_F(LessonBoardTest, EachPartShowsItsRowsWithTheScoreOfJudgedPartsOnly) {
  auto b = board(3);
  b->updateUI("Lesson one");
  EXPECT_EQ(b->titleText()->text(), "Lesson one");
  ASSERT_EQ(b->partStrip()->count(), 3);
  struct Case {
    int part;
    std::size_t rows;
    const char* score;
    bool list;
  } cases[] = {{1, 2, "185", false}, {2, 2, "85", true}, {3, 1, " ", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    // Part 1 is already showing after updateUI, so the first case must hold without a tap.
    if (c.part > 1) choosePart(*b, c.part);
    ASSERT_TRUE(b->layer(c.part));
    EXPECT_TRUE(b->layer(c.part)->visible());
    for (int other = 1; other <= 3; ++other) {
      // A layer is built on first showing, so part 3 has no layer yet during the first two cases.
      // By the last case parts 1 and 2 both have one, and both must be hidden.
      if (other != c.part && b->layer(other)) {
        EXPECT_FALSE(b->layer(other)->visible());
      }
    }
    EXPECT_EQ(b->rows(c.part).size(), c.rows);
    EXPECT_EQ(b->scoreText()->text(), c.score);
    // The score is a const char*, so it is wrapped in std::string to compare text and not
    // addresses. A blank score is one space, and the heading goes blank with it.
    EXPECT_EQ(b->scoreHeading()->text(), std::string(c.score) == " " ? " " : "総合得点");
    EXPECT_DOUBLE_EQ(b->resultScrollField()->frameWidth(), c.list ? 2208 : 1880);
  }
  // The list part's heading is its last question text, over the rows.
  auto heading = std::dynamic_pointer_cast<platform::TextField>(b->layer(2)->getChildAt(0));
  ASSERT_TRUE(heading);
  EXPECT_EQ(heading->text(), "Where?");
  // Rows of parts 1 and 2 can still be read while part 3 is showing, because hidden layers are
  // kept.
  EXPECT_DOUBLE_EQ(b->rows(2)[0]->y(), heading->height() + 20);
  EXPECT_DOUBLE_EQ(b->rows(1)[0]->y(), 0) << "chart parts have no heading";
}

TEST_F(LessonBoardTest, GoingBackToAPartShowsItsKeptLayerAtTheTopWithThePlayingBarRewound) {
  auto b = board(3);
  b->updateUI("Lesson one");
  auto layer = b->layer(1);
  auto row = std::dynamic_pointer_cast<ScenePronounceResultChartTypeBaseParts>(b->rows(1)[0]);
  ASSERT_TRUE(row && row->seekBar());
  row->seekBar()->play();
  // The bar has to move off the start first, or the ratio of 0 checked later would prove nothing
  // about rewinding.
  run(0.5);
  EXPECT_EQ(b->activeSeekBarControl(), row->seekBar().get());
  // The offset of 100 makes the return to 0 visible at the end of the test.
  b->resultScrollField()->setScrollY(100);
  choosePart(*b, 2);
  EXPECT_EQ(b->activeSeekBarControl(), nullptr);
  EXPECT_FALSE(row->seekBar()->player()->isPlaying());
  EXPECT_NEAR(row->seekBar()->player()->currentRatio(), 0, 1e-9) << "rewound";
  choosePart(*b, 1);
  // The test's own pointer keeps the first layer alive, so a rebuilt layer could not appear at the
  // same address and pass as the old one.
  EXPECT_EQ(b->layer(1), layer) << "kept, not rebuilt";
  EXPECT_TRUE(layer->visible());
  EXPECT_DOUBLE_EQ(b->resultScrollField()->scrollY(), 0);
}

TEST_F(LessonBoardTest, PauseHoldsTheBarAndARetryRebuildsOnlyThatPartKeepingItsScore) {
  auto b = board(3);
  b->updateUI("Lesson one");
  auto row = std::dynamic_pointer_cast<ScenePronounceResultChartTypeBaseParts>(b->rows(1)[0]);
  row->seekBar()->play();
  run(0.5);
  // Closing pauses first and asks. In the dialog, button 1 resumes and button 0 quits.
  tapOn(*b->closeButton());
  EXPECT_TRUE(b->isPaused());
  EXPECT_EQ(b->activeSeekBarControl(), row->seekBar().get()) << "held for the resume";
  const double held = row->seekBar()->player()->currentRatio();
  ASSERT_TRUE(b->pauseDialog());
  b->pauseDialog()->buttons()[1]->dispatchEventWith("triggered", true);
  EXPECT_FALSE(b->isPaused());
  EXPECT_TRUE(row->seekBar()->player()->isPlaying());
  EXPECT_NEAR(row->seekBar()->player()->currentRatio(), held, 0.05);

  auto before = b->layer(1);
  row->retryButton()->dispatchEventWith("triggered", true);
  EXPECT_EQ(retries, std::vector<std::string>{"1/1"});
  EXPECT_EQ(b->activeSeekBarControl(), nullptr);
  // The test sets the retry flag before calling retryUpdate, through a record object it shares
  // with the board.
  records[0]->updateRetryFlg(true, 1);
  // The arguments are part type, then part number: 7 and 1 here, 8 and 2 below.
  b->retryUpdate(7, 1);
  EXPECT_NE(b->layer(1), before);
  EXPECT_EQ(b->rows(1).size(), 2u);
  // Still 75 + 0 + 100 + 10, since the retry flag alone changes no points.
  EXPECT_EQ(b->scoreText()->text(), "185");
  b->retryUpdate(8, 2);
  EXPECT_FALSE(b->layer(2)) << "a part never shown is not built by a retry";

  b->closeButton()->dispatchEventWith("triggered", true);
  ASSERT_TRUE(b->pauseDialog());
  b->pauseDialog()->buttons()[0]->dispatchEventWith("triggered", true);
  EXPECT_EQ(sent, std::vector<std::string>{"result_close"});
  // After quitting, both buttons are off, so a second close cannot be started from them.
  EXPECT_FALSE(b->closeButton()->isActive());
  EXPECT_FALSE(b->helpButton()->isActive());
}

TEST_F(LessonBoardTest, RecordsNotMatchingTheQueuedPartsShowNothing) {
  auto b = board(2);  // three records, two queued parts
  b->updateUI("Lesson one");
  for (int part = 1; part <= 3; ++part) EXPECT_FALSE(b->layer(part));
  EXPECT_EQ(b->scoreText()->text(), " ");
  // The mismatch leaves the board blank and reports no error code.
  EXPECT_TRUE(codes.empty());
}
