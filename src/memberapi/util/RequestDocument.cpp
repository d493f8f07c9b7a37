/*
 * Builds the request tree in a pugixml document and writes it out as text. Each element wraps a
 * node handle, and add() returns its own element so that calls can be chained; elements appear in
 * the order they were added. The document constructor writes the common values first, so whatever
 * a service adds follows them.
 */
#include "memberapi/util/RequestDocument.h"

#include <sstream>

#include "memberapi/Variables.h"
#include "memberapi/util/ReplyReader.h"

namespace lexoria {

RequestElement& RequestElement::add(const char* name, std::string_view text) {
  pugi::xml_node n = node_.append_child(name);
  std::string t = reply::trim(text);
  // Blank text adds no text node, but the element itself stays in the request, empty.
  if (!t.empty()) n.append_child(pugi::node_pcdata).set_value(t.c_str());
  return *this;
}

RequestElement& RequestElement::add(const char* name, std::uint32_t value) {
  return add(name, std::string_view(std::to_string(value)));
}

RequestElement& RequestElement::add(const char* name, std::int32_t value) {
  return add(name, std::string_view(std::to_string(value)));
}

// The result is a handle into the same tree, so it must not be used after the document is gone.
RequestElement RequestElement::child(const char* name) { return RequestElement(node_.append_child(name)); }

namespace {
std::shared_ptr<pugi::xml_document> makeDoc() { return std::make_shared<pugi::xml_document>(); }
}  // namespace

// The base class is constructed before doc_ exists, so it starts with an empty node and gets the
// real root in the body. Because doc_ is shared, a copy of a RequestDocument adds to the same
// tree.
RequestDocument::RequestDocument() : RequestElement(pugi::xml_node()), doc_(makeDoc()) {
  node_ = doc_->append_child("request");
}

RequestDocument::RequestDocument(const Variables& vars, HeadSet head) : RequestDocument() {
  if (head == HeadSet::Standard) add("apiVer", static_cast<std::int32_t>(vars.getApiVer()));
  if (head == HeadSet::Standard || head == HeadSet::WithoutVersion) {
    add("deviceId", vars.getDeviceIdHash());
    add("uniqueId", vars.getUniqueId());
    add("os", static_cast<std::int32_t>(vars.getOsType()));
  }
}

std::string RequestDocument::toString() const {
  std::ostringstream os;
  doc_->save(os, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  return os.str();
}

}  // namespace lexoria
