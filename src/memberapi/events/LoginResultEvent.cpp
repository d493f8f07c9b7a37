/*
 * Reads the login's uniqueId and isTrial after the session fields, without looking at the result
 * code, so both are read on error replies too.
 */
#include "memberapi/events/LoginResultEvent.h"

#include "memberapi/util/ReplyReader.h"

namespace lexoria {

void LoginResultEvent::Parse(const pugi::xml_document& doc) {
  SessionResultEvent::Parse(doc);
  pugi::xml_node body = reply::body(doc);
  uniqueId_ = reply::text(body, "uniqueId");
  isTrial_ = reply::number(body, "isTrial");
}

std::string LoginResultEvent::toString() const { return printed("LoginResultEvent"); }

}  // namespace lexoria
