#pragma once
// UTF-8 <-> code points for text layout, by the program's one UTF-8 rule (platform/core/Utf8.h):
// invalid bytes decode as U+FFFD so layout never stops.
#include <string>
#include <string_view>

#include "platform/core/Utf8.h"

namespace platform {

std::u32string utf8ToU32(std::string_view s);
std::string u32ToUtf8(std::u32string_view s);
// "\r\n" and a lone "\r" become "\n"; tabs become spaces (layout has no tab stops).
void normaliseBreaks(std::u32string& s);

}  // namespace platform
