#include "memberapi/components/clsIf_GetSessionKey.h"

#include "memberapi/LXResult.h"
#include "memberapi/util/RequestDocument.h"

namespace lexoria {

std::uint32_t clsIf_GetSessionKey::sendRequest() {
  if (noMember()) return refuse(LXResult::RESULT_ERR_SESSION_KEY_NOT_FOUND);
  RequestDocument doc(*vars_, HeadSet::Standard);
  send(PATH, doc.toString());
  return 0;
}

}  // namespace lexoria
