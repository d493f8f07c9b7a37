#pragma once
// A press in progress that can be aborted from outside (scroll fields do so when a touch
// turns into a scroll).

namespace lexoria {

class ICancelable {
public:
  virtual ~ICancelable() = default;
  // Aborts a press in progress; does nothing otherwise.
  virtual void cancel() = 0;
};

}  // namespace lexoria
