/*
 * Logs the member out with a head-only request; the stored id is reset only after result code 0,
 * so otherwise it stays.
 */
#include "memberapi/components/clsIf_Logout.h"

namespace lexoria {

std::uint32_t clsIf_Logout::sendRequest() { return sendMemberHead(PATH, HeadSet::WithoutVersion); }

std::unique_ptr<LexoriaResultEvent> clsIf_Logout::completeXMLParse(const pugi::xml_document& doc) {
  auto ev = std::make_unique<LexoriaResultEvent>();
  ev->Parse(doc);
  if (ev->resultCode == 0) vars_->setUniqueId("");
  return ev;
}

}  // namespace lexoria
