// The read-aloud result board: it opens on part 1 without a score, places each kind of review
// where its part says, pauses the practice review it leaves and ends every voice, keeps each
// review for the next showing, reports parts it cannot review, and pauses for its quit question.
#include <memory>
#include <string>
#include <vector>

#include "SpeakingScreenFixture.h"
#include "WyPlatform/flow/PausableJuggler.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "control/FakeAssets.h"
#include "dialog/ModalDialog.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerReadAloud.h"
#include "lesson/speakingPart/ReadAloudResultDisplay.h"
#include "platform/data/Json.h"
#include "platform/display/objects/Quad.h"

using namespace lexoria;
using platform::Value;
using Board = ReadAloudResultDisplay;

namespace {

constexpr const char* kId = "R201604SASA01";
constexpr const char* kMissing = "QV01E-0006-0001";

// A review that logs what the board asks of it.
class LoggingReview : public Board::Review {
public:
  // The log is held by reference, so the reviews of one board write into the same list and the
  // tests can check the order of calls across reviews.
  LoggingReview(int type, std::vector<std::string>& log) : type_(type), log_(log) {
    view_ = platform::make<platform::Sprite>();
    view_->addChild(platform::make<platform::Quad>(2046, 1200, 0xFFE0E0E0));
    log_.push_back("make:" + std::to_string(type));
  }
  platform::DisplayObjectPtr view() const override { return view_; }
  // std::as_const selects the const subscript for reading the tag. The tag shows which part filled
  // the review, which need not be the part that was chosen.
  void updateUI(Value& part) override { log_.push_back("fill:" + std::as_const(part)["tag"].asString()); }
  // Logged by part number, while make, pause and dispose are logged by review type. In
  // kThreeKinds, part 2 has type 3, so choosing it gives "make:3", "fill:emphasis", "record:2".
  void setResultModel(const ReadAloudResultModel& record) override {
    log_.push_back("record:" + std::to_string(record.partNo()));
  }
  void pause() override { log_.push_back("pause:" + std::to_string(type_)); }
  void dispose() override { log_.push_back("dispose:" + std::to_string(type_)); }

private:
  int type_;
  std::vector<std::string>& log_;
  std::shared_ptr<platform::Sprite> view_;
};

// Replaces the making of reviews by logging ones and opens the number handler to the tests, which
// lets them ask for a part that has no box on the strip.
class LoggingBoard : public Board {
public:
  using Board::Board;
  using Board::onPushQuestionNumButton;
  // Null after construction. It must be set before the first review is made, because makeReview
  // dereferences it.
  std::vector<std::string>* log = nullptr;

protected:
  // Type 2, the check-up, gets no review of its own: a construction part is shown through the type
  // 1 review, filled from the check-up part of the same number.
  std::unique_ptr<Review> makeReview(int type) override {
    if (type != 1 && type != 3 && type != 4) return nullptr;
    return std::make_unique<LoggingReview>(type, *log);
  }
};

class ResultBoardTest : public speakingtest::SpeakingScreenTest {
protected:
  void SetUp() override {
    SpeakingScreenTest::SetUp();
    for (const char* name : {"bg-1_n236", "bg-2_n236", "btn_close_n236", "btn_help_n236"}) picture(name, 110, 110);
    picture("progress_btn_off_n236", 370, 90);
    picture("progress_btn_on_n236", 370, 90);
    sound("model", 2);
    assets->addButtonTextures();
    assets->add("common_dialog_background", 256, 256, 0xFFFFFFFF);
    assets->add("common_dialog_closebutton", 96, 96, 0xFFFB7765);
    scheduler = std::make_shared<PausableJuggler>();
    // The board's scheduler is run by the engine's juggler, so stepping the engine advances it
    // too.
    engine.juggler().add(scheduler);
  }
  // Some tests dispose and reset the board themselves, hence the null check. The board goes before
  // the modal state is reset and before the base fixture is torn down.
  void TearDown() override {
    if (board) board->dispose();
    board.reset();
    ModalDialog::forTest_reset();
    ModalLayer::forTest_reset();
    SpeakingScreenTest::TearDown();
  }
  // A lesson of the given parts; each queued part in turn gets the record its type stores.
  void lesson(const std::string& parts, bool store = true) {
    player = LessonDataPlayerReadAloud::create(
        platform::parseJson(R"({"lessonMeta": {"lessonId": ")" + std::string(kId) +
                            R"(", "lessonName": "Read aloud"}, "lessonData": {"parts": )" + parts + "}}")
            .value,
        kId, [](Value*, const std::string&) {});
    player->createQue(1);
    for (std::size_t i = 0; store && i < player->stockLessonQueueData().size(); ++i) {
      // The setters take no part number, so the player has to be moved on to a part before its
      // record is stored.
      player->next();
      switch (player->nowPartType()) {
        case 1: player->setConstructionCheckData(std::make_shared<ReadAloudResultConstructionCheckModel>(false)); break;
        case 3: player->setEmphasisResultData(std::make_shared<ReadAloudResultEmphasisModel>(nullptr)); break;
        // Types 2 and 4 both land here and store an empty pronunciation list.
        default:
          player->setPronunciationResultData(std::make_shared<ReadAloudResultModel::PronunciationList>());
      }
    }
    // Created after the records are stored, so the board is handed a player that already holds
    // them. What the board sends is collected in sent.
    board = ScenePronounceResultDisplay::create<LoggingBoard>(
        scheduler, [this](const std::string& s) { sent.push_back(s); }, player);
    board->log = &log;
    board->setLessonID(kId);
    engine.stage().addChild(board);
  }
  // n counts from one as on the strip, the boxes from zero. A number beyond the strip makes at()
  // throw, so that case calls onPushQuestionNumButton instead.
  void choosePart(int n) { tapOn(*board->partStrip()->boxes().at(static_cast<std::size_t>(n) - 1)); }
  // Returns the entries so far and leaves the log empty, so each expectation covers just the calls
  // since the previous take.
  std::vector<std::string> takeLog() { return std::exchange(log, {}); }

  // Four parts but three display numbers: the construction part and its check-up share number 1,
  // so the strip shows three boxes.
  static constexpr const char* kThreeKinds = R"([
      {"displayNum": 1, "partType": 1, "tag": "construction"},
      {"displayNum": 1, "partType": 2, "tag": "check-up"},
      {"displayNum": 2, "partType": 3, "tag": "emphasis"},
      {"displayNum": 3, "partType": 4, "tag": "pronunciation"}])";

  // Members are destroyed in reverse order, so log goes before board. TearDown disposes the board
  // while log still exists, because disposing a review writes to it.
  std::shared_ptr<PausableJuggler> scheduler;
  testsupport::ScopedFakeAssets assets;
  std::shared_ptr<LessonDataPlayerReadAloud> player;
  std::shared_ptr<LoggingBoard> board;
  std::vector<std::string> log, sent;
};

}  // namespace

