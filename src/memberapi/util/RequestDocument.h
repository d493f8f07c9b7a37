#pragma once
// Builds a request document: a root `request` with one element per value, texts trimmed and
// escaped. Written without a declaration, two spaces per level, one element per line.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace lexoria {

class Variables;

// Which common values open a service's document.
enum class HeadSet {
  Standard,        // apiVer, deviceId, uniqueId, os
  WithoutVersion,  // deviceId, uniqueId, os
  None,            // the service writes its own head (login, tablet services, error report)
};

class RequestElement {
public:
  explicit RequestElement(pugi::xml_node node) : node_(node) {}
  RequestElement& add(const char* name, std::string_view text);
  RequestElement& add(const char* name, const char* text) { return add(name, std::string_view(text)); }
  RequestElement& add(const char* name, const std::string& text) { return add(name, std::string_view(text)); }
  RequestElement& add(const char* name, std::uint32_t value);
  RequestElement& add(const char* name, std::int32_t value);
  // A nested element for lists of records.
  RequestElement child(const char* name);

protected:
  pugi::xml_node node_;
};

class RequestDocument : public RequestElement {
public:
  RequestDocument();
  RequestDocument(const Variables& vars, HeadSet head);
  // The wire form.
  std::string toString() const;

private:
  std::shared_ptr<pugi::xml_document> doc_;
};

}  // namespace lexoria
