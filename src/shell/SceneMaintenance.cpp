/*
 * Adds an empty error field to the base screen's plan and fills it when the scene is entered. The
 * base handlers build the plan first and pass the parameters later, so the field exists by the
 * time its text arrives. The close button ends the application where that is possible and
 * otherwise leads to the login scene.
 */
#include "shell/SceneMaintenance.h"

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/stage/UIFactory.h"
#include "shell/ContentsFWWrapper.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;

std::shared_ptr<SceneMaintenance> SceneMaintenance::create() {
  auto s = make<SceneMaintenance>();
  s->init();
  return s;
}

std::string SceneMaintenance::className() const { return SceneNames::MAINTENANCE; }

namespace {

// The heading in the white box, and the server's text below it: centred across, growing
// downwards from its top.
constexpr struct {
  SceneForceUpdate::MessageBox heading{250, {1760, 120}, 66};
  // With x 0 the 1850 wide field starts at (2208 - 1850) / 2 + 0 = 179 in a 2208 wide view.
  Placement error{0, 420, Anchor::Top, Box{1850, 60}};  // x from the view's centre
  double errorSize = 38, errorLeading = 6;
} AT;

}  // namespace

// Returns the base entries with one more at the end; error_ stays null until the builder runs its
// creator.
Value SceneMaintenance::plan() {
  Value p = systemPlan(HEADING, AT.heading, "common_button_maintenance_close", true);
  const auto& view = ApplicationView::view();
  double w = view ? view->width() : 2208;
  p.push(Value::object({{"id", "error"},
                        {"creator", Value::function(guard([this](const Array&) {
                           // Touchable as it always was.
                           error_ = UIFactory::label("",
                                                     {.size = AT.errorSize, .bold = true, .hAlign = "center",
                                                      .vAlign = "top", .leading = AT.errorLeading, .touchable = true},
                                                     *AT.error.box, Fit::Wrap);
                           return Value::reference(std::static_pointer_cast<Object>(error_));
                         }))},
                        {"x", (w - AT.error.box->width) / 2 + AT.error.x},
                        {"y", AT.error.y}}));
  return p;
}

void SceneMaintenance::readParameters(const Value& params) {
  // Without a text parameter the field keeps what it shows, which is nothing at first.
  if (error_ && params["error"].isString()) error_->setText(params["error"].asString());
}

void SceneMaintenance::okPushed() {
  auto* fw = ContentsFWWrapper::instance();
  if (fw && fw->isFinalizable()) return fw->finalize();
  ScenesPreference::gotoLoginThroughTransition();
}

}  // namespace lexoria
