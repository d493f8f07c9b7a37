/*
 * Requests a one-time key by sending just the member head.
 */
#include "memberapi/components/clsIf_GetOneTimeKey.h"

namespace lexoria {

std::uint32_t clsIf_GetOneTimeKey::sendRequest() { return sendMemberHead(PATH, HeadSet::Standard); }

}  // namespace lexoria