TEST_F(ResultBoardTest, OpensOnPartOneWithoutAScoreAndPlacesEachKindOfReviewAsItsPartSays) {
  lesson(kThreeKinds);
  board->updateUI("Read aloud");
  EXPECT_EQ(board->titleText()->text(), "Read aloud");
  EXPECT_FALSE(board->scoreHeading()) << "no score heading is made";
  EXPECT_EQ(board->scoreText()->text(), " ");
  ASSERT_EQ(board->partStrip()->count(), 3);
  EXPECT_FALSE(board->partStrip()->boxes()[0]->visible()) << "part 1 is the highlighted one";
  EXPECT_EQ(board->currentNumber(), 1);
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"make:1", "fill:check-up"}))
      << "a construction part is reviewed from its check-up part, without its record";
  // Reviews are made when their part is first chosen, so parts 2 and 3 have none yet.
  EXPECT_FALSE(board->review(2));
  EXPECT_FALSE(board->review(3));

  // fieldX is a number less half the frame width: 2046 / 2 = 1023 gives 1144 - 1023 = 121, and
  // 2208 / 2 = 1104 gives 983 - 1104 = -121. Parts 1 and 2 share a frame and differ in contents
  // height alone, 800 against 770.
  struct Case {
    int part;
    double viewX, viewY, frameWidth, frameHeight, fieldX, fieldY, contentsHeight;
  } cases[] = {{1, -162, -430, 2046, 800, 1144 - 1023, 441, 800},
               {2, -162, -430, 2046, 800, 1144 - 1023, 441, 770},
               {3, 0, -175, 2208, 820, 983 - 1104, 410, 1025}};
  const auto& field = *board->resultScrollField();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    // Part 1 was opened by updateUI, so the first case checks the board without a tap.
    if (c.part > 1) choosePart(c.part);
    ASSERT_TRUE(board->review(c.part));
    auto view = board->review(c.part)->view();
    EXPECT_EQ(view->parent(), field.content().get());
    for (int other = 1; other <= 3; ++other) {
      // Reviews made for earlier parts still exist but must be detached, so that one view at a
      // time sits in the field. Parts not chosen yet have no review to check.
      if (other != c.part && board->review(other)) {
        EXPECT_FALSE(board->review(other)->view()->parent()) << other;
      }
    }
    EXPECT_DOUBLE_EQ(view->x(), c.viewX);
    EXPECT_DOUBLE_EQ(view->y(), c.viewY);
    EXPECT_DOUBLE_EQ(field.frameWidth(), c.frameWidth);
    EXPECT_DOUBLE_EQ(field.frameHeight(), c.frameHeight);
    EXPECT_DOUBLE_EQ(field.x(), c.fieldX);
    EXPECT_DOUBLE_EQ(field.y(), c.fieldY);
    EXPECT_DOUBLE_EQ(field.contentsHeight(), c.contentsHeight);
    EXPECT_TRUE(field.isScrollLocked()) << "a review scrolls in its own areas";
    if (auto knob = field.verticalKnob()) {
      EXPECT_FALSE(knob->visible());
    }
  }
  EXPECT_EQ(board->scoreText()->text(), " ");
  EXPECT_TRUE(codes.empty());
}

