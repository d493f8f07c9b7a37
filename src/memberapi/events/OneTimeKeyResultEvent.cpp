/*
 * Fills the key event from its reply: the base's Parse runs first, then the key text is read from
 * the body.
 */
#include "memberapi/events/OneTimeKeyResultEvent.h"

#include "memberapi/util/ReplyReader.h"

namespace lexoria {

void OneTimeKeyResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  pugi::xml_node body = reply::body(doc);
  onetimekey_ = reply::text(body, "onetimekey");
}

std::string OneTimeKeyResultEvent::toString() const { return printed("OneTimeKeyResultEvent"); }

}  // namespace lexoria
