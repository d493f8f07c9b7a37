#include "memberapi/components/clsIf_Login.h"

#include "memberapi/LXResult.h"
#include "memberapi/util/RequestDocument.h"

namespace lexoria {

std::uint32_t clsIf_Login::sendRequest(std::optional<std::string_view> userId, std::optional<std::string_view> password) {
  auto bad = [](const std::optional<std::string_view>& v) {
    return !v || v->empty() || v->find_first_of("<>\"'") != std::string_view::npos;
  };
  if (bad(userId) || bad(password)) return refuse(LXResult::RESULT_ERR_LOGIN_FAILED);
  RequestDocument doc;
  doc.add("apiVer", vars_->getApiVer())
      .add("deviceId", vars_->getDeviceIdHash())
      .add("userId", *userId)
      .add("password", *password)
      .add("os", vars_->getOsType());
  send(PATH, doc.toString());
  return 0;
}

std::unique_ptr<LexoriaResultEvent> clsIf_Login::completeXMLParse(const pugi::xml_document& doc) {
  auto ev = std::make_unique<LoginResultEvent>();
  ev->Parse(doc);
  // A login answered 504 or 505 keeps the member identified so that the member page can be
  // opened to finish the level check or the profile.
  std::uint32_t code = ev->resultCode;
  if (code == 0 || code == 504 || code == 505) vars_->setUniqueId(ev->uniqueId());
  else vars_->setUniqueId("");
  return ev;
}

}  // namespace lexoria
