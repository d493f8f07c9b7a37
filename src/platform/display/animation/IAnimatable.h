#pragma once
// Anything a juggler advances once per frame.
namespace platform {

class IAnimatable {
public:
  virtual ~IAnimatable() = default;
  virtual void advanceTime(double seconds) = 0;
  // A finished animatable is dropped by its juggler.
  virtual bool isAnimationComplete() const { return false; }
};

}  // namespace platform
