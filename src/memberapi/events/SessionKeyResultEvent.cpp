/*
 * Reads the base's part of the reply, then copies the http and https keys from the body into one
 * SessionKey record, and prints the event by name.
 */
#include "memberapi/events/SessionKeyResultEvent.h"

#include "memberapi/util/ReplyReader.h"

namespace lexoria {

void SessionKeyResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  pugi::xml_node body = reply::body(doc);
  sessionKey_.httpSessionKey = reply::text(body, "httpSessionKey");
  sessionKey_.httpsSessionKey = reply::text(body, "httpsSessionKey");
}

std::string SessionKeyResultEvent::toString() const { return printed("SessionKeyResultEvent"); }

}  // namespace lexoria
