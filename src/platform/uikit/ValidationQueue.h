#pragma once
// Deferred validation: controls mark themselves invalid and are validated once, in order of
// their depth in the display tree, in the run loop's Validation phase (before drawing).
#include <memory>
#include <vector>

#include "platform/core/RunLoop.h"

namespace platform {

class IValidating {
public:
  virtual ~IValidating() = default;
  virtual void validate() = 0;
  // Number of ancestors on the stage; parents validate before their children.
  virtual int depth() const = 0;
};

class ValidationQueue {
public:
  // The queue of RunLoop::main(); it registers its Validation phase handler on first use.
  static ValidationQueue& main();

  ValidationQueue() = default;
  ValidationQueue(const ValidationQueue&) = delete;
  ValidationQueue& operator=(const ValidationQueue&) = delete;

  // Adding an item already queued does nothing.
  void add(const std::shared_ptr<IValidating>& item);
  bool contains(const IValidating* item) const;
  std::size_t size() const { return queue_.size(); }
  bool isValidating() const { return processing_; }

  // Validates every queued item once. An item queued again by its own or a later item's
  // validation in the same pass waits for the next pass, so a pass always ends.
  void process();

private:
  std::vector<std::weak_ptr<IValidating>> queue_;
  bool processing_ = false;
  LoopToken token_;
  LoopToken waitToken_;
};

}  // namespace platform
