/*
 * Adds uniqueId to what SessionResultEvent reads; the base runs first and the id is then taken
 * whatever the result code.
 */
#include "memberapi/events/LoginHalvenBrowserResultEvent.h"

#include "memberapi/util/ReplyReader.h"

namespace lexoria {

void LoginHalvenBrowserResultEvent::Parse(const pugi::xml_document& doc) {
  SessionResultEvent::Parse(doc);
  pugi::xml_node body = reply::body(doc);
  uniqueId_ = reply::text(body, "uniqueId");
}

std::string LoginHalvenBrowserResultEvent::toString() const { return printed("LoginHalvenBrowserResultEvent"); }

}  // namespace lexoria
