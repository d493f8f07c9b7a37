#include "memberapi/components/clsIf_UpdateSession.h"

#include "memberapi/LXResult.h"
#include "memberapi/util/ReplyReader.h"
#include "memberapi/util/RequestDocument.h"

namespace lexoria {

std::uint32_t clsIf_UpdateSession::sendRequest() {
  if (noMember()) return refuse(LXResult::RESULT_ERR_SESSION_KEY_NOT_FOUND);
  RequestDocument doc(*vars_, HeadSet::Standard);
  send(PATH, doc.toString());
  return 0;
}

std::unique_ptr<LexoriaResultEvent> clsIf_UpdateSession::completeXMLParse(const pugi::xml_document& doc) {
  auto ev = std::make_unique<UpdateSessionResultEvent>();
  ev->Parse(doc);
  if (ev->resultCode == 504 || ev->resultCode == 505) vars_->setUniqueId(reply::text(reply::body(doc), "uniqueId"));
  return ev;
}

}  // namespace lexoria
