#pragma once
// What the real loop needs to wait for the system's events instead of polling for them.
namespace platform::backend {

struct Window;

// Whether events wait in the queue (the system's pending ones moved in first).
bool eventsPending();
// The descriptor that becomes readable when the window system has events for the window; -1
// when the system gives none to wait on (then the queue is polled as before).
int eventQueueDescriptor(Window* window);

}  // namespace platform::backend