// Walks parts 1, 2, 3, 1, 2. A "make" entry appears on the first visit to a type and not on the
// second, while "fill" appears on each visit.
TEST_F(ResultBoardTest, SwitchingPausesThePracticeReviewItLeavesEndsEveryVoiceAndKeepsTheReviews) {
  lesson(kThreeKinds);
  board->updateUI("Read aloud");
  takeLog();
  choosePart(2);
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"make:3", "fill:emphasis", "record:2"}));
  std::vector<bool> ended;
  SoundManager::playSpeech("model", [&](bool stopped) { ended.push_back(stopped); });
  // The sound was made with length 2, so at 0.5 it is still playing and it is the switch of part
  // that ends it.
  run(0.5);
  choosePart(3);
  EXPECT_EQ(ended, std::vector<bool>{true}) << "the voice ends as stopped, so its button turns back";
  // The review being left is paused before the next one is made. Going back to part 1 later adds
  // no "make:1".
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"pause:3", "make:4", "fill:pronunciation", "record:3"}));
  choosePart(1);
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"pause:4", "fill:check-up"}));
  choosePart(2);
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"fill:emphasis", "record:2"}))
      << "the construction review is not paused; the emphasis review is kept and filled again";
  EXPECT_EQ(board->review(2)->view()->parent(), board->resultScrollField()->content().get());
  board->dispose();
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"dispose:1", "dispose:3", "dispose:4"}));
  // Leaves TearDown no board to dispose a second time.
  board.reset();
}

TEST_F(ResultBoardTest, APartItCannotReviewShowsTheMissingDataCode) {
  // Each case breaks one condition: a check-up numbered 2 for construction part 1, a missing
  // record for each of two types, display numbers queued as 2 then 1, and part 2 asked of a lesson
  // with one part.
  struct Case {
    const char* name;
    const char* parts;
    bool store;
    int part;
  } cases[] = {
      {"construction without a check-up of its number",
       R"([{"displayNum": 1, "partType": 1}, {"displayNum": 2, "partType": 2}, {"displayNum": 2, "partType": 3}])",
       true, 1},
      {"emphasis without a record", R"([{"displayNum": 1, "partType": 3}])", false, 1},
      {"pronunciation without a record", R"([{"displayNum": 1, "partType": 4}])", false, 1},
      {"display numbers not in queue order", R"([{"displayNum": 2, "partType": 3}, {"displayNum": 1, "partType": 4}])",
       true, 1},
      {"a number outside the strip", R"([{"displayNum": 1, "partType": 3}])", true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    codes.clear();
    lesson(c.parts, c.store);
    // Counted before the request, so that a view placed in spite of the missing data would show as
    // a difference.
    const int contentsBefore = board->resultScrollField()->content()->numChildren();
    board->onPushQuestionNumButton(c.part);
    EXPECT_EQ(codes, std::vector<std::string>{kMissing});
    EXPECT_EQ(board->resultScrollField()->content()->numChildren(), contentsBefore);
    // Making a review is allowed here, filling it is not. Entries left from disposing the previous
    // case's board do no harm, as the check looks at "fill:" lines alone.
    for (const auto& line : takeLog()) EXPECT_EQ(line.rfind("fill:", 0), std::string::npos) << line;
    // The next case overwrites board, and TearDown would dispose just the last one.
    board->dispose();
    board.reset();
  }
}

TEST_F(ResultBoardTest, TheQuitQuestionHoldsSpeechAndTheReviewUntilContinueAndQuitSendsCallClose) {
  lesson(kThreeKinds);
  board->updateUI("Read aloud");
  choosePart(2);
  takeLog();
  std::vector<bool> ended;
  SoundManager::playSpeech("model", [&](bool stopped) { ended.push_back(stopped); });
  tapOn(*board->closeButton());
  ASSERT_TRUE(board->pauseDialog());
  EXPECT_TRUE(board->isPaused());
  EXPECT_EQ(takeLog(), std::vector<std::string>{"pause:3"});
  // Longer than the sound's length of 2, so without the hold it would have ended by now.
  run(3);
  EXPECT_TRUE(ended.empty()) << "held";
  // Button 1 continues and button 0, used further down, quits.
  board->pauseDialog()->buttons()[1]->dispatchEventWith("triggered", true);
  EXPECT_FALSE(board->isPaused());
  run(3);
  EXPECT_EQ(ended, std::vector<bool>{false}) << "released and played to its end";

  board->pause();
  EXPECT_TRUE(board->isPaused());
  EXPECT_EQ(takeLog(), std::vector<std::string>{"pause:3"});
  board->resume();
  EXPECT_FALSE(board->isPaused());
  EXPECT_TRUE(takeLog().empty()) << "the review's own resume is not called";

  board->closeButton()->dispatchEventWith("triggered", true);
  ASSERT_TRUE(board->pauseDialog());
  board->pauseDialog()->buttons()[0]->dispatchEventWith("triggered", true);
  EXPECT_EQ(sent, std::vector<std::string>{"callClose"});
  EXPECT_FALSE(board->closeButton()->isActive());
  EXPECT_FALSE(board->helpButton()->isActive());
}
