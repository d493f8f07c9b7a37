#pragma once
// The theme hook: a watcher of a display tree that runs an initializer registered for a
// control's class when the control is added under the root (once per control), and the kit's
// default factory of text renderers.
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Event.h"
#include "platform/core/Lifetime.h"
#include "platform/display/objects/DisplayObjectContainer.h"
#include "platform/display/text/TextField.h"
#include "platform/uikit/Control.h"

namespace platform {

using TextRendererFactory = std::function<TextFieldPtr()>;

class Theme {
public:
  // Watches everything added under root (usually the stage, held by a shared pointer);
  // controls already there are initialized at once.
  explicit Theme(DisplayObjectContainer& root);
  virtual ~Theme();
  Theme(const Theme&) = delete;
  Theme& operator=(const Theme&) = delete;

  // For controls of exactly class T (not subclasses, which register their own).
  template <class T>
  void setInitializerForClass(std::function<void(T&)> init) {
    initializers_[std::type_index(typeid(T))] = [init = std::move(init)](Control& c) {
      init(static_cast<T&>(c));
    };
  }
  template <class T>
  void clearInitializerForClass() {
    initializers_.erase(std::type_index(typeid(T)));
  }
  // Runs the initializers for `object` and every control below it that has none applied yet.
  void applyTo(DisplayObject& object);
  void dispose();

  // Text renderers of the kit's controls come from this factory.
  static void setDefaultTextRendererFactory(TextRendererFactory factory);
  static TextFieldPtr createTextRenderer();

private:
  std::weak_ptr<Object> root_;
  Lifetime life_;
  Listener onAdded_;
  std::unordered_map<std::type_index, std::function<void(Control&)>> initializers_;
};

}  // namespace platform
