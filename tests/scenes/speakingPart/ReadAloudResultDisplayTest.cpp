// The read-aloud result board: it opens on part 1 without a score, places each kind of review
// where its part says, pauses the practice review it leaves and ends every voice, keeps each
// review for the next showing, reports parts it cannot review, and pauses for its quit question.
// Its reviews: the check-up with only its scope toggle, the emphasis part opening on a stored
// recording, and pronunciation rows restored from their records and then from their own practice.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ReadAloudJudgeFixture.h"
#include "WyPlatform/flow/PausableJuggler.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "content/manager/ResourcesSplitSpriteManager.h"
#include "dialog/ModalDialog.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerReadAloud.h"
#include "platform/data/Json.h"
#include "platform/display/objects/Quad.h"
#include "scenes/speakingPart/readAloud/ReadAloudConstructionCheckResultDisplayParts.h"
#include "scenes/speakingPart/readAloud/ReadAloudEmphasisResultDisplayParts.h"
#include "scenes/speakingPart/readAloud/ReadAloudPronunciationResultDisplayParts.h"
#include "scenes/speakingPart/readAloud/ReadAloudResultDisplay.h"
#include "speech/PronouncingJudgeAgent.h"

using namespace lexoria;
using platform::Value;
using Board = ReadAloudResultDisplay;

namespace {

// Expected whenever the board refuses a part. The test compares the whole list of codes with this
// single entry, so reporting it twice for one part would fail as well.
constexpr const char* kMissing = "QV01E-0006-0001";

// A review that logs what the board asks of it.
class LoggingReview : public Board::Review {
public:
  // Construction itself is logged, so the log shows when the board makes a review as well as when
  // it fills one. The log is held by reference and must outlive the review, because `dispose`
  // still writes to it.
  LoggingReview(int type, std::vector<std::string>& log) : type_(type), log_(log) {
    view_ = platform::make<platform::Sprite>();
    // At 1200 the picture is taller than each contents height expected below (800, 770 and 1025),
    // so a board that measured the view instead of using the part's own figure would fail.
    view_->addChild(platform::make<platform::Quad>(2046, 1200, 0xFFE0E0E0));
    log_.push_back("make:" + std::to_string(type));
  }
  platform::DisplayObjectPtr view() const override { return view_; }
  // The tag is a key that the test lessons put on each part, so the entry tells which part's data
  // arrived. That is how a construction review given its check-up part can be told from one given
  // its own part. Reading through `std::as_const` picks the const lookup, which leaves the part as
  // the board passed it.
  void updateUI(Value& part) override { log_.push_back("fill:" + std::as_const(part)["tag"].asString()); }
  // Logs the part number, while make, pause and dispose log the part type. For the second part of
  // `kThreeKinds`, which has type 3, the lines therefore read "make:3" but "record:2".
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

// Swaps the real reviews for logging ones through `makeReview`, so the board's own order of calls
// can be compared as text. It also makes `onPushQuestionNumButton` public, which lets a test ask
// for a part number that has no box to tap.
class LoggingBoard : public Board {
public:
  using Board::Board;
  using Board::onPushQuestionNumButton;
  // Set after construction, since the inherited constructors know nothing of it. `makeReview`
  // dereferences it unchecked, so it must be set before the board opens its first part.
  std::vector<std::string>* log = nullptr;

protected:
  std::unique_ptr<Review> makeReview(int type) override {
    // Type 2, the check-up, gets no review of its own: its data is shown by the review made for
    // the type 1 part with the same display number.
    if (type != 1 && type != 3 && type != 4) return nullptr;
    return std::make_unique<LoggingReview>(type, *log);
  }
};

// Builds a player from JSON parts, stores a result for each queued part, then makes a board over
// that player. Tests open it with `updateUI`, move with `choosePart` and read the outcome from the
// log, the codes or the real review views.
class ResultBoardTest : public readaloudtest::ReadAloudJudgeTest {
protected:
  using Store = std::function<void(LessonDataPlayerReadAloud&)>;

