/*
 * Logs in with a session key and records the resulting member in the shared variables.
 */
#include "memberapi/components/clsIf_LoginHalvenBrowser.h"

#include "memberapi/LXResult.h"
#include "memberapi/util/RequestDocument.h"

namespace lexoria {

std::uint32_t clsIf_LoginHalvenBrowser::sendRequest(std::optional<std::string_view> sessionKey) {
  // Only a missing key is refused; an empty one is sent.
  if (!sessionKey) return refuse(LXResult::RESULT_ERR_INVALID_PARAMETER);
  RequestDocument doc;
  doc.add("apiVer", vars_->getApiVer()).add("deviceId", vars_->getDeviceIdHash()).add("sessionKey", *sessionKey);
  send(PATH, doc.toString());
  return 0;
}

std::unique_ptr<LexoriaResultEvent> clsIf_LoginHalvenBrowser::completeXMLParse(const pugi::xml_document& doc) {
  auto ev = std::make_unique<LoginHalvenBrowserResultEvent>();
  ev->Parse(doc);
  // Any code but 0 clears the id, even one from an earlier login.
  vars_->setUniqueId(ev->resultCode == 0 ? ev->uniqueId() : std::string());
  return ev;
}

}  // namespace lexoria
