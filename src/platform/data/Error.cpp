/*
 * Formats the message and the captured throw site as one-frame trace text.
 */
#include "platform/data/Error.h"

namespace platform {

std::string Error::stackTrace() const {
  return std::string("Error: ") + what() + "\n\tat " + function() + " (" + file() + ":" + std::to_string(line()) + ")";
}

}  // namespace platform