  void SetUp() override {
    ReadAloudJudgeTest::SetUp();
    addReadAloudPictures();
    for (const char* name : {"bg-1_n236", "bg-2_n236", "btn_close_n236", "btn_help_n236"}) picture(name, 110, 110);
    picture("progress_btn_off_n236", 370, 90);
    picture("progress_btn_on_n236", 370, 90);
    // Two seconds long, so that after `run(0.5)` the voice is still sounding and after `run(3)` it
    // would have finished if nothing held it.
    sound("model", 2);
    SpriteManager::group(readaloudtest::kGroup)->addSound("model", modelVoice(2));
  }
  void TearDown() override {
    // Comes before the base teardown, while the fixture's log and player still exist. A test that
    // disposes the board itself also resets the pointer, which keeps this from disposing it a
    // second time.
    if (board) board->dispose();
    board.reset();
    ReadAloudJudgeTest::TearDown();
  }
  static std::shared_ptr<platform::Sound> modelVoice(double seconds) {
    // The sample count is seconds times the rate, so 0.5 gives half of `kRate` samples. They all
    // have the level 0.2, which makes the sound non-silent without needing a file.
    return platform::Sound::fromSamples(std::vector<float>(static_cast<std::size_t>(seconds * platform::Sound::kRate), 0.2f), 1);
  }
  template <class R>
  std::shared_ptr<R> reviewOf(int k) const {
    // Null has two causes here: the part has no review yet, or its view is of another class than
    // `R`. An `ASSERT_TRUE` on the result therefore checks both that the review was made and that
    // it is of the right kind.
    auto* r = board->review(k);
    return r ? std::dynamic_pointer_cast<R>(r->view()) : nullptr;
  }
  void press(const ReadAloudConstructionDisplay& review, const char* id) {
    auto b = review.button(id);
    // A failed ASSERT leaves only this helper, not the calling test, so the lines after a failed
    // press still run and may report failures that follow from it.
    ASSERT_TRUE(b && b->visible() && b->isActive()) << id;
    tapOn(*b);
  }
  // The visible buttons of the emphasis review's left and middle places and retry, in order.
  static std::string shown(const ReadAloudConstructionDisplay& review) {
    std::string out;
    // The fixed order of the ids makes the result comparable as one string, such as "btnSoundPlay
    // btnRec". A play button shown together with its stop button would add a word and fail the
    // comparison.
    for (const char* id : {"btnSoundPlay", "btnSoundStop", "btnRec", "btnRecStop", "btnPlay", "btnPlayStop", "btnRetry"})
      if (auto b = review.button(id); b && b->visible()) out += (out.empty() ? "" : " ") + std::string(id);
    return out;
  }
  // The record each kind of part stores by default: a check-up flag, no recording, no rows.
  static void storeDefault(LessonDataPlayerReadAloud& p) {
    // The player stores a result for its current part, so the kind of record must follow that
    // part's type. The null recording makes an emphasis review open ready to record, and the empty
    // list is still a record, unlike storing nothing at all.
    switch (p.nowPartType()) {
      case 1: p.setConstructionCheckData(std::make_shared<ReadAloudResultConstructionCheckModel>(false)); break;
      case 3: p.setEmphasisResultData(std::make_shared<ReadAloudResultEmphasisModel>(nullptr)); break;
      default: p.setPronunciationResultData(std::make_shared<ReadAloudResultModel::PronunciationList>());
    }
  }
  // A lesson of the given parts; each queued part in turn stores what `store` gives (nothing
  // without it). The board of `B` is made over it.
  template <class B = Board>
  std::shared_ptr<B> lesson(const std::string& parts, const Store& store = storeDefault) {
    makePlayer(parts);
    for (std::size_t i = 0; i < player->stockLessonQueueData().size(); ++i) {
      // The player already stands on the first part, so `next` is called only from the second on.
      // It has to come before `store`, which writes to whatever part is current.
      if (i > 0) player->next();
      // An empty `Store` tests false and is skipped, which leaves the parts without records. The
      // missing-record cases depend on this.
      if (store) store(*player);
    }
    // Made only after the loop, so the board finds the records already in the player. Messages
    // from the board collect in `sent`.
    auto made = ScenePronounceResultDisplay::create<B>(
        scheduler, [this](const std::string& s) { sent.push_back(s); }, player);
    made->setLessonID(readaloudtest::kId);
    engine.stage().addChild(made);
    board = made;
    return made;
  }
  std::shared_ptr<LoggingBoard> loggingLesson(const std::string& parts, const Store& store = storeDefault) {
    auto made = lesson<LoggingBoard>(parts, store);
    // Early enough only because the board makes its reviews on `updateUI` or a part choice, both
    // of which come after this helper returns.
    made->log = &log;
    return made;
  }
  // Parts count from 1 and boxes from 0, so part 2 is box 1. `at` throws for a number beyond the
  // strip, so that case calls the board's handler directly instead.
  void choosePart(int n) { tapOn(*board->partStrip()->boxes().at(static_cast<std::size_t>(n) - 1)); }
  // Returns the lines and empties the log in one step, so each expectation sees only what happened
  // since the last call.
  std::vector<std::string> takeLog() { return std::exchange(log, {}); }

