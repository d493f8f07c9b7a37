#include "memberapi/components/clsIf_UpdateSessionHalvenBrowser.h"

#include "memberapi/LXResult.h"
#include "memberapi/util/ReplyReader.h"
#include "memberapi/util/RequestDocument.h"

namespace lexoria {

std::uint32_t clsIf_UpdateSessionHalvenBrowser::sendRequest(std::optional<std::string_view> sessionKey) {
  if (vars_->getUniqueId().empty()) return refuse(LXResult::RESULT_ERR_SESSION_KEY_NOT_FOUND);
  RequestDocument doc;
  doc.add("apiVer", vars_->getApiVer())
      .add("deviceId", vars_->getDeviceIdHash())
      .add("uniqueId", vars_->getUniqueId())
      .add("sessionKey", sessionKey.value_or(std::string_view()));
  send(PATH, doc.toString());
  return 0;
}

void clsIf_UpdateSessionHalvenBrowser::dispatchError(std::uint32_t code) {
  UpdateSessionHalvenBrowserResultEvent ev;
  ev.resultCode = code;
  dispatchOnManager(ev);
}

std::unique_ptr<LexoriaResultEvent> clsIf_UpdateSessionHalvenBrowser::completeXMLParse(const pugi::xml_document& doc) {
  auto ev = std::make_unique<UpdateSessionHalvenBrowserResultEvent>();
  ev->Parse(doc);
  return ev;
}

}  // namespace lexoria
