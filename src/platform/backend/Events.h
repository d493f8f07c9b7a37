#pragma once
// The system's event queue in neutral events. Events that mean nothing to us (audio devices, a
// button other than the primary one, ...) are passed over.
#include "platform/input/InputEvent.h"

namespace platform::backend {

// The next queued event, translated; false when the queue is empty.
bool pollEvent(InputEvent& out);
// The modifier keys held now.
KeyMods modState();

}  // namespace platform::backend
