/*
 * Prints the event under its class name through the inherited printed helper.
 */
#include "memberapi/events/UpdateSessionHalvenBrowserResultEvent.h"

namespace lexoria {

std::string UpdateSessionHalvenBrowserResultEvent::toString() const { return printed("UpdateSessionHalvenBrowserResultEvent"); }

}  // namespace lexoria
