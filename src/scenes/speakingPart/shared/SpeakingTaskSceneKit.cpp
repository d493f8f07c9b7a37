/*
 * Gives the speaking-task screens static building blocks; the only state they write outside their
 * arguments is the shared micEnable flag, set by checkMicrophone. The plan functions here return
 * plain Value data, single entries or lists of entries, and planOf joins such lists into one plan.
 * Text takes two steps: label makes the field, then placeText measures the finished text and moves
 * the field, so the text has to be set before it is placed. fade and fillView look up the running
 * engine or view at each call and have a fallback for when there is none.
 */
#include "scenes/speakingPart/shared/SpeakingTaskSceneKit.h"

#include <utility>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "dialog/HelpDialog.h"
#include "platform/display/Engine.h"
#include "platform/display/animation/Tween.h"
#include "scenes/speakingPart/shared/ScenePronounceQuestionTimerTypeBaseDisplay.h"
#include "speech/SpeakingJudgeAgent.h"
#include "speech/SpeakingJudgeUtil.h"

namespace lexoria {

using platform::Value;

namespace {
constexpr const char* kMicrophoneOk = "Microphone ok.";
bool& micEnable() { return ScenePronounceQuestionTimerTypeBaseDisplay::micEnable; }
}  // namespace

Value SpeakingTaskSceneKit::displayAssetsList(const std::vector<std::string>& media, const LessonID& lessonId) {
  Value resources = Value::array();
  for (const auto& r : media) resources.push(Value(r));
  Value help = HelpDialog::getDisplayHelpAssetsList(HelpDialog::typeFromLessonID(lessonId));
  // A lesson type whose help list is not an array adds nothing, and the media list goes out alone.
  if (help.isArray())
    for (const auto& r : help.arr()) resources.push(r);
  return Value::array({Value::object({{"scaleFactor", 1}, {"resources", resources}})});
}

std::uint32_t SpeakingTaskSceneKit::parameter(const Value& params, const char* key) {
  const Value& v = params[key];
  // A missing or non-numeric entry becomes 0. The test below also turns negative numbers into 0
  // before the unsigned cast, and the cast drops fractions: 2.9 gives 2, 0.5 gives 0.
  const double n = v.isNumber() ? v.toNumber() : 0;
  return n > 0 ? static_cast<std::uint32_t>(n) : 0u;
}

void SpeakingTaskSceneKit::checkMicrophone(const Visit& visit, std::weak_ptr<const void> owner,
                                           std::function<void()> refused, std::function<void()> retry,
                                           std::function<void()> home) {
  auto answer = [refused = std::move(refused), retry = std::move(retry),
                 home = std::move(home)](const std::string& reason) {
    // Any other text counts as a refusal: refused runs before the dialog opens, and micEnable
    // stays as it was until one of the dialog's buttons is pressed.
    if (reason == kMicrophoneOk) {
      micEnable() = true;
      return;
    }
    if (refused) refused();
    SpeakingJudgeUtil::showMicrophoneNotAvailableDialog(
        reason,
        [retry] {
          // Set before retry runs, so that whatever the scene starts on entering again already
          // finds the flag on.
          micEnable() = true;
          if (retry) retry();
        },
        [home] {
          micEnable() = true;
          if (home) home();
        });
  };
  SpeakingJudgeAgent::getMicrophoneStatus(visit.guard(std::move(answer), std::move(owner)));
}

platform::TextFieldPtr SpeakingTaskSceneKit::label(const std::string& text, double size, std::uint32_t color, Box box,
                                                   bool touchable) {
  return UIFactory::label(text,
                          {.style = &TypeWriter::STYLE_PRONOUNCIATION_TEACHING_REGULAR,
                           .size = size,
                           .color = color,
                           .hAlign = "left",
                           .vAlign = "top",
                           .touchable = touchable},
                          box, Fit::Shrink);
}

void SpeakingTaskSceneKit::placeText(platform::TextField& label, const Placement& at) {
  const platform::Rectangle text = label.textBounds();
  const int a = static_cast<int>(at.anchor);
  // The anchor's number is read as a cell of a three-by-three grid, row by row: 5 gives fx 1 and
  // fy 0.5, the right edge at half height. Renumbering the enum would shift every label placed
  // here.
  const double fx = (a % 3) * 0.5, fy = (a / 3) * 0.5;
  // The text starts at text.x inside its label, so that offset is taken off too. With at.x 500,
  // text.x 4, width 100 and fx 0.5 the label goes to 446 and its text spans 450 to 550.
  label.setPosition(at.x - text.x - text.width * fx, at.y - text.y - text.height * fy);
}

namespace {
// The part strip at the top left, over the header band.
constexpr struct {
  Placement at{0, 40};
  double limitWidth = 294;
} STRIP;
}  // namespace

std::shared_ptr<PronounceQuestionNumber> SpeakingTaskSceneKit::partStrip(int parts, int nowPart) {
  if (parts <= 0) return nullptr;
  auto strip = platform::make<PronounceQuestionNumber>();
  strip->questionLength(parts, "progress_off", "progress_on", STRIP.limitWidth, false, nowPart);
  place(*strip, STRIP.at);
  return strip;
}

void SpeakingTaskSceneKit::closeQuitQuestion(std::shared_ptr<PauseModalDialog>& dialog, bool dismiss) {
  // The pointer is the caller's own and is emptied below, so a second call finds no dialog and
  // only sounds the tap.
  if (dismiss && dialog) dialog->dismiss();
  dialog.reset();
  UIFactory::tapSound();
}

namespace {
// Where the question displays put what they share.
constexpr struct {
  double closeX = 2060, helpX = 1922, buttonsY = 10;
  double textSize = 46;
} PLAN;
}  // namespace

Value SpeakingTaskSceneKit::planImage(const char* id, const char* name, double x, double y) {
  Value e{{"name", name}, {"x", x}, {"y", y}};
  if (id) e.set("id", id);
  return e;
}

Value SpeakingTaskSceneKit::planTitleText(const char* id) {
  return Value::array({Value{{"id", id}, {"text", " "}, {"baseStyle", TypeWriter::STYLE_PRONOUNCIATION_TEACHING_REGULAR},
                             {"fontSize", PLAN.textSize}, {"color", 0xFFFFFF}}});
}

Value SpeakingTaskSceneKit::planMessageText(const char* id, double x, double y) {
  Value style{{"hAlign", "left"}, {"vAlign", "top"}};
  return Value::array({Value{{"id", id}, {"text", " "}, {"baseStyle", TypeWriter::STYLE_PRONOUNCIATION_TEACHING_REGULAR},
                             {"style", style}, {"fontSize", PLAN.textSize}, {"x", x}, {"y", y}}});
}

Value SpeakingTaskSceneKit::planCloseAndHelp(const char* closeName, Value onClose, const char* helpName, Value onHelp) {
  return Value::array({
      Value{{"id", "btnClose"}, {"name", closeName}, {"button", std::move(onClose)}, {"x", PLAN.closeX},
            {"y", PLAN.buttonsY}},
      Value{{"id", "btnHelp"}, {"name", helpName}, {"button", std::move(onHelp)}, {"x", PLAN.helpX},
            {"y", PLAN.buttonsY}},
  });
}

Value SpeakingTaskSceneKit::planOf(std::initializer_list<Value> lists) {
  Value plan = Value::array();
  // Entries keep the order of the lists. A value that is not an array is passed over, so a caller
  // may hand in an empty Value for a group it does not have.
  for (const Value& list : lists)
    if (list.isArray())
      for (const Value& entry : list.arr()) plan.push(entry);
  return plan;
}

void SpeakingTaskSceneKit::fillView(platform::DisplayObject& background) {
  const auto& view = ApplicationView::view();
  background.setPosition(view ? view->fullLeft() : 0, view ? view->fullTop() : 0);
  background.setWidth(view ? view->fullWidth() : ApplicationView::kLogicalWidth);
  background.setHeight(view ? view->fullHeight() : ApplicationView::kLogicalHeight);
}

void SpeakingTaskSceneKit::contentsAllDispose(platform::DisplayObjectContainer* container) {
  if (!container) return;
  // The range 0 to -1 covers all the children, which are disposed; the container itself is only
  // detached below and stays usable for its holder.
  container->removeChildren(0, -1, true);
  container->removeFromParent(false);
}

void SpeakingTaskSceneKit::fade(const platform::DisplayObjectPtr& target, double alpha, double seconds,
                                std::function<void()> done) {
  auto* engine = platform::Engine::current();
  auto global = engine ? engine->jugglerPtr() : nullptr;
  // done still runs when nothing can be animated, so a sequence waiting on the fade goes on
  // instead of stalling.
  if (!global || !target) {
    if (target) target->setAlpha(alpha);
    if (done) done();
    return;
  }
  // A fade still running on this target would keep writing its own alpha against the new one.
  global->removeTweens(target.get());
  auto tween = platform::make<platform::Tween>(target, seconds);
  tween->fadeTo(alpha);
  if (done) tween->setOnComplete(std::move(done));
  global->add(tween);
}

}  // namespace lexoria
