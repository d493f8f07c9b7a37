#include "shell/SceneMaintenance.h"

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/text/TypeWriter.h"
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

Value SceneMaintenance::plan() {
  Value p = systemPlan(HEADING, 250, 1760, 120, 66, "common_button_maintenance_close", true);
  const auto& view = ApplicationView::view();
  double w = view ? view->width() : 2208;
  // The server's text: centred, growing downwards inside the box.
  p.push(Value::object({{"id", "error"},
                        {"creator", Value::function(guard([this](const Array&) {
                           auto f = TypeWriter::textField(
                               "", TypeWriter::STYLE_BASE,
                               Value::object({{"size", 38}, {"bold", true}, {"hAlign", "center"}, {"vAlign", "top"},
                                              {"leading", 6}, {"autoSize", "vertical"}}),
                               1850, 60);
                           f->setWidth(1850);
                           error_ = f;
                           return Value::reference(std::static_pointer_cast<Object>(f));
                         }))},
                        {"x", (w - 1850) / 2},
                        {"y", 420}}));
  return p;
}

void SceneMaintenance::readParameters(const Value& params) {
  if (error_ && params["error"].isString()) error_->setText(params["error"].asString());
}

void SceneMaintenance::okPushed() {
  auto* fw = ContentsFWWrapper::instance();
  if (fw && fw->isFinalizable()) return fw->finalize();
  ScenesPreference::gotoLoginThroughTransition();
}

}  // namespace lexoria
