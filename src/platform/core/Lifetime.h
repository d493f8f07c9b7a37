#pragma once
// The life of an owner (a scene, a client, a device) for the callbacks it hands out: a callback
// made by `guard` or `bind` does nothing once the lifetime has ended, so an owner that goes needs
// no token of its own in every lambda. Copies of a guarded callback share the one lifetime.
// Single-threaded: `guard`, `bind` and `end` run on the owner's thread, and so do the callbacks.
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

class Lifetime {
public:
  Lifetime() : token_(std::make_shared<char>()) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  ~Lifetime() = default;

  // Every callback guarded so far does nothing from now on.
  void end() { token_.reset(); }
  bool ended() const { return !token_; }

  // For an owner that calls out to code which may destroy it: taken before the call, it tells
  // afterwards whether the owner is still there.
  class Watch {
  public:
    bool ended() const { return life_.expired(); }

  private:
    friend class Lifetime;
    explicit Watch(std::weak_ptr<const char> life) : life_(std::move(life)) {}
    std::weak_ptr<const char> life_;
  };
  Watch watch() const { return Watch(token_); }

  // `f`, called with whatever the caller passes while the lifetime lasts; afterwards nothing
  // runs and a value-returning callback gives a default value. `keep` (when given) is held
  // for the length of each call, so the owner cannot go half-way through it.
  template <class F> struct Guarded;
  template <class F> Guarded<F> guard(F f, std::weak_ptr<const void> keep = {}) const {
    const bool held = !keep.expired();
    return {token_, std::move(keep), held, std::move(f)};
  }

  // `method` of `object` with the `bound` arguments first and the caller's after, guarded.
  template <class O, class M, class... B> auto bind(O* object, M method, B... bound) const {
    return guard(call(object, method, std::move(bound)...));
  }

  // The unguarded form of `bind`.
  template <class O, class M, class... B> static auto call(O* object, M method, B... bound) {
    return [object, method, ... bound = std::move(bound)](auto&&... args) -> decltype(auto)
             requires std::invocable<M, O*, B&..., decltype(args)...>
    { return std::invoke(method, object, bound..., std::forward<decltype(args)>(args)...); };
  }

private:
  std::shared_ptr<char> token_;
};

// A guarded callback; it may be called through a const copy (a std::function, a lambda's
// capture) even when `f` itself changes on a call.
template <class F> struct Lifetime::Guarded {
  std::weak_ptr<const char> life;
  std::weak_ptr<const void> keep;
  bool held = false;
  mutable F f;

  template <class... A>
    requires std::invocable<F&, A...>
  std::invoke_result_t<F&, A...> operator()(A&&... args) const {
    using R = std::invoke_result_t<F&, A...>;
    auto hold = keep.lock();
    if (life.expired() || (held && !hold)) {
      if constexpr (std::is_void_v<R>) return;
      else return R{};
    }
    return std::invoke(f, std::forward<A>(args)...);
  }
};

}  // namespace platform
