#include "memberapi/events/PostSessionKeyResultEvent.h"

#include "memberapi/util/ReplyReader.h"

namespace lexoria {

void PostSessionKeyResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  pugi::xml_node body = reply::body(doc);
  cookie_ = reply::text(body, "cookie");
  serverDate_ = reply::date(body, "date");
}

std::string PostSessionKeyResultEvent::toString() const { return printed("PostSessionKeyResultEvent"); }

}  // namespace lexoria
