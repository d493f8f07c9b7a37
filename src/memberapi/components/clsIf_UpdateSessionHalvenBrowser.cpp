/*
 * Renews the session from a document built field by field, since sendMemberHead has no place for a
 * session key.
 */
#include "memberapi/components/clsIf_UpdateSessionHalvenBrowser.h"

#include "memberapi/LXResult.h"
#include "memberapi/util/RequestDocument.h"

namespace lexoria {

std::uint32_t clsIf_UpdateSessionHalvenBrowser::sendRequest(std::optional<std::string_view> sessionKey) {
  if (noMember()) return refuse(LXResult::RESULT_ERR_SESSION_KEY_NOT_FOUND);
  RequestDocument doc;
  // An absent sessionKey is added as empty text; the request still goes out.
  doc.add("apiVer", vars_->getApiVer())
      .add("deviceId", vars_->getDeviceIdHash())
      .add("uniqueId", vars_->getUniqueId())
      .add("sessionKey", sessionKey.value_or(std::string_view()));
  send(PATH, doc.toString());
  return 0;
}

}  // namespace lexoria