  // Four entries but three boxes: the construction part and its check-up share display number 1.
  // The later parts therefore have type 3 at number 2 and type 4 at number 3, which keeps part
  // numbers and types from being mixed up unnoticed.
  static constexpr const char* kThreeKinds = R"([
      {"displayNum": 1, "partType": 1, "tag": "construction"},
      {"displayNum": 1, "partType": 2, "tag": "check-up"},
      {"displayNum": 2, "partType": 3, "tag": "emphasis"},
      {"displayNum": 3, "partType": 4, "tag": "pronunciation"}])";

  std::shared_ptr<Board> board;
  // Declared after `board`, so it is destroyed before it. Reviews write here when disposed, which
  // is why `TearDown` disposes the board rather than leaving that to the destructors.
  std::vector<std::string> log;
};

}  // namespace

// Opens the board, then visits parts 2 and 3, comparing the scroll field and the view's place with
// a table row for each part.
TEST_F(ResultBoardTest, OpensOnPartOneWithoutAScoreAndPlacesEachKindOfReviewAsItsPartSays) {
  loggingLesson(kThreeKinds);
  board->updateUI("Read aloud");
  EXPECT_EQ(board->titleText()->text(), "Read aloud");
  EXPECT_FALSE(board->scoreHeading()) << "no score heading is made";
  // Blank text is a single space, not an empty string, and it must still be so after all three
  // parts have been shown.
  EXPECT_EQ(board->scoreText()->text(), " ");
  ASSERT_EQ(board->partStrip()->count(), 3);
  EXPECT_FALSE(board->partStrip()->boxes()[0]->visible()) << "part 1 is the highlighted one";
  EXPECT_EQ(board->currentNumber(), 1);
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"make:1", "fill:check-up"}))
      << "a construction part is reviewed from its check-up part, without its record";
  // Reviews are made on the first visit to their part, so opening part 1 must not build the
  // others.
  EXPECT_FALSE(board->review(2));
  EXPECT_FALSE(board->review(3));

  struct Case {
    int part;
    double viewX, viewY, frameWidth, frameHeight, fieldX, fieldY, contentsHeight;
  } cases[] = {{1, -162, -430, 2046, 800, 1144 - 1023, 441, 800},
               {2, -162, -430, 2046, 800, 1144 - 1023, 441, 770},
               {3, 0, -175, 2208, 820, 0, 410, 1025}};
  const auto& field = *board->resultScrollField();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    // Part 1 is already open from `updateUI`, so only the later parts are chosen by tapping.
    if (c.part > 1) choosePart(c.part);
    ASSERT_TRUE(board->review(c.part));
    auto view = board->review(c.part)->view();
    EXPECT_EQ(view->parent(), field.content().get());
    for (int other = 1; other <= 3; ++other) {
      // A review made earlier still exists but must be off the display tree, otherwise two reviews
      // would lie over each other in the same field.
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
    // The field may have no knob at all; if there is one, it must be hidden because the field is
    // locked.
    if (auto knob = field.verticalKnob()) {
      EXPECT_FALSE(knob->visible());
    }
  }
  EXPECT_EQ(board->scoreText()->text(), " ");
  EXPECT_TRUE(codes.empty());
}

