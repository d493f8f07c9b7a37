/*
 * Applies per-class initializers to controls already under a root and to those announced later by
 * its "added" event. The root is held weakly, so dispose detaches only if it still exists.
 */
#include "platform/uikit/Theme.h"

namespace platform {

namespace {

TextRendererFactory& factory() {
  static TextRendererFactory f;
  return f;
}

}  // namespace

Theme::Theme(DisplayObjectContainer& root) : root_(root.weak_from_this()) {
  // Guarded: the theme may be gone while the root could not be told.
  onAdded_ = makeListener(life_.guard([this](Event& e) {
    if (auto* obj = dynamic_cast<DisplayObject*>(e.target())) applyTo(*obj);
  }));
  root.addEventListener("added", onAdded_);
  applyTo(root);
}

Theme::~Theme() { dispose(); }

void Theme::dispose() {
  if (auto root = std::dynamic_pointer_cast<DisplayObjectContainer>(root_.lock()); root && onAdded_)
    root->removeEventListener("added", onAdded_);
  root_.reset();
  onAdded_.reset();
}

void Theme::applyTo(DisplayObject& object) {
  if (auto* control = dynamic_cast<Control*>(&object); control && !control->isThemeApplied()) {
    // Marked before the initializer runs, so children added by it cannot trigger it again.
    // Controls without an initializer are marked too; one registered later does not reach them.
    control->markThemeApplied();
    auto it = initializers_.find(std::type_index(typeid(object)));
    if (it != initializers_.end()) it->second(*control);
  }
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
    auto children = container->children();  // an initializer may add children
    for (auto& c : children) applyTo(*c);
  }
}

void Theme::setDefaultTextRendererFactory(TextRendererFactory f) { factory() = std::move(f); }

TextFieldPtr Theme::createTextRenderer() {
  // An unset factory, or one that returns null, falls through to the default text field.
  if (factory())
    if (TextFieldPtr t = factory()()) return t;
  auto t = make<TextField>(0, 0);
  t->setHAlign("left");
  t->setVAlign("top");
  t->setAutoSize(TextFieldAutoSize::BOTH_DIRECTIONS);
  return t;
}

}  // namespace platform
