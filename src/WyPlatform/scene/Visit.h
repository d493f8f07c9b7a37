#pragma once
// The visits of a screen that is entered again as the same instance (through the pass-through
// scene, or the stack's kept scenes): callbacks made during one visit do nothing once it is
// over or the screen is gone, and hold the screen while they run.
#include <memory>
#include <utility>

#include "WyPlatform/scene/Lifetime.h"

namespace lexoria {

class Visit {
public:
  // A new visit: what the last one handed out stays dead.
  void begin() { life_ = std::make_unique<Lifetime>(); }
  void end() { life_->end(); }

  // `f`, guarded by this visit and held by `owner` while it runs.
  template <class F> auto guard(F f, std::weak_ptr<const void> owner) const {
    return life_->guard(std::move(f), std::move(owner));
  }
  // `method` of `self` (an object shared from itself) with the `bound` arguments first.
  template <class O, class M, class... B> auto bind(O* self, M method, B... bound) const {
    return guard(Lifetime::call(self, method, std::move(bound)...), self->weak_from_this());
  }

private:
  std::unique_ptr<Lifetime> life_ = std::make_unique<Lifetime>();
};

}  // namespace lexoria
