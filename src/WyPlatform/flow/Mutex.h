#pragma once
// A callback lock: waiting never blocks, waiters are called back in arrival order, and a
// released lock with waiters passes straight to the first of them inside unlock().
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace lexoria {

class Mutex {
public:
  // true: the lock was free and taken at once; false: handed over by an unlock().
  using Callback = std::function<void(bool)>;

  void waitLock(Callback callback);
  bool tryLock();
  void unlock();
  bool isLocked() const { return _isLocked; }
  std::size_t waiting() const { return _LockQueue.size(); }

  // Takes every lock in list order; calls back once, with the flag of the last lock obtained.
  static void multiWaitLock(const std::vector<std::shared_ptr<Mutex>>& locks, Callback callback);

private:
  bool _isLocked = false;
  std::deque<Callback> _LockQueue;
};

}  // namespace lexoria
