/*
 * Lays out a full-screen stop as a plan of entries and lets scene events drive it. Creation builds
 * the plan; the coming entry starts the builder and its clock, reads the parameters and labels the
 * button; the exit events deactivate the buttons and stop the clock. The OK button ends in
 * okPushed(), which opens the page and may close the application. Plan, message, parameters, label
 * and OK action are virtual, so derived screens replace them and keep the same handlers.
 * CREATE_SCENE has to come before WILL_ENTER_SCENE, as the latter's handler needs the builder made
 * there.
 */
#include "shell/SceneForceUpdate.h"
#include "platform/display/text/TextColor.h"

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "config/Preference.h"
#include "platform/core/Trace.h"
#include "platform/display/Engine.h"
#include "shell/ContentsFWWrapper.h"
#include "shell/HardwareInfo.h"
#include "shell/SceneNames.h"

namespace lexoria {

using namespace platform;

// init() runs after construction, when a virtual call reaches the derived class.
std::shared_ptr<SceneForceUpdate> SceneForceUpdate::create() {
  auto s = make<SceneForceUpdate>();
  s->init();
  return s;
}

SceneForceUpdate::SceneForceUpdate() {
  if (const auto& view = ApplicationView::view()) setPosition(view->left(), view->top());
}

std::string SceneForceUpdate::className() const { return SceneNames::FORCE_UPDATE; }

Value SceneForceUpdate::requiredAssetsList() const {
  return Value::array({Value::object(
      {{"resources", Value::array({"images/v1/v1_common_0.atf", "images/v1/v1_common_0.xml"})}, {"scaleFactor", 1}})});
}

namespace {

// The screen's numbers: the white box (centred across), the button's centre line, this stop's
// message and the OK label on the button.
constexpr struct {
  // In a 2208 wide view the box starts at x (2208 - 2000) / 2 = 104 and runs from y 160 to 820,
  // above the button's centre line.
  Box box{2000, 660};
  double boxTop = 160;
  double buttonY = 1038;
  SceneForceUpdate::MessageBox message{250, {1860, 420}, 56};
  double messageLeading = 8;
  double okSize = 66;
  Box okBox{400, 100};
} AT;

}  // namespace

Value SceneForceUpdate::systemPlan(const std::string& messageText, const MessageBox& message,
                                   const std::string& buttonTexture, bool boxTouchable) {
  const auto& view = ApplicationView::view();
  double w = view ? view->width() : 2208, h = view ? view->height() : 1242;
  Array plan;
  plan.push_back(Value::object({{"id", "background"}, {"width", w}, {"height", h}, {"color", BACKGROUND_COLOR},
                                {"touchable", boxTouchable}}));
  plan.push_back(Value::object({{"id", "box"}, {"width", AT.box.width}, {"height", AT.box.height}, {"color", BOX_COLOR},
                                {"x", (w - AT.box.width) / 2}, {"y", AT.boxTop}, {"touchable", boxTouchable}}));
  if (!messageText.empty())
    plan.push_back(Value::object(
        {{"id", "message"},
         {"creator", Value::function([messageText, message](const Array&) {
            // Touchable as it always was: on the see-through form it stops the touches on it.
            auto f = UIFactory::label(messageText,
                                      {.size = message.size, .color = TEXT_COLOR, .bold = false, .hAlign = "center",
                                       .vAlign = "top", .leading = AT.messageLeading, .touchable = true},
                                      message.box, Fit::Clip);
            return Value::reference(std::static_pointer_cast<Object>(f));
          })},
         {"x", (w - message.box.width) / 2},
         {"y", message.top}}));
  // The centred pivot makes x and y the button's middle: 1104 and 1038 in a 2208 wide view.
  plan.push_back(Value::object({{"id", "button"},
                                {"name", buttonTexture},
                                {"button", Value::function(UIFactory::tapped(guard([this](const Array&) {
                                   // Virtual, so the same button runs the OK action of a derived
                                   // screen.
                                   okPushed();
                                   return Value();
                                 })))},
                                {"pivotX", "center"},
                                {"pivotY", "center"},
                                {"x", w / 2},
                                {"y", AT.buttonY}}));
  return Value::array(std::move(plan));
}

Value SceneForceUpdate::plan() {
  return systemPlan(message(), AT.message, "common_button_bg", true);
}

// The button picture is a light green: a dark shade of it reads there (white did not).
const double OK_LABEL_COLOR = static_cast<double>(readableOn(0x6EB060, 0x6EB060, kTextContrast));

DisplayObjectPtr SceneForceUpdate::okLabel() const {
  // Sized to its text.
  auto f = TypeWriter::textField("OK", TypeWriter::STYLE_BASE,
                                 Value::object({{"size", AT.okSize}, {"bold", true}, {"color", OK_LABEL_COLOR}}),
                                 AT.okBox.width, AT.okBox.height);
  // The position set on entry is then the label's middle, not its corner.
  Util::setPivot(*f, "center", "center");
  return f;
}

void SceneForceUpdate::init() {
  handlers_.push_back(addEventListener(CREATE_SCENE, [this](Event&) {
    carpenter_ = std::make_shared<StageCarpenter>(plan());
    // The scene as the plan's container, sharing the scene's own ownership.
    carpenter_->create(std::shared_ptr<DisplayObjectContainer>(shared_from_this(), this), this);
  }));
  handlers_.push_back(addEventListener(WILL_ENTER_SCENE, [this](Event& e) {
    carpenter_->start();
    // A second entry without an exit between must not add a second listener, which would count
    // each frame's time twice.
    if (!frame_)
      frame_ = addEventListener("enterFrame", [this](Event& ev) {
        // The builder gets the running total, not the step: frames of 0.02 and 0.03 pass 0.02 and
        // then 0.05. Leaving does not reset it, so a re-entry counts on.
        elapsedTime_ += ev.data().toNumber();
        carpenter_->enterFrame({Value(elapsedTime_)});
      });
    // Comes after creation, because a derived screen writes its parameter into a field that the
    // plan has built.
    readParameters(e.data());
    if (auto button = std::dynamic_pointer_cast<ActivatableButton>(carpenter_->getById("button"))) {
      if (auto label = okLabel()) {
        label->setPosition(button->contents()->width() / 2, button->contents()->height() / 2);
        button->contents()->addChild(label);
      }
    }
  }));
  handlers_.push_back(addEventListener(ENTER_SCENE, [this](Event&) { activateButtons(); }));
  handlers_.push_back(addEventListener(EXIT_SCENE, [this](Event&) { deactivateButtons(); }));
  handlers_.push_back(addEventListener(DID_EXIT_SCENE, [this](Event&) {
    if (frame_) removeEventListener("enterFrame", frame_);
    frame_.reset();
    if (carpenter_) carpenter_->removeRemovePool();
  }));
}

void SceneForceUpdate::readParameters(const Value& params) {
  // A url of another type counts as empty, and one from an earlier entry does not survive.
  url_ = params["url"].isString() ? params["url"].asString() : std::string();
}

void SceneForceUpdate::okPushed() {
  bool windows = HardwareInfo::getOSType() == HardwareInfo::OS_WINDOWS;
  if (windows) Preference::current().setBackgroundUseMode(true);
  ContentsFWWrapper::openInBrowser(url_);
  auto* fw = ContentsFWWrapper::instance();
  // Where the application cannot be finalized, the page opens and this screen stays.
  if (!fw || !fw->isFinalizable()) return;
  if (!windows) return fw->finalize();
  // The wait is 5 seconds; a second press during it would open the page again and queue another
  // end.
  deactivateButtons();
  if (auto* engine = Engine::current())
    engine->juggler().delayedCall(
        [] {
          // Asks for the wrapper anew and captures nothing, so it does not depend on this scene
          // still existing when the delay is over.
          if (auto* f = ContentsFWWrapper::instance()) f->finalize();
        },
        EXIT_DELAY_WINDOWS);
}

}  // namespace lexoria