// Walks the parts 1, 2, 3, 1, 2 and reads the log after each step. A first visit shows "make", a
// return only "fill", and leaving type 3 or 4 shows "pause" first.
TEST_F(ResultBoardTest, SwitchingPausesThePracticeReviewItLeavesEndsEveryVoiceAndKeepsTheReviews) {
  loggingLesson(kThreeKinds);
  board->updateUI("Read aloud");
  // Drops the lines from opening part 1, which the previous test already checks.
  takeLog();
  choosePart(2);
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"make:3", "fill:emphasis", "record:2"}));
  std::vector<bool> ended;
  // The callback receives true when the voice is cut off and false when it plays out. After half a
  // second of a two-second voice, the switch to part 3 must give true.
  SoundManager::playSpeech("model", [&](bool stopped) { ended.push_back(stopped); });
  run(0.5);
  choosePart(3);
  EXPECT_EQ(ended, std::vector<bool>{true}) << "the voice ends as stopped, so its button turns back";
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"pause:3", "make:4", "fill:pronunciation", "record:3"}));
  choosePart(1);
  // No "make:1", since the review from the opening is reused, and no "record" line, since a
  // construction review is filled from its check-up part alone.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"pause:4", "fill:check-up"}));
  choosePart(2);
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"fill:emphasis", "record:2"}))
      << "the construction review is not paused; the emphasis review is kept and filled again";
  EXPECT_EQ(board->review(2)->view()->parent(), board->resultScrollField()->content().get());
  board->dispose();
  // Each review that was made is disposed exactly once, in part order, whether or not it is the
  // one on show.
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"dispose:1", "dispose:3", "dispose:4"}));
  board.reset();
}

// Each case asks for a part that must be refused with exactly one code, no view added to the field
// and no review filled.
TEST_F(ResultBoardTest, APartItCannotReviewShowsTheMissingDataCode) {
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
    // The cases share one fixture, so codes left from the case before would break the exact
    // comparison.
    codes.clear();
    auto logging = loggingLesson(c.parts, c.store ? Store(storeDefault) : Store());
    // Counted rather than taken as zero, so the check holds whatever children the scroll contents
    // have of their own.
    const int contentsBefore = board->resultScrollField()->content()->numChildren();
    // Called without `updateUI`, so the only part the board tries to open is the one under test.
    // It also reaches part 2 of the last case, for which the strip has no box.
    logging->onPushQuestionNumButton(c.part);
    EXPECT_EQ(codes, std::vector<std::string>{kMissing});
    EXPECT_EQ(board->resultScrollField()->content()->numChildren(), contentsBefore);
    // `rfind` with position 0 matches only at the start of the line, so this is a prefix test. A
    // "make" line is allowed: the board may have built the review before finding that it cannot
    // fill it.
    for (const auto& line : takeLog()) EXPECT_EQ(line.rfind("fill:", 0), std::string::npos) << line;
    board->dispose();
    board.reset();
  }
}

// Goes through three pauses: the quit question answered with continue, a direct `pause` and
// `resume`, and the question answered with quit.
TEST_F(ResultBoardTest, TheQuitQuestionHoldsSpeechAndTheReviewUntilContinueAndQuitSendsCallClose) {
  loggingLesson(kThreeKinds);
  board->updateUI("Read aloud");
  choosePart(2);
  takeLog();
  std::vector<bool> ended;
  SoundManager::playSpeech("model", [&](bool stopped) { ended.push_back(stopped); });
  tapOn(*board->closeButton());
  ASSERT_TRUE(board->pauseDialog());
  EXPECT_TRUE(board->isPaused());
  EXPECT_EQ(takeLog(), std::vector<std::string>{"pause:3"});
  // Longer than the two-second voice, so without the hold its callback would already have run by
  // now.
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
  // Once the quit message is sent, the close and help buttons must be dead, so that a further tap
  // cannot reopen the question or send a second message.
  EXPECT_FALSE(board->closeButton()->isActive());
  EXPECT_FALSE(board->helpButton()->isActive());
}

