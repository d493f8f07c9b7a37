/*
 * Shows one review at a time in the result field, chosen by part number. A press pauses the review
 * on show, ends its sound, takes its view off the field, then finds or makes the new part's
 * review, fills it and places it. Reviews are made on demand and kept in _reviews at part number
 * minus one, behind a common wrapper that hides their different display classes. _currentNumber
 * must be set before filling, because the stored record is looked up by it. A part that cannot be
 * filled ends in the error dialog and is not placed.
 */
#include "scenes/speakingPart/readAloud/ReadAloudResultDisplay.h"

#include <algorithm>
#include <utility>

#include "content/sound/PronounceSoundManager.h"
#include "content/sound/SoundManager.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerReadAloud.h"
#include "lesson/speakingShared/SpeakingErrorDialog.h"
#include "scenes/speakingPart/readAloud/ReadAloudConstructionCheckResultDisplayParts.h"
#include "scenes/speakingPart/readAloud/ReadAloudEmphasisResultDisplayParts.h"
#include "scenes/speakingPart/readAloud/ReadAloudPronunciationResultDisplayParts.h"
#include "scenes/speakingPart/shared/SpeakingTaskSceneKit.h"
#include "speech/ReadAloudErrorCode.h"

namespace lexoria {

using platform::Value;
using Board = ReadAloudResultDisplay;

namespace {
// Values of a part's partType field; makeReview returns no review for other numbers.
constexpr int kConstruction = 1, kEmphasis = 3, kPronunciation = 4;
// The middles of the result field: the pronunciation rows' (from the left edge) and the
// other reviews'.
constexpr struct {
  // x is the field's left edge but y its middle: with a height of 820 the field's top stands at
  // 820 - 410 = 410.
  Placement rowsField{0, 820, Anchor::Left};
  Placement reviewField{1144, 841, Anchor::Centre};
} AT;

// A missing or non-numeric field reads as 0, which matches none of the part types above.
int numberOf(const Value& part, const char* key) {
  const Value& v = part[key];
  return v.isNumber() ? static_cast<int>(v.toNumber()) : 0;
}

// A null player counts as no parts, so the constructor can run without one.
int partCount(const std::shared_ptr<LessonDataPlayerReadAloud>& player) {
  return player ? static_cast<int>(player->stockLessonQueueData().size()) : 0;
}

void missingData() {
  SpeakingErrorDialog::open(ReadAloudErrorCode::getErroeCode(ReadAloudErrorCode::READ_ALOUD_RESULT_DISPLAY_DATA_NULL));
}

// The review's width as the board's frame shows it: its own width, or more where its children,
// the knobs of its scroll areas included, reach further right of the part the frame shows.
double reviewWidth(const platform::DisplayObject& view, double hiddenLeft) {
  // The right edge is measured in the view's own coordinates, so the view's present position does
  // not matter.
  double right = 0;
  auto extend = [&](const platform::DisplayObject& o) {
    if (!o.visible()) return;
    const auto b = o.getBounds(&view);
    if (b.x + b.width > right) right = b.x + b.width;
  };
  if (const auto* box = dynamic_cast<const platform::DisplayObjectContainer*>(&view)) {
    for (const auto& child : box->children()) {
      // A hidden child is skipped together with its scroll knobs, so it cannot widen the frame.
      if (!child || !child->visible()) continue;
      extend(*child);
      if (const auto* field = dynamic_cast<const ScrollField*>(child.get()))
        for (const auto& knob : {field->verticalKnob(), field->verticalTrack()})
          if (knob) extend(*knob);
    }
  }
  // With a view 1800 wide, 162 hidden on the left and a child reaching to 2100, the frame becomes
  // max(1800, 1938) = 1938.
  return std::max(view.width(), right - hiddenLeft);
}

// The construction review shows its check-up part alone.
void showRecord(ReadAloudConstructionCheckResultDisplayParts&, const ReadAloudResultModel&) {}
void showRecord(ReadAloudEmphasisResultDisplayParts& review, const ReadAloudResultModel& record) {
  review.setResultModel(record.emphasisModel());
}
void showRecord(ReadAloudPronunciationResultDisplayParts& review, const ReadAloudResultModel& record) {
  review.setResultModel(record.pronunciationModelList());
}

// A review piece as the board drives it.
template <class R>
class ReviewOf final : public Board::Review {
public:
  explicit ReviewOf(std::shared_ptr<R> display) : display_(std::move(display)) {}
  platform::DisplayObjectPtr view() const override { return display_; }
  void updateUI(Value& part) override { display_->updateUI(part, ""); }
  // The overload is picked at compile time from R, so a new review class needs its own showRecord.
  void setResultModel(const ReadAloudResultModel& record) override { showRecord(*display_, record); }
  void pause() override { display_->pause(); }
  void dispose() override { display_->dispose(); }

private:
  std::shared_ptr<R> display_;
};

template <class R, class... A>
std::unique_ptr<Board::Review> reviewOf(A&&... args) {
  return std::make_unique<ReviewOf<R>>(ReadAloudConstructionDisplay::create<R>(std::forward<A>(args)...));
}
}  // namespace

// The base is initialised before _player, so partCount still reads the parameter before it is
// moved from.
Board::ReadAloudResultDisplay(PausableJugglerPtr scheduler, Callback callback,
                              std::shared_ptr<LessonDataPlayerReadAloud> player)
    : ScenePronounceResultDisplay(std::move(scheduler), std::move(callback), partCount(player)),
      _player(std::move(player)) {
  // One empty slot per part, filled when that part is first shown.
  _reviews.resize(static_cast<std::size_t>(partCount(_player)));
}

Board::~ReadAloudResultDisplay() = default;

// Keeps the order of the remaining entries: a, b, c without b gives a, c. The source list is not
// changed.
Value Board::planWithout(const Value& entries, std::initializer_list<std::string_view> ids) {
  Value kept = Value::array();
  for (const Value& entry : entries.arr())
    if (std::find(ids.begin(), ids.end(), std::string_view(entry["id"].asString())) == ids.end()) kept.push(entry);
  return kept;
}

int Board::partTypeOf(const Value& part) { return numberOf(part, "partType"); }

// Number 0, the state before the first showing, gives null. Testing k < 1 first keeps a negative
// number from turning into a huge index in the cast.
Board::Review* Board::review(int k) const {
  if (k < 1 || static_cast<std::size_t>(k) > _reviews.size()) return nullptr;
  return _reviews[static_cast<std::size_t>(k) - 1].get();
}

Board::Callback Board::reviewCallback() {
  return guard([this](const std::string& request) {
    resultDisplayCallBack(request);
  });
}

std::unique_ptr<Board::Review> Board::makeReview(int partType) {
  switch (partType) {
    case kConstruction: return reviewOf<ReadAloudConstructionCheckResultDisplayParts>(_juggler, reviewCallback(), _player);
    case kEmphasis: return reviewOf<ReadAloudEmphasisResultDisplayParts>(_juggler, reviewCallback(), _player);
    case kPronunciation:
      return reviewOf<ReadAloudPronunciationResultDisplayParts>(
          _juggler, reviewCallback(), _player, SpeakingTaskSceneKit::sharedAs<platform::DisplayObjectContainer>(*this));
    default: return nullptr;
  }
}

// The empty list is static because a reference to it is returned.
const std::vector<Value*>& Board::parts() const {
  static const std::vector<Value*> none;
  return _player ? _player->stockLessonQueueData() : none;
}

void Board::updateUI(const std::string& title) {
  ScenePronounceResultDisplay::updateUI(title);
  if (!_titleText) return;
  if (partStrip() && partStrip()->count() > 0) partStrip()->setBox(1);
  // Part 1 opens without a press, through the same path as a button.
  onPushQuestionNumButton(1);
}

// The old review must be dealt with before _currentNumber changes, since that number is the only
// way to find it.
void Board::onPushQuestionNumButton(int partNumber) {
  const auto& parts = this->parts();
  if (Review* shown = review(_currentNumber)) {
    const int shownType = partTypeOf(*parts[static_cast<std::size_t>(_currentNumber) - 1]);
    // The construction review is not paused on a switch; the other two types are.
    if (shownType == kEmphasis || shownType == kPronunciation) shown->pause();
  }
  // Every voice the review held or played ends, and its buttons turn back to play.
  SoundManager::stopSpeech();
  SoundManager::resetSpeeches();
  _currentNumber = partNumber;
  if (partNumber < 1 || static_cast<std::size_t>(partNumber) > parts.size() ||
      !parts[static_cast<std::size_t>(partNumber) - 1]) {
    missingData();
    return;
  }
  const auto index = static_cast<std::size_t>(partNumber) - 1;
  Value& part = *parts[index];
  const int type = partTypeOf(part);
  // A kept review is reused, so practice in it survives. A type without a review leaves the slot
  // empty and is asked for again at the next press.
  if (!_reviews[index]) _reviews[index] = makeReview(type);
  if (_resultScrollField) {
    // The field's own background stays; only the reviews come off.
    bool had = false;
    // Looks through all reviews rather than the former number's, and takes off whichever view
    // really hangs in the field.
    for (const auto& r : _reviews) {
      auto view = r ? r->view() : nullptr;
      if (view && view->parent() == _resultScrollField->content().get()) {
        // The view must stay usable, because its review is shown again when the part is chosen
        // again.
        view->removeFromParent(false);
        had = true;
      }
    }
    if (had) {
      // Lifts the lock set in place, then returns to the origin, so the next review does not start
      // at the old scroll offset.
      _resultScrollField->scrollUnlock();
      _resultScrollField->setScrollX(0);
      _resultScrollField->setScrollY(0);
    }
  }
  Review* chosen = _reviews[index].get();
  if (!chosen) {
    missingData();
    return;
  }
  if (!fill(type, part, *chosen)) return;
  place(type, *chosen);
}

bool Board::fill(int partType, Value& part, Review& review) {
  if (partType == kConstruction) {
    const int displayNum = numberOf(part, "displayNum");
    // The first check-up with the part's displayNum is used: a queued part with displayNum 2 gets
    // the check-up numbered 2. No stored record is read for this type.
    for (Value* checkUp : _player->constructionCheckUpData()) {
      if (checkUp && numberOf(*checkUp, "displayNum") == displayNum) {
        review.updateUI(*checkUp);
        return true;
      }
    }
    missingData();
    return false;
  }
  // Parts are addressed by position: button k finds the record of display number k. A record
  // of another kind means the display numbers do not run 1, 2, 3 ... in queue order.
  auto record = _player->getPartResultModel(_currentNumber);
  if (!record || record->partType() != partType) {
    missingData();
    return false;
  }
  // The order matters: the pronunciation review saves its rows' state before updateUI rebuilds
  // them, and setResultModel then writes into the new rows.
  review.updateUI(part);
  review.setResultModel(*record);
  return true;
}

void Board::place(int partType, Review& review) {
  auto view = review.view();
  if (!_resultScrollField || !view) return;
  auto& field = *_resultScrollField;
  if (partType == kPronunciation) {
    constexpr double top = 175, width = 2208, height = 820;
    // Moves the view up inside the field, so that its first 175 points are cut off.
    view->setPosition(0, -top);
    field.setWidth(width);
    field.setHeight(height);
    // Rows are as wide as the view and start at its left edge: the frame stands on the whole
    // width, or the model-voice buttons at the rows' left end would be cut off.
    field.setPosition(AT.rowsField.x, AT.rowsField.y - height / 2);
    field.setContentsWidth(width);
    // The hidden top is not scrollable content: a view 1200 high leaves 1025 to scroll.
    field.setContentsHeight(view->height() - top);
  } else {
    // The field clips the review's top: it shows the review from 430 points down.
    constexpr double left = 162, top = 430, height = 800;
    view->setPosition(-left, -top);
    const double width = reviewWidth(*view, left);
    field.setWidth(width);
    field.setHeight(height);
    // Turns the middle into a top left corner: a width of 1800 gives x = 1144 - 900 = 244, and y
    // is 841 - 400 = 441.
    field.setPosition(AT.reviewField.x - width / 2, AT.reviewField.y - height / 2);
    field.setContentsWidth(width);
    // A construction review takes off 400 instead of 430, so its content is 30 points longer.
    field.setContentsHeight(view->height() - (partType == kConstruction ? 400 : top));
  }
  field.scrollLock();
  field.setKnobVisible(false);
  field.content()->addChild(view);
}

// Unlike a switch between parts, this pauses the shown review whatever its type.
void Board::pause() {
  _isPaused = true;
  PronounceSoundManager::pauseSpeech();
  if (Review* shown = review(_currentNumber)) shown->pause();
}

// Brings back the speech and clears the flag; the shown review itself gets no call.
void Board::resume() {
  PronounceSoundManager::resumeSpeech();
  _isPaused = false;
}

// Reviews go before the base's own parts, and the emptied slots make review() return null
// afterwards.
void Board::dispose() {
  for (auto& r : _reviews) {
    if (r) r->dispose();
    r.reset();
  }
  ScenePronounceResultDisplay::dispose();
}

}  // namespace lexoria
