/*
 * Prints the event under its class name through the inherited printed helper.
 */
#include "memberapi/events/PostSessionKeyResultEvent.h"

namespace lexoria {

std::string PostSessionKeyResultEvent::toString() const { return printed("PostSessionKeyResultEvent"); }

}  // namespace lexoria