// Uses the real construction review. Part and check-up carry different directive texts, so the
// message line tells which of the two was used.
TEST_F(ResultBoardTest, TheConstructionReviewShowsItsCheckUpWithTheScopeToggleAlone) {
  readAloudPicture("plain", 1200, 400, 0xFF40A060);
  readAloudPicture("scope", 1200, 400, 0xFFA06040);
  lesson(R"([{"displayNum": 1, "partType": 1, "directiveText": "Build it.", "part": {"imageFile": "%/images/plain.png"}},
             {"displayNum": 1, "partType": 2, "directiveText": "Look at the parts.",
              "part": {"imageFile": "%/images/plain.png", "scopeImageFile": "%/images/scope.png"}}])");
  board->updateUI("Read aloud");
  auto review = reviewOf<ReadAloudConstructionCheckResultDisplayParts>(1);
  ASSERT_TRUE(review);
  EXPECT_EQ(review->messageText()->text(), "Look at the parts.") << "the check-up part is shown";
  EXPECT_EQ(review->titleText()->text(), " ");
  // These buttons and backgrounds must not exist at all, not merely be hidden, because the board
  // has its own frame and its own close and help buttons.
  for (const char* id : {"btnOk", "btnBack", "btnClose", "btnHelp", "bgBase", "bg2N225"})
    EXPECT_FALSE(review->getById(id)) << id;
  EXPECT_DOUBLE_EQ(review->textScrollField()->frameHeight(), 582);
  EXPECT_TRUE(review->isScopeShown()) << "the scope picture first";
  EXPECT_TRUE(review->questionScopeImage()->visible());
  EXPECT_FALSE(review->questionImage()->visible());
  // `press` also asserts that the button is visible and active, so this pair checks that
  // "btnScopeOff" is usable once "btnScopeDown" has hidden the scope picture.
  press(*review, "btnScopeDown");
  EXPECT_FALSE(review->isScopeShown());
  EXPECT_TRUE(review->questionImage()->visible());
  press(*review, "btnScopeOff");
  EXPECT_TRUE(review->isScopeShown());
  // The single record is the one the fixture stored before the board was made; toggling must not
  // add another.
  EXPECT_EQ(player->readAloudResultModelList().size(), 1u) << "a review stores nothing";
  EXPECT_TRUE(codes.empty());
}

