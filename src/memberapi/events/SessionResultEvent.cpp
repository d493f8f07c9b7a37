/*
 * Reads the part that session replies share: the base's fields, then the cookie text and the date.
 */
#include "memberapi/events/SessionResultEvent.h"

#include "memberapi/util/ReplyReader.h"

namespace lexoria {

void SessionResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  pugi::xml_node body = reply::body(doc);
  cookie_ = reply::text(body, "cookie");
  serverDate_ = reply::date(body, "date");
}

}  // namespace lexoria
