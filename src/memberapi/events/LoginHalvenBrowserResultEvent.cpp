#include "memberapi/events/LoginHalvenBrowserResultEvent.h"

#include "memberapi/util/ReplyReader.h"

namespace lexoria {

void LoginHalvenBrowserResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  pugi::xml_node body = reply::body(doc);
  uniqueId_ = reply::text(body, "uniqueId");
  serverDate_ = reply::date(body, "date");
  cookie_ = reply::text(body, "cookie");
}

std::string LoginHalvenBrowserResultEvent::toString() const { return printed("LoginHalvenBrowserResultEvent"); }

}  // namespace lexoria
