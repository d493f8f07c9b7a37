/*
 * Renews the session with a head-only request and takes over the reply's uniqueId for codes 504
 * and 505 alone; any other code, 0 included, leaves the stored id unchanged.
 */
#include "memberapi/components/clsIf_UpdateSession.h"

#include "memberapi/util/ReplyReader.h"

namespace lexoria {

std::uint32_t clsIf_UpdateSession::sendRequest() { return sendMemberHead(PATH, HeadSet::Standard); }

std::unique_ptr<LexoriaResultEvent> clsIf_UpdateSession::completeXMLParse(const pugi::xml_document& doc) {
  auto ev = std::make_unique<UpdateSessionResultEvent>();
  ev->Parse(doc);
  if (ev->resultCode == 504 || ev->resultCode == 505) vars_->setUniqueId(reply::text(reply::body(doc), "uniqueId"));
  return ev;
}

}  // namespace lexoria
