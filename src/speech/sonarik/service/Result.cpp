/*
 * Replaces substrings in a single pass and uses that to bring line ends to LF.
 */
#include "speech/sonarik/service/Result.h"

namespace lexoria::sonarik {

std::string Result::xReplace(std::string_view source, std::string_view find, std::string_view replacement) {
  // An empty pattern would match without advancing pos, and the loop would never end.
  if (find.empty()) return std::string(source);
  std::string out;
  out.reserve(source.size());
  std::size_t pos = 0;
  for (;;) {
    std::size_t at = source.find(find, pos);
    if (at == std::string_view::npos) break;
    out.append(source.substr(pos, at - pos));
    out.append(replacement);
    pos = at + find.size();
  }
  out.append(source.substr(pos));
  return out;
}

std::string Result::normaliseLineEnds(std::string_view text) {
  // CR LF goes first; otherwise its CR alone would become a second LF.
  return xReplace(xReplace(text, LINUX_KAIGYOUCODE, WIN_KAIGYOUCODE), MAC_KAIGYOUCODE, WIN_KAIGYOUCODE);
}

}  // namespace lexoria::sonarik
