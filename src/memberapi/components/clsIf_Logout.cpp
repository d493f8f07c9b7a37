#include "memberapi/components/clsIf_Logout.h"

#include "memberapi/LXResult.h"
#include "memberapi/util/RequestDocument.h"

namespace lexoria {

std::uint32_t clsIf_Logout::sendRequest() {
  if (noMember()) return refuse(LXResult::RESULT_ERR_SESSION_KEY_NOT_FOUND);
  RequestDocument doc(*vars_, HeadSet::WithoutVersion);
  send(PATH, doc.toString());
  return 0;
}

std::unique_ptr<LexoriaResultEvent> clsIf_Logout::completeXMLParse(const pugi::xml_document& doc) {
  auto ev = std::make_unique<LexoriaResultEvent>();
  ev->Parse(doc);
  if (ev->resultCode == 0) vars_->setUniqueId("");
  return ev;
}

}  // namespace lexoria