// Two emphasis parts, the first with a stored recording and the second with none, show how leaving
// and returning treats each: the stored one comes back, the other keeps what was practised.
TEST_F(ResultBoardTest, TheEmphasisReviewOpensOnAStoredRecordingAndEndsWhatSoundsWhenLeft) {
  auto stored = modelVoice(1);
  lesson(R"([{"displayNum": 1, "partType": 3, "part": {"soundFile": "%/sounds/model.mp3"}},
             {"displayNum": 2, "partType": 3, "part": {"soundFile": "%/sounds/model.mp3"}}])",
         [&](LessonDataPlayerReadAloud& p) {
           p.setEmphasisResultData(std::make_shared<ReadAloudResultEmphasisModel>(p.nowPartNo() == 1 ? stored : nullptr));
         });
  board->updateUI("Read aloud");
  auto first = reviewOf<ReadAloudEmphasisResultDisplayParts>(1);
  ASSERT_TRUE(first);
  EXPECT_EQ(shown(*first), "btnSoundPlay btnPlay btnRetry") << "a stored recording is ready to play back";
  EXPECT_TRUE(first->button("btnPlay")->isActive());
  EXPECT_TRUE(first->button("btnRetry")->isActive());
  // Compares pointers, so the review must hold the very sound that was stored, not another of the
  // same length.
  EXPECT_EQ(first->recVoice(), stored);
  for (const char* id : {"btnOk", "bgBase", "bgbaseParts"}) EXPECT_FALSE(first->getById(id)) << id;
  // The controls lie whole within the board's frame.
  const auto frame = board->resultScrollField()->getBounds(&engine.stage());
  for (const char* id : {"btnSoundPlay", "btnPlay", "btnRetry"}) {
    const auto b = first->button(id)->getBounds(&engine.stage());
    EXPECT_TRUE(b.x >= frame.x && b.x + b.width <= frame.x + frame.width && b.y >= frame.y &&
                b.y + b.height <= frame.y + frame.height)
        << id;
  }
  EXPECT_FALSE(first->button("btnClose")->isActive());

  choosePart(2);
  auto second = reviewOf<ReadAloudEmphasisResultDisplayParts>(2);
  ASSERT_TRUE(second);
  EXPECT_EQ(shown(*second), "btnSoundPlay btnRec") << "nothing stored: record";

  // The model voice ends when the part is left; back on it, the play button shows.
  press(*second, "btnSoundPlay");
  EXPECT_EQ(shown(*second), "btnSoundStop btnRec");
  run(0.5);
  choosePart(1);
  choosePart(2);
  EXPECT_EQ(shown(*second), "btnSoundPlay btnRec");
  EXPECT_FALSE(second->isModelPlaying());

  // A recording running when the part is left ends and is kept; nothing is stored.
  press(*second, "btnRec");
  run(0.5);
  choosePart(1);
  EXPECT_FALSE(PronouncingJudgeAgent::getMicStatus());
  choosePart(2);
  EXPECT_EQ(shown(*second), "btnSoundPlay btnPlay btnRetry");
  EXPECT_TRUE(second->recVoice());

  // Where a recording was stored, it takes the place of practice at every showing.
  choosePart(1);
  // Retry drops to the record state, as if nothing were stored. Going to part 2 and back must undo
  // that, because each showing fills the review from the record again.
  press(*first, "btnRetry");
  EXPECT_EQ(shown(*first), "btnSoundPlay btnRec");
  choosePart(2);
  choosePart(1);
  EXPECT_EQ(shown(*first), "btnSoundPlay btnPlay btnRetry");
  EXPECT_EQ(first->recVoice(), stored);
  EXPECT_EQ(player->readAloudResultModelList().size(), 2u);
  EXPECT_TRUE(codes.empty());
}

namespace {

using Pronunciation = ReadAloudPronunciationResultDisplayParts;
using Row = ReadAloudPronunciationParts;

// The pronunciation review's rows, judged for real.
class PronunciationReviewTest : public ResultBoardTest {
protected:
  // Part 1: two sentences of a key phrase, an ordinary phrase and a key phrase; part 2: an
  // emphasis part. Part 1 stores `stored`.
  void twoParts(ReadAloudResultModel::PronunciationList stored) {
    // Both questions use this same sentence. The ordinary phrase in the middle matters: it should
    // get no badge, which shows as "-" in `look`.
    const std::string sentence = R"({"phrases": [{"phrase": "I like ", "pointType": 1, "imageFile": "%/images/t.png"},
        {"phrase": "my ", "pointType": 0}, {"phrase": "town.", "pointType": 1, "imageFile": "%/images/t.png"}],
        "soundFile": "%/sounds/s1.mp3", "grammarFile": "s.gramx"})";
    lesson(R"([{"displayNum": 1, "partType": 4, "questions": [{"questionNo": 1, "question": )" + sentence +
               R"(}, {"questionNo": 2, "question": )" + sentence + R"(}]},
               {"displayNum": 2, "partType": 3, "part": {"soundFile": "%/sounds/model.mp3"}}])",
           [&](LessonDataPlayerReadAloud& p) {
             // Each call makes a new list, but the rows in it are the shared records given by the
             // test, so a recording can later be compared by pointer.
             if (p.nowPartType() == 4)
               p.setPronunciationResultData(std::make_shared<ReadAloudResultModel::PronunciationList>(stored));
             else
               storeDefault(p);
           });
    board->updateUI("Read aloud");
  }
  // Dereferences the review unchecked, so part 1 must have been opened first; `twoParts` does that
  // with `updateUI`.
  std::shared_ptr<Row> row(std::size_t i) const { return reviewOf<Pronunciation>(1)->rows().at(i); }
  // Per phrase: "OK", "NG" or "-" (no badge), then whether the recording is ready to play.
  std::string look(std::size_t i) const {
    std::string out;
    // A missing badge and a badge without a button both count as "-". Stored confidences of 0.9,
    // -1 and 0.1 on a recorded row thus read "OK - NG play".
    for (const auto& b : row(i)->badges()) out += !b || !b->button() ? "- " : b->reTryFlg() ? "NG " : "OK ";
    return out + (row(i)->playButton()->visible() ? "play" : row(i)->recButton()->visible() ? "record" : "?");
  }
};

}  // namespace

