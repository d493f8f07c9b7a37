#include "platform/data/Xml.h"

#include <sstream>

namespace platform {

pugi::xml_node XmlDocument::root() const {
  return doc ? doc->document_element() : pugi::xml_node();
}

XmlDocument parseXml(std::string_view text) {
  XmlDocument out;
  auto doc = std::make_shared<pugi::xml_document>();
  // parse_default leaves DOCTYPE unparsed and knows no custom entities; keep it that way.
  pugi::xml_parse_result r =
      doc->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!r) {
    out.error = r.description();
    out.errorOffset = static_cast<std::size_t>(r.offset);
    return out;
  }
  if (!doc->document_element()) {
    out.error = "No document element";
    return out;
  }
  out.doc = std::move(doc);
  return out;
}

std::string childText(const pugi::xml_node& node, const char* name, std::string_view fallback) {
  pugi::xml_node c = node.child(name);
  if (!c) return std::string(fallback);
  return c.child_value();
}

std::string trimmedText(const pugi::xml_node& node) {
  std::string_view t = node.child_value();
  const char* ws = " \t\r\n";
  std::size_t a = t.find_first_not_of(ws);
  if (a == std::string_view::npos) return {};
  std::size_t b = t.find_last_not_of(ws);
  return std::string(t.substr(a, b - a + 1));
}

std::string escapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += ch;
    }
  }
  return out;
}

std::string toXmlString(const pugi::xml_node& node) {
  std::ostringstream os;
  node.print(os, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return os.str();
}

}  // namespace platform
