#include "memberapi/components/clsIf_GetOneTimeKey.h"

#include "memberapi/LXResult.h"
#include "memberapi/util/ReplyReader.h"
#include "memberapi/util/RequestDocument.h"

namespace lexoria {

std::uint32_t clsIf_GetOneTimeKey::sendRequest() {
  if (vars_->getUniqueId().empty()) return refuse(LXResult::RESULT_ERR_SESSION_KEY_NOT_FOUND);
  RequestDocument doc(*vars_, HeadSet::Standard);
  send(PATH, doc.toString());
  return 0;
}

void clsIf_GetOneTimeKey::dispatchError(std::uint32_t code) {
  OneTimeKeyResultEvent ev;
  ev.resultCode = code;
  dispatchOnManager(ev);
}

std::unique_ptr<LexoriaResultEvent> clsIf_GetOneTimeKey::completeXMLParse(const pugi::xml_document& doc) {
  auto ev = std::make_unique<OneTimeKeyResultEvent>();
  ev->Parse(doc);
  return ev;
}

}  // namespace lexoria
