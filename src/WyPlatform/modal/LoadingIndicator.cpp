/*
 * Shows and hides one shared indicator kept in a static state. The show overloads work out a
 * centre point and meet in showAt, which creates the instance on first use, starts the optional
 * layer, puts the indicator on the stage and sets it spinning. hide() undoes this but keeps the
 * instance for the next show.
 */
#include "WyPlatform/modal/LoadingIndicator.h"

#include "platform/display/Engine.h"

namespace lexoria {

using namespace platform;

namespace {

struct State {
  LoadingIndicator::Factory factory;
  std::shared_ptr<LoadingIndicator> instance;
  bool showing = false;
  bool withLayer = false;
  ModalLayerPtr layer;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

// A factory set once an instance exists has no effect on show() until forTest_reset() drops that
// instance.
void LoadingIndicator::setIndicatorClass(Factory factory) { state().factory = std::move(factory); }

std::shared_ptr<LoadingIndicator> LoadingIndicator::getIndicator() {
  auto& s = state();
  return s.factory ? s.factory() : make<LoadingIndicator>();
}

void LoadingIndicator::show(bool showLayer) {
  if (const auto& view = ApplicationView::view()) {
    show(*view, showLayer);
    return;
  }
  showAt(ApplicationView::kLogicalWidth / 2.0, ApplicationView::kLogicalHeight / 2.0, showLayer);
}

void LoadingIndicator::show(const ApplicationView& view, bool showLayer) {
  showAt((view.left() + view.right()) / 2, (view.top() + view.bottom()) / 2, showLayer);
}

void LoadingIndicator::showAt(double x, double y, bool showLayer) {
  auto& s = state();
  if (s.showing) return;
  if (!s.instance) s.instance = getIndicator();
  s.withLayer = showLayer;
  if (showLayer) {
    s.layer = std::make_shared<ModalLayer>(Value::object({{"color", 0}, {"alpha", 0.5}}));
    s.layer->start();
  }
  s.instance->setPosition(x, y);
  if (auto* engine = Engine::current()) engine->stage().addChild(s.instance);
  s.instance->startSpin();
  s.showing = true;
}

void LoadingIndicator::hide() {
  auto& s = state();
  if (!s.showing) return;
  s.showing = false;
  s.instance->stopSpin();
  s.instance->removeFromParent(false);
  if (s.withLayer && s.layer) {
    // The layer's fade-out holds its own reference, so this one can go at once. The layer still
    // counts as open until that fade ends.
    s.layer->dismiss();
    s.layer.reset();
  }
  s.withLayer = false;
}

bool LoadingIndicator::isShowing() { return state().showing; }
std::shared_ptr<LoadingIndicator> LoadingIndicator::instance() { return state().instance; }

void LoadingIndicator::forTest_reset() {
  hide();
  state().instance.reset();
}

void LoadingIndicator::startSpin() {
  if (auto* engine = Engine::current()) {
    auto self = std::static_pointer_cast<LoadingIndicator>(shared_from_this());
    // Keeps a repeated startSpin() from registering the indicator on the juggler twice.
    if (!engine->juggler().contains(this)) engine->juggler().add(self);
  }
}

void LoadingIndicator::stopSpin() {
  if (auto* engine = Engine::current()) engine->juggler().remove(this);
}

}  // namespace lexoria
