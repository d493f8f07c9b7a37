#include "memberapi/events/UpdateSessionHalvenBrowserResultEvent.h"

#include "memberapi/util/ReplyReader.h"

namespace lexoria {

void UpdateSessionHalvenBrowserResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  pugi::xml_node body = reply::body(doc);
  cookie_ = reply::text(body, "cookie");
  serverDate_ = reply::date(body, "date");
}

std::string UpdateSessionHalvenBrowserResultEvent::toString() const { return printed("UpdateSessionHalvenBrowserResultEvent"); }

}  // namespace lexoria
