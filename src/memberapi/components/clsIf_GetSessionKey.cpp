#include "memberapi/components/clsIf_GetSessionKey.h"

#include "memberapi/LXResult.h"
#include "memberapi/util/ReplyReader.h"
#include "memberapi/util/RequestDocument.h"

namespace lexoria {

std::uint32_t clsIf_GetSessionKey::sendRequest() {
  if (vars_->getUniqueId().empty()) return refuse(LXResult::RESULT_ERR_SESSION_KEY_NOT_FOUND);
  RequestDocument doc(*vars_, HeadSet::Standard);
  send(PATH, doc.toString());
  return 0;
}

void clsIf_GetSessionKey::dispatchError(std::uint32_t code) {
  SessionKeyResultEvent ev;
  ev.resultCode = code;
  dispatchOnManager(ev);
}

std::unique_ptr<LexoriaResultEvent> clsIf_GetSessionKey::completeXMLParse(const pugi::xml_document& doc) {
  auto ev = std::make_unique<SessionKeyResultEvent>();
  ev->Parse(doc);
  return ev;
}

}  // namespace lexoria
