/*
 * Builds the result board in two stages and then relays presses. The plan lists are joined into
 * one plan, a stage carpenter makes the objects from it, and the set-up methods fetch them by id,
 * cast them and place them; the heading, score and part strip are made directly afterwards. A
 * fetched object may be null, so later methods test it before use. The close and help buttons each
 * open a dialog and set the shared pause flag, which is cleared when the dialog goes away.
 * Requests to the owner leave through the one callback given at construction.
 */
#include "scenes/speakingPart/results/ScenePronounceResultDisplay.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "WyPlatform/stage/UIFactory.h"
#include "lesson/ReadableInk.h"
#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/text/TypeWriter.h"
#include "dialog/HelpDialog.h"
#include "dialog/PronounceHelpDialog.h"
#include "lesson/LessonID.h"
#include "lesson/speakingShared/SpeakingErrorDialog.h"
#include "platform/core/Trace.h"
#include "scenes/speakingPart/shared/SpeakingTaskSceneKit.h"
#include "speech/ReadAloudErrorCode.h"

namespace lexoria {

using platform::Value;
using Board = ScenePronounceResultDisplay;

namespace {
// The total stands on the header band, white like the title (the light blue did not read there).
constexpr std::uint32_t kScoreColor = ink::kWhite;
constexpr double kScrollWidth = 1880, kScrollHeight = 800;
// The heading's left edge also limits how far right the title may reach, so moving the heading
// moves the title's limit with it.
constexpr double kHeadingX = 1390, kTitleGap = 60;
// The board's numbers besides its header band's: the part strip under the header, the total's
// heading, the second background part, the scroll field and the title.
constexpr struct {
  Placement strip{162, 276};
  double stripLimitWidth = 1880;
  Placement heading{kHeadingX, 62, Anchor::Left};
  double secondPartX = 347;
  double scrollCentreX = 1104, scrollCentreY = 820;
  double titleY = 35;
} AT;
}  // namespace

Board::ScenePronounceResultDisplay(PausableJugglerPtr scheduler, Callback callback, int partCount)
    : _callBack(std::move(callback)), _juggler(std::move(scheduler)), partCount_(partCount) {}

Board::~ScenePronounceResultDisplay() = default;

// The stage comes first because the later steps add their children after it. The score field must
// exist before updateScore, which returns early without one.
void Board::init() {
  setStage();
  scoreTitleText();
  _scoreText = TypeWriter::textField(" ", TypeWriter::STYLE_PRONOUNCIATION_TEACHING_REGULAR,
                                     Value{{"size", 90}, {"color", kScoreColor}});
  _scoreText->setTouchable(false);
  addChild(_scoreText);
  // With erase set the 0 is not shown: heading and score both become a single space until a later
  // call passes a real score.
  updateScore(0, true);
  partStrip_ = platform::make<PronounceQuestionNumber>();
  // A press on the strip ends in onPushQuestionNumButton, which does nothing in this class; a
  // subclass overrides it to show the chosen part.
  partStrip_->questionLength(
      partCount_, "progress_btn_off_n236", "progress_btn_on_n236", AT.stripLimitWidth, true, 1,
      guard([this](int n) {
        onPushQuestionNumButton(n);
      }),
      370, 0xFFFFFF, 0xFFFF00, 60);
  place(*partStrip_, AT.strip);
  addChild(partStrip_);
}

void Board::send(const std::string& type) {
  // An empty callback is allowed, and dispose() empties it, so a request sent after that goes
  // nowhere.
  if (_callBack) _callBack(type);
}

// --- Stage ------------------------------------------------------------------------------------

Value Board::bgImageList() {
  return Value::array({Value{{"id", "bgParts1"}, {"name", "bg-1_n236"}, {"x", 0}, {"y", 0}},
                       Value{{"id", "bgParts2"}, {"name", "bg-2_n236"}, {"x", 0}, {"y", 0}}});
}

Value Board::lessonNameTextAreaList() {
  return Value::array({Value{{"id", "pronounceTitleText"}, {"text", " "},
                             {"baseStyle", TypeWriter::STYLE_PRONOUNCIATION_TEACHING_REGULAR}, {"fontSize", 46},
                             {"color", 0xFFFFFF}}});
}

Value Board::commonButtonImageList() {
  // The hook is a pointer to a virtual member, so a press reaches a subclass's override even
  // though the plan names the base method.
  auto press = [this](void (Board::*hook)()) { return SpeakingTaskSceneKit::planButton(UIFactory::tapped(bind(hook))); };
  return Value::array({Value{{"id", "btnClose"}, {"name", "btn_close_n236"}, {"button", press(&Board::onPushCloseButton)}},
                       Value{{"id", "btnHelp"}, {"name", "btn_help_n236"}, {"button", press(&Board::onPushHelpButton)}}});
}

Value Board::scrollAreaList() {
  // The creator captures its own copy of the juggler instead of the board, so it does not depend
  // on the board's lifetime.
  PausableJugglerPtr juggler = _juggler;
  // The position is the top left corner worked back from the centre: x is 1104 - 1880 / 2 = 164
  // and y is 820 - 800 / 2 = 420.
  return Value::array({Value{{"id", "resultScrollField"},
                             {"touchable", true},
                             {"x", AT.scrollCentreX - kScrollWidth / 2},
                             {"y", AT.scrollCentreY - kScrollHeight / 2},
                             {"creator", Value::function([juggler](const std::vector<Value>&) {
                                auto field = ScrollField::create<ChildScrollField>(
                                    kScrollWidth, kScrollHeight, kScrollWidth, kScrollHeight, 0xFFFFFF, 0, juggler);
                                field->unsetRoundRect();  // transparent on the tinted ground
                                // Handed over as a plain display object; setScrollArea casts it
                                // back to ChildScrollField.
                                return Value::reference(std::static_pointer_cast<platform::DisplayObject>(field));
                              })}}});
}

// Joins the lists in the order backgrounds, buttons, title, scroll field. A list that is not an
// array is skipped, so a subclass can leave out a group by returning an empty Value.
Value Board::getStagePlan() {
  Value plan = Value::array();
  for (const Value& list : {bgImageList(), commonButtonImageList(), lessonNameTextAreaList(), scrollAreaList()})
    if (list.isArray())
      for (const Value& entry : list.arr()) plan.push(entry);
  return plan;
}

void Board::setStage() {
  _stageCarpenter = std::make_unique<ResourcesSplitStageCarpenter>(getStagePlan());
  _stageCarpenter->create(SpeakingTaskSceneKit::sharedAs<platform::DisplayObjectContainer>(*this));
  _stageCarpenter->start();
  // The ids here and in the methods below must match those in the plan. An entry that is absent or
  // of another type gives null, which updateUI reports when the title is needed.
  _titleText = std::dynamic_pointer_cast<platform::TextField>(_stageCarpenter->getById("pronounceTitleText"));
  if (_titleText) _titleText->setTouchable(false);
  setCommonbutton();
  setBackGround();
  setScrollArea();
}

// Fetches and places both buttons on every call, so it serves for the first set-up as well as for
// switching them off when quitting.
void Board::setCommonbutton(bool activate) {
  if (!_stageCarpenter) return;
  _btnClose = std::dynamic_pointer_cast<ActivatableButton>(_stageCarpenter->getById("btnClose"));
  _btnHelp = std::dynamic_pointer_cast<ActivatableButton>(_stageCarpenter->getById("btnHelp"));
  if (_btnClose) place(*_btnClose, BOARD_HEADER.close);
  if (_btnHelp) place(*_btnHelp, BOARD_HEADER.help);
  for (const auto& b : {_btnClose, _btnHelp}) {
    if (!b) continue;
    if (activate) b->activate();
    else b->deactivate();
  }
}

void Board::setBackGround() {
  // The plan puts both background parts at x 0; the second gets its real x here.
  if (auto second = _stageCarpenter ? _stageCarpenter->getById("bgParts2") : nullptr) second->setX(AT.secondPartX);
}

void Board::setScrollArea() {
  _resultScrollField =
      _stageCarpenter ? std::dynamic_pointer_cast<ChildScrollField>(_stageCarpenter->getById("resultScrollField")) : nullptr;
}

void Board::scoreTitleText() {
  scoreHeading_ = TypeWriter::textField("総合得点", TypeWriter::STYLE_BASE, Value{{"color", kScoreColor}});
  scoreHeading_->setTouchable(false);
  place(*scoreHeading_, AT.heading);
  addChild(scoreHeading_);
}

void Board::updateScore(int score, bool erase) {
  // The heading is private to this class, so a subclass that replaces scoreTitleText without
  // calling it leaves the pointer null.
  if (scoreHeading_) scoreHeading_->setText(erase ? " " : "総合得点");
  if (!_scoreText) return;
  _scoreText->setText(erase ? " " : std::to_string(score));
  place(*_scoreText, BOARD_HEADER.score);
}

// --- Public -----------------------------------------------------------------------------------

void Board::updateUI(const std::string& title) {
  // Without a title field the error dialog opens and the pause flag stays as it was.
  if (!_titleText) {
    SpeakingErrorDialog::open(ReadAloudErrorCode::getErroeCode(ReadAloudErrorCode::SCENE_CONSTRUCTION_DISPLAY_UI_NULL));
    return;
  }
  // The text is set before the position because its width decides x. The right edge may not pass
  // 1390 - 60 = 1330, so a title 800 wide starts at 530 or further left.
  _titleText->setText(title);
  // Centred as on the question displays, clear of the score heading.
  _titleText->setPosition(
      std::min(ApplicationView::kLogicalWidth / 2.0 - _titleText->width() / 2, kHeadingX - kTitleGap - _titleText->width()), AT.titleY);
  _isPaused = false;
}

void Board::dispose() {
  if (_pauseDialog) _pauseDialog->dismiss();
  _pauseDialog.reset();
  if (_stageCarpenter) _stageCarpenter->removeRemovePool();
  // Emptied before the children are disposed, so nothing they set off can still send a request to
  // the owner.
  _callBack = {};
  removeChildren(0, -1, true);
  removeFromParent(false);
  Sprite::dispose();
}

// --- Quit and help ------------------------------------------------------------------------------

void Board::onPushCloseButton() {
  // The first callback serves a dialog closed without quitting: it drops the pointer and resumes
  // the board. The second serves the yes.
  _pauseDialog = platform::make<PauseModalDialog>(Value(),
                                                  guard([this] {
                                                    _pauseDialog.reset();
                                                    pauseModalCloseCallBack();
                                                  }),
                                                  bind(&Board::pauseModalDialogYes));
  _pauseDialog->start();
  pause();
}

void Board::pauseModalCloseCallBack() {
  UIFactory::tapSound();
  resume();
}

void Board::pauseModalDialogYes() {
  SpeakingTaskSceneKit::closeQuitQuestion(_pauseDialog, true);
  // Both buttons are switched off before the request goes out, so neither can be pressed while the
  // owner acts on it.
  setCommonbutton(false);
  send(closeRequest());
}

void Board::onPushHelpButton() {
  if (_lessonID.empty()) {
    platform::trace("[ScenePronounceResultDisplay] _lessonIDがnullなので異常値");
    return;
  }
  try {
    auto dialog = HelpDialog::create<PronounceHelpDialog>(HelpDialog::typeFromLessonID(LessonID(_lessonID)));
    dialog->setOnDismissed(guard([this] {
      helpCloseCallBack();
    }));
    dialog->start();
  } catch (const std::exception& e) {
    platform::trace(std::string("[ScenePronounceResultDisplay] help: ") + e.what());
    return;
  }
  // Reached only once the dialog has started. The failure paths return earlier, because without a
  // dialog there would be no dismissal to resume the board.
  pause();
}

void Board::helpCloseCallBack() { resume(); }

void Board::resultDisplayCallBack(const std::string& request) {
  if (!_resultScrollField) return;
  // Compares the text of the request; any other request is ignored.
  if (request == TYPE_CALL_RESULT_SCROLL_LOCK) _resultScrollField->scrollLock();
  else if (request == TYPE_CALL_RESULT_SCROLL_UN_LOCK) _resultScrollField->scrollUnlock();
}

}  // namespace lexoria
