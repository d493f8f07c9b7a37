/*
 * Keeps weak references to items awaiting validation and works through them in passes run by the
 * main loop's Validation phase. While the queue is not empty, the wait source asks the loop for no
 * delay. Each pass repeatedly picks the shallowest item left and sets repeats aside for the next
 * one.
 */
#include "platform/uikit/ValidationQueue.h"

#include <algorithm>
#include <unordered_set>

namespace platform {

ValidationQueue& ValidationQueue::main() {
  static ValidationQueue* queue = [] {
    auto* q = new ValidationQueue();  // lives as long as the main run loop
    q->token_ = RunLoop::main().add(FramePhase::Validation, [q](double) { q->process(); });
    q->waitToken_ = RunLoop::main().addWaitSource([q](WaitPlan& plan) {
      if (!q->queue_.empty()) plan.within(0);
    });
    return q;
  }();
  return *queue;
}

bool ValidationQueue::contains(const IValidating* item) const {
  for (const auto& w : queue_)
    if (auto p = w.lock(); p.get() == item) return true;
  return false;
}

void ValidationQueue::add(const std::shared_ptr<IValidating>& item) {
  if (!item || contains(item.get())) return;
  queue_.push_back(item);
}

void ValidationQueue::process() {
  if (processing_ || queue_.empty()) return;
  processing_ = true;
  std::unordered_set<const IValidating*> done;
  std::vector<std::weak_ptr<IValidating>> later;
  while (!queue_.empty()) {
    // Shallowest first; the queue can grow while items validate.
    auto it = std::min_element(queue_.begin(), queue_.end(), [](const auto& a, const auto& b) {
      // Items that have died get depth -1, so they are picked first and dropped.
      auto pa = a.lock(), pb = b.lock();
      int da = pa ? pa->depth() : -1, db = pb ? pb->depth() : -1;
      return da < db;
    });
    std::shared_ptr<IValidating> item = it->lock();
    queue_.erase(it);
    if (!item) continue;
    // If A's validation queues A and B, B runs now and A goes to `later`.
    if (!done.insert(item.get()).second) {
      later.push_back(item);
      continue;
    }
    try {
      item->validate();
    } catch (...) {
      RunLoop::main().reportError(std::current_exception());
    }
  }
  // The loop has emptied the queue by now, so this overwrites nothing.
  queue_ = std::move(later);
  processing_ = false;
}

}  // namespace platform
