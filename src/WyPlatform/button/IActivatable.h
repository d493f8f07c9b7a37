#pragma once
// Something with an active state and a separate look for it.

namespace lexoria {

class IActivatable {
public:
  virtual ~IActivatable() = default;
  virtual bool isActive() const = 0;
  virtual void activate(bool changeLook = true) = 0;
  virtual void deactivate(bool changeLook = true) = 0;
};

}  // namespace lexoria
