/*
 * Keeps one flag and a queue of callbacks. A free lock is marked as taken before its callback
 * runs, and unlock() either clears the flag or passes the held lock on, so whoever is called back
 * owes an unlock() of its own.
 */
#include "WyPlatform/flow/Mutex.h"

#include <stdexcept>

namespace lexoria {

void Mutex::waitLock(Callback callback) {
  if (!callback) throw std::invalid_argument("Mutex::waitLock needs a callback");
  if (!_isLocked) {
    _isLocked = true;
    callback(true);
    return;
  }
  _LockQueue.push_back(std::move(callback));
}

bool Mutex::tryLock() {
  if (_isLocked) return false;
  _isLocked = true;
  return true;
}

void Mutex::unlock() {
  if (_LockQueue.empty()) {
    _isLocked = false;
    return;
  }
  Callback next = std::move(_LockQueue.front());
  _LockQueue.pop_front();
  // The lock stays held: it now belongs to that waiter.
  next(false);
}

void Mutex::multiWaitLock(const std::vector<std::shared_ptr<Mutex>>& locks, Callback callback) {
  if (locks.empty()) return;
  auto remaining = std::make_shared<std::size_t>(locks.size());
  auto cb = std::make_shared<Callback>(std::move(callback));
  for (const auto& lock : locks) {
    // With one free and one held lock, the count goes from 2 to 1 at once and to 0 at the later
    // unlock(), so the callback gets false.
    lock->waitLock([remaining, cb](bool immediate) {
      if (--*remaining == 0 && *cb) (*cb)(immediate);
    });
  }
}

}  // namespace lexoria
