/*
 * Collects repeated elements and reads reals, signed numbers and error codes from a reply,
 * building on the trimming, number and header readers of ReplyReader.
 */
#include "memberapi/util/RecordReader.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "memberapi/util/ReplyReader.h"

namespace lexoria::reply {

std::vector<pugi::xml_node> all(const pugi::xml_node& parent, const char* name) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node n = parent.child(name); n; n = n.next_sibling(name)) out.push_back(n);
  return out;
}

std::vector<pugi::xml_node> entries(const pugi::xml_node& parent, const char* name) {
  std::vector<pugi::xml_node> out = all(parent, name);
  // Only element children count here, so a lone entry that holds nothing but text is dropped as
  // well.
  if (out.size() == 1 && !out.front().find_child([](pugi::xml_node c) { return c.type() == pugi::node_element; }))
    out.clear();
  return out;
}

double real(const pugi::xml_node& parent, const char* name) {
  std::string t = trim(parent.child(name).text().get());
  if (t.empty()) return 0;
  // Decimal spellings only; "nan", "inf" and hexadecimal are not numbers here.
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
      return std::numeric_limits<double>::quiet_NaN();
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // strtod stops at the first character it cannot use: "1.2.3" passes the spelling check above but
  // ends early, so it is refused instead of being read as 1.2.
  if (end != t.c_str() + t.size()) return std::numeric_limits<double>::quiet_NaN();
  return v;
}

std::int32_t signedNumber(const pugi::xml_node& parent, const char* name) {
  // number() has already wrapped "-3" to 4294967293; the cast reads the same 32 bits as signed and
  // gets -3 back.
  return static_cast<std::int32_t>(number(parent, name));
}

std::optional<std::string> errorCode(const pugi::xml_document& doc) {
  std::uint32_t code = resultCode(doc);
  // A reply without a header reads as code 0 and so leaves here with none.
  if (code != 200 && code != 1000) return std::nullopt;
  return text(header(doc), "errorCode");
}

}  // namespace lexoria::reply
