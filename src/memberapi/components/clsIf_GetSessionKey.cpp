/*
 * Requests the session keys by sending just the member head.
 */
#include "memberapi/components/clsIf_GetSessionKey.h"

namespace lexoria {

std::uint32_t clsIf_GetSessionKey::sendRequest() { return sendMemberHead(PATH, HeadSet::Standard); }

}  // namespace lexoria