TEST_F(PronunciationReviewTest, RestoresTheStoredRowsAndKeepsPracticeAcrossSwitchesButNotARunningAttempt) {
  auto voice = modelVoice(0.5);
  // The two rows cover both restored states: the first has a voice and mixed results, the second
  // no voice and -1 for each phrase, which must leave it without badges and ready to record.
  twoParts({std::make_shared<ReadAloudResultPronunciationModel>(voice, std::vector<double>{0.9, -1, 0.1}, false),
            std::make_shared<ReadAloudResultPronunciationModel>(nullptr, std::vector<double>{-1, -1, -1}, true)});
  auto review = reviewOf<Pronunciation>(1);
  ASSERT_TRUE(review);
  ASSERT_EQ(review->rows().size(), 2u);
  EXPECT_EQ(look(0), "OK - NG play");
  EXPECT_EQ(row(0)->recordedVoice(), voice);
  EXPECT_EQ(look(1), "- - - record");
  EXPECT_FALSE(review->okButton());
  EXPECT_FALSE(review->getById("btnClose"));
  EXPECT_DOUBLE_EQ(row(0)->y(), 570);

  // The second sentence is recorded and judged again in the review.
  recognizer->script({testsupport::recognition::ScriptedAnswer::reply(readaloudtest::reply({0.3, 0.9, 0.9}))});
  tapOn(*row(1)->recButton());
  ASSERT_TRUE(row(1)->isAttemptRunning());
  ASSERT_TRUE(until([&] { return !row(1)->isAttemptRunning(); }));
  auto practised = row(1)->recordedVoice();
  ASSERT_TRUE(practised);
  EXPECT_EQ(look(1), "NG - OK play");

  // An attempt running when the part is left is cancelled; the row keeps what it had.
  recognizer->script({testsupport::recognition::ScriptedAnswer::reply(readaloudtest::reply({0.9}))});
  tapOn(*row(0)->playButton());
  // Retry is what brings the record button back on a row that opened with its recording ready to
  // play, so it has to come before the tap on `recButton`.
  tapOn(*row(0)->retryButton());
  tapOn(*row(0)->recButton());
  ASSERT_TRUE(row(0)->isAttemptRunning());
  choosePart(2);
  EXPECT_FALSE(Row::_isRecording);
  // Gives a late answer time to arrive. If the cancelled attempt were still listening, the
  // scripted reply would change the row or store something.
  run(3);
  EXPECT_EQ(player->readAloudResultModelList().size(), 2u) << "a review stores nothing";

  choosePart(1);
  EXPECT_EQ(reviewOf<Pronunciation>(1), review) << "the review is kept";
  EXPECT_EQ(look(1), "NG - OK play") << "practice survives the switch";
  EXPECT_EQ(row(1)->recordedVoice(), practised);
  // Retry switches the row to recording but leaves the old badges, so "OK - NG" here is still the
  // restored result.
  EXPECT_EQ(look(0), "OK - NG record") << "retried, and the cancelled attempt judged nothing";
  EXPECT_FALSE(row(0)->isAttemptRunning());
  EXPECT_TRUE(codes.empty());
}

