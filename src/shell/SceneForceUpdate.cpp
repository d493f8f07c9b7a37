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

Value textEntry(const std::string& id, const std::string& text, double x, double y, double w, double h, double size,
                bool bold, std::uint32_t color, const char* autoSize) {
  return Value::object({{"id", id},
                        {"creator", Value::function([=](const Array&) {
                           Value style = Value::object({{"size", size},
                                                        {"bold", bold},
                                                        {"color", color},
                                                        {"hAlign", "center"},
                                                        {"vAlign", "top"},
                                                        {"leading", 8},
                                                        {"autoSize", autoSize}});
                           auto f = TypeWriter::textField(text, TypeWriter::STYLE_BASE, style, w, h);
                           f->setWidth(w);
                           if (std::string(autoSize) == "none") f->setHeight(h);
                           return Value::reference(std::static_pointer_cast<Object>(f));
                         })},
                        {"x", x},
                        {"y", y}});
}

}  // namespace

Value SceneForceUpdate::systemPlan(const std::string& messageText, double messageY, double messageW, double messageH,
                                   double messageSize, const std::string& buttonTexture, bool boxTouchable) {
  const auto& view = ApplicationView::view();
  double w = view ? view->width() : 2208, h = view ? view->height() : 1242;
  Array plan;
  plan.push_back(Value::object({{"id", "background"}, {"width", w}, {"height", h}, {"color", BACKGROUND_COLOR},
                                {"touchable", boxTouchable}}));
  plan.push_back(Value::object({{"id", "box"}, {"width", 2000}, {"height", 660}, {"color", BOX_COLOR},
                                {"x", (w - 2000) / 2}, {"y", 160}, {"touchable", boxTouchable}}));
  if (!messageText.empty())
    plan.push_back(textEntry("message", messageText, (w - messageW) / 2, messageY, messageW, messageH, messageSize,
                             false, TEXT_COLOR, "none"));
  plan.push_back(Value::object({{"id", "button"},
                                {"name", buttonTexture},
                                {"button", Value::function(UIFactory::tapped(guard([this](const Array&) {
                                   okPushed();
                                   return Value();
                                 })))},
                                {"pivotX", "center"},
                                {"pivotY", "center"},
                                {"x", w / 2},
                                {"y", 1038}}));
  return Value::array(std::move(plan));
}

Value SceneForceUpdate::plan() {
  return systemPlan(message(), 250, 1860, 420, 56, "common_button_bg", true);
}

// The button picture is a light green: a dark shade of it reads there (white did not).
const double OK_LABEL_COLOR = static_cast<double>(readableOn(0x6EB060, 0x6EB060, kTextContrast));

DisplayObjectPtr SceneForceUpdate::okLabel() const {
  auto f = TypeWriter::textField("OK", TypeWriter::STYLE_BASE,
                                 Value::object({{"size", 66}, {"bold", true}, {"color", OK_LABEL_COLOR}}), 400, 100);
  Util::setPivot(*f, "center", "center");
  return f;
}

void SceneForceUpdate::init() {
  handlers_.push_back(addEventListener(CREATE_SCENE, [this](Event&) {
    carpenter_ = std::make_shared<StageCarpenter>(plan());
    carpenter_->create(std::static_pointer_cast<DisplayObjectContainer>(shared_from_this()), this);
  }));
  handlers_.push_back(addEventListener(WILL_ENTER_SCENE, [this](Event& e) {
    carpenter_->start();
    if (!frame_)
      frame_ = addEventListener("enterFrame", [this](Event& ev) {
        elapsedTime_ += ev.data().toNumber();
        carpenter_->enterFrame({Value(elapsedTime_)});
      });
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
  url_ = params["url"].isString() ? params["url"].asString() : std::string();
}

void SceneForceUpdate::okPushed() {
  bool windows = HardwareInfo::getOSType() == HardwareInfo::OS_WINDOWS;
  if (windows) Preference::current().setBackgroundUseMode(true);
  ContentsFWWrapper::openInBrowser(url_);
  auto* fw = ContentsFWWrapper::instance();
  if (!fw || !fw->isFinalizable()) return;
  if (!windows) return fw->finalize();
  deactivateButtons();
  if (auto* engine = Engine::current())
    engine->juggler().delayedCall(
        [] {
          if (auto* f = ContentsFWWrapper::instance()) f->finalize();
        },
        EXIT_DELAY_WINDOWS);
}

}  // namespace lexoria
