/*
 * Checks, parses, reads and writes XML through pugixml. parseXml scans the raw text for nesting
 * before it builds a tree, and returns either a document or an error. Nodes are handles into that
 * tree, so an XmlDocument or a copy of it must stay alive while they are used. The text helpers
 * return owned strings, which have no such tie.
 */
#include "platform/data/Xml.h"

#include <sstream>

namespace platform {

pugi::xml_node XmlDocument::root() const {
  return doc ? doc->document_element() : pugi::xml_node();
}

bool xmlDepthWithin(std::string_view text, std::size_t maxDepth) {
  std::size_t depth = 0;
  // An unterminated construct skips to the end of the text, which ends the scan; reporting it is
  // left to the parser.
  auto skipPast = [&](std::size_t from, std::string_view end) {
    std::size_t at = text.find(end, from);
    return at == std::string_view::npos ? text.size() : at + end.size();
  };
  for (std::size_t i = text.find('<'); i < text.size(); i = text.find('<', i)) {
    std::string_view rest = text.substr(i);
    // Comments and CDATA must be tested before the plain "<!" case, which would stop at the first
    // '>' inside them and count the tags that follow.
    if (rest.starts_with("<!--")) {
      i = skipPast(i + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      i = skipPast(i + 9, "]]>");
    } else if (rest.starts_with("<?")) {
      i = skipPast(i + 2, "?>");
    } else if (rest.starts_with("</")) {
      if (depth > 0) --depth;
      i = skipPast(i + 2, ">");
    } else if (rest.starts_with("<!")) {
      i = skipPast(i + 2, ">");
    } else {
      // An element's start tag: to its '>' outside quotes; "/>" opens nothing.
      char quote = 0, last = 0;
      std::size_t j = i + 1;
      for (; j < text.size(); ++j) {
        char c = text[j];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        } else {
          // Quoted characters never get here, so the slash in <a b="x/"> does not make the tag
          // look self-closing.
          last = c;
        }
      }
      // Depth grows only for tags that stay open: with a limit of 1, <a><b></b></a> reaches 2 at b
      // and is refused.
      if (last != '/' && ++depth > maxDepth) return false;
      i = j < text.size() ? j + 1 : text.size();
    }
  }
  return true;
}

XmlDocument parseXml(std::string_view text) {
  XmlDocument out;
  if (!xmlDepthWithin(text)) {
    out.error = "Elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels";
    return out;
  }
  auto doc = std::make_shared<pugi::xml_document>();
  // parse_default leaves DOCTYPE unparsed and knows no custom entities; keep it that way.
  pugi::xml_parse_result r =
      doc->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!r) {
    out.error = r.description();
    out.errorOffset = static_cast<std::size_t>(r.offset);
    return out;
  }
  // pugixml can accept input that holds no element, so this is checked separately; errorOffset
  // stays 0.
  if (!doc->document_element()) {
    out.error = "No document element";
    return out;
  }
  out.doc = std::move(doc);
  return out;
}

std::string childText(const pugi::xml_node& node, const char* name, std::string_view fallback) {
  pugi::xml_node c = node.child(name);
  // Only a missing element gives the fallback; one that is present but empty gives an empty
  // string.
  if (!c) return std::string(fallback);
  return c.child_value();
}

std::string trimmedText(const pugi::xml_node& node) {
  std::string_view t = node.child_value();
  const char* ws = " \t\r\n";
  std::size_t a = t.find_first_not_of(ws);
  // All white space ends here, so the search from the back surely finds a character.
  if (a == std::string_view::npos) return {};
  std::size_t b = t.find_last_not_of(ws);
  return std::string(t.substr(a, b - a + 1));
}

std::string escapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // One pass, so inserted ampersands are not escaped again, but an existing "&lt;" becomes
  // "&amp;lt;".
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

// An empty node prints nothing and gives an empty string.
std::string toXmlString(const pugi::xml_node& node) {
  std::ostringstream os;
  node.print(os, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return os.str();
}

}  // namespace platform
