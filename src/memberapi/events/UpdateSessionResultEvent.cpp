/*
 * Adds the isTrial number to the session reply; the session base reads the cookie and date first.
 */
#include "memberapi/events/UpdateSessionResultEvent.h"

#include "memberapi/util/ReplyReader.h"

namespace lexoria {

void UpdateSessionResultEvent::Parse(const pugi::xml_document& doc) {
  SessionResultEvent::Parse(doc);
  pugi::xml_node body = reply::body(doc);
  isTrial_ = reply::number(body, "isTrial");
}

std::string UpdateSessionResultEvent::toString() const { return printed("UpdateSessionResultEvent"); }

}  // namespace lexoria