// One record for two sentences. The first row stays unjudged too, so records are used only when
// their number fits the rows, rather than being paired as far as they reach.
TEST_F(PronunciationReviewTest, AStoredListOfAnotherLengthLeavesTheRowsUnjudged) {
  twoParts({std::make_shared<ReadAloudResultPronunciationModel>(modelVoice(0.5), std::vector<double>{0.9, -1, 0.9},
                                                                false)});
  EXPECT_EQ(look(0), "- - - record");
  EXPECT_EQ(look(1), "- - - record");
  EXPECT_TRUE(codes.empty());
}

// For the screens tour: the board on each kind of part of the sample measures-format lesson,
// with the sample read-aloud art and results as a member would leave them.
TEST_F(PronunciationReviewTest, Screenshots) {
  // The board's own pictures come from the sample atlases too, not from plain stand-ins.
  ResourcesSplitSpriteManager::reset();
  ResourcesSplitSpriteManager::loadAssetCore(speakingtest::kGroup, Value::array(), 1, Value());
  const std::string folder = "contents_SA/201604/rookie/lesson_01/";
  const auto doc = platform::parseJson(speakingtest::readFile(
      std::string(LEXORIA_SOURCE_DIR) + "/resources/Lexoria-QV-resources/contents_root/" + folder + "data.json"));
  ASSERT_TRUE(doc.ok());
  // The parts' own pictures ("%/" is the lesson folder).
  std::vector<std::string> files = {"images/v1/v1_common_0.atf", "images/v1/v1_common_0.xml"};
  for (const Value& part : doc.value["lessonData"]["parts"].arr())
    for (const char* key : {"imageFile", "scopeImageFile"})
      if (const std::string& path = part["part"][key].asString(); path.rfind("%/", 0) == 0)
        files.push_back(folder + path.substr(2));
  ASSERT_TRUE(loadSampleArt(files));
  // Every sentence judged, key phrases alternately OK and NG; the last one never recorded.
  auto judged = [&](const Value& part) {
    auto list = std::make_shared<ReadAloudResultModel::PronunciationList>();
    const auto& questions = part["questions"].arr();
    for (std::size_t q = 0; q < questions.size(); ++q) {
      // False for the last question alone, so a part with a single question would have no recorded
      // row.
      const bool recorded = q + 1 < questions.size();
      std::vector<double> confidences;
      for (const Value& phrase : questions[q]["question"]["phrases"].arr())
        confidences.push_back(!recorded || phrase["pointType"].asNumber() != 1 ? -1
                              : confidences.size() % 2                        ? 0.3
                                                                              : 0.9);
      list->push_back(std::make_shared<ReadAloudResultPronunciationModel>(recorded ? modelVoice(1) : nullptr,
                                                                          confidences, !recorded));
    }
    return list;
  };
  lesson(platform::toJson(doc.value["lessonData"]["parts"]), [&](LessonDataPlayerReadAloud& p) {
    const Value* part = nullptr;
    // Finds the JSON of the part the player stands on by its display number, because `judged`
    // needs the questions and phrases to make a list of matching length.
    for (const Value* queued : p.stockLessonQueueData())
      if (queued->get("displayNum", Value()).asNumber() == p.nowPartNo()) part = queued;
    if (p.nowPartType() == 3)
      p.setEmphasisResultData(std::make_shared<ReadAloudResultEmphasisModel>(modelVoice(1)));
    else if (p.nowPartType() == 4 && part)
      p.setPronunciationResultData(judged(*part));
    else
      storeDefault(p);
  });
  ASSERT_EQ(board->partStrip()->count(), 3);
  board->updateUI(player->lessonName());
  EXPECT_TRUE(screenshot("read_aloud_result_construction"));
  choosePart(2);
  EXPECT_TRUE(screenshot("read_aloud_result_emphasis"));
  choosePart(3);
  EXPECT_TRUE(screenshot("read_aloud_result_pronunciation"));
  EXPECT_TRUE(codes.empty());
}
