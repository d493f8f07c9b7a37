#pragma once
// The scene's `guard` and `bind` for a class that is not a scene (a panel, a board): its
// callbacks do nothing once the object has been deleted or `endCallbacks()` has been called,
// and hold the object while they run. `Self` is the class itself, a platform::Object made
// through a shared pointer.
#include <utility>

#include "WyPlatform/scene/Lifetime.h"

namespace lexoria {

template <class Self> class OwnedCallbacks {
protected:
  template <class F> auto guard(F f) { return life_.guard(std::move(f), callbackOwner().weak_from_this()); }
  template <class M, class... B> auto bind(M method, B... bound) {
    return guard(Lifetime::call(&callbackOwner(), method, std::move(bound)...));
  }
  void endCallbacks() { life_.end(); }

private:
  Self& callbackOwner() { return static_cast<Self&>(*this); }
  Lifetime life_;
};

}  // namespace lexoria
