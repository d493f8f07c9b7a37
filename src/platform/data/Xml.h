#pragma once
// XML reading on pugixml. pugixml never processes a DTD or external entities (only the five
// predefined entities and character references), so outside documents cannot pull in files.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace platform {

struct XmlDocument {
  std::shared_ptr<pugi::xml_document> doc;  // null when parsing failed
  std::string error;                        // empty on success
  std::size_t errorOffset = 0;              // byte offset of the failure in the text

  bool ok() const { return doc != nullptr; }
  explicit operator bool() const { return ok(); }
  // The document element (first element child); empty node when none.
  pugi::xml_node root() const;
};

// Outside documents nest only a few levels; deeper ones are refused before a tree is built, so
// a small reply cannot make a huge tree or a deep walk.
inline constexpr std::size_t kMaxXmlDepth = 256;
// Whether the elements of the text nest at most `maxDepth` deep; one linear pass over the text,
// reading quoted attributes, comments, CDATA sections and processing instructions as a parser does.
bool xmlDepthWithin(std::string_view text, std::size_t maxDepth = kMaxXmlDepth);

// Parses UTF-8 text. A document without any element, or nested deeper than kMaxXmlDepth, is an
// error.
XmlDocument parseXml(std::string_view text);

// Text of the first child element `name` of `node`; `fallback` when that element is missing.
std::string childText(const pugi::xml_node& node, const char* name, std::string_view fallback = {});

// Text of the node with surrounding white space (space, tab, CR, LF) removed.
std::string trimmedText(const pugi::xml_node& node);

// Escapes text as XML character data or an attribute value (& < > " ').
std::string escapeXml(std::string_view text);

// Serialises a node (or a whole document) without an XML declaration, unindented.
std::string toXmlString(const pugi::xml_node& node);

}  // namespace platform
