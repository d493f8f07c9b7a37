/*
 * Finds named children in a parsed reply and turns their text into strings, numbers and dates.
 * header() and body() give an empty node unless the root is `response`; pugixml allows queries on
 * an empty node, so callers can chain the readers without null checks and end up with the default
 * values. resultCode() takes this lenient path, while hasReadableResultCode() judges the same
 * element strictly, which tells a real 0 from an unreadable code.
 */
#include "memberapi/util/ReplyReader.h"

#include <cmath>
#include <cstdlib>

#include "memberapi/util/ValueUtil.h"

namespace lexoria::reply {

std::string trim(std::string_view t) {
  const char* ws = " \t\r\n";
  std::size_t b = t.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  std::size_t e = t.find_last_not_of(ws);
  return std::string(t.substr(b, e - b + 1));
}

std::uint32_t toUInt32(std::string_view raw) {
  std::string t = trim(raw);
  if (t.empty()) return 0;
  // Plain decimal only: no hexadecimal, infinity or not-a-number spellings.
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) return 0;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // The finite check is still needed after the spelling check: "1e999" uses allowed characters but
  // overflows to infinity.
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return 0;
  v = std::trunc(v);
  // The wrap is done while the value is still a double, because casting one beyond the range is
  // undefined: 4294967298 gives 2.
  double m = std::fmod(v, 4294967296.0);
  // fmod keeps the sign of its first operand, so -3 is still -3 here and becomes 4294967293.
  if (m < 0) m += 4294967296.0;
  return static_cast<std::uint32_t>(m);
}

pugi::xml_node header(const pugi::xml_document& doc) {
  pugi::xml_node root = doc.document_element();
  return std::string_view(root.name()) == "response" ? root.child("header") : pugi::xml_node();
}

pugi::xml_node body(const pugi::xml_document& doc) {
  pugi::xml_node root = doc.document_element();
  return std::string_view(root.name()) == "response" ? root.child("body") : pugi::xml_node();
}

bool has(const pugi::xml_node& parent, const char* name) { return static_cast<bool>(parent.child(name)); }

std::string text(const pugi::xml_node& parent, const char* name) {
  pugi::xml_node n = parent.child(name);
  if (!n) return {};
  return trim(n.text().get());
}

std::uint32_t number(const pugi::xml_node& parent, const char* name) {
  pugi::xml_node n = parent.child(name);
  return n ? toUInt32(n.text().get()) : 0;
}

std::optional<double> date(const pugi::xml_node& parent, const char* name) {
  pugi::xml_node n = parent.child(name);
  if (!n) return std::nullopt;
  // The raw text can be passed on, as convertStringToDate() strips surrounding blanks itself.
  return ValueUtil::convertStringToDate(std::string_view(n.text().get()));
}

std::uint32_t resultCode(const pugi::xml_document& doc) { return number(header(doc), "resultCode"); }

bool hasReadableResultCode(const pugi::xml_document& doc) {
  pugi::xml_node n = header(doc).child("resultCode");
  if (!n) return false;
  std::string t = trim(n.text().get());
  // The largest accepted value has ten digits, so this cap also keeps strtoull from overflowing.
  // Longer texts are refused even when the extra digits are leading zeros.
  if (t.empty() || t.size() > 10) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return std::strtoull(t.c_str(), nullptr, 10) <= 4294967295ull;
}

bool isWellFormed(const pugi::xml_document& doc) {
  pugi::xml_node h = header(doc);
  return h && h.child("resultCode");
}

}  // namespace lexoria::reply
