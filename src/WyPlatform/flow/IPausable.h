/*
 * Lets callers pause, resume and query an object without knowing its type.
 */
#pragma once

namespace lexoria {

class IPausable {
public:
  virtual ~IPausable() = default;
  virtual bool isPaused() const = 0;
  virtual void pause() = 0;
  virtual void resume() = 0;
};

}  // namespace lexoria
