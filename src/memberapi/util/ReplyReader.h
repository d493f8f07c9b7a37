#pragma once
// Lenient reading of member-server replies: a missing or unreadable number reads 0, a missing
// text reads empty, an unreadable date reads none. Texts are trimmed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace lexoria::reply {

// The number rule: decimal text, fraction dropped, wrapped to unsigned 32 bits; 0 otherwise.
std::uint32_t toUInt32(std::string_view text);
std::string trim(std::string_view text);

// `response`/`header` and `response`/`body` of a reply (empty nodes when absent).
pugi::xml_node header(const pugi::xml_document& doc);
pugi::xml_node body(const pugi::xml_document& doc);

// Direct child `name` of `parent`.
std::string text(const pugi::xml_node& parent, const char* name);
std::uint32_t number(const pugi::xml_node& parent, const char* name);
std::optional<double> date(const pugi::xml_node& parent, const char* name);
bool has(const pugi::xml_node& parent, const char* name);

// `header`/`resultCode` by the number rule.
std::uint32_t resultCode(const pugi::xml_document& doc);
// Root `response` whose `header` has a `resultCode` child (empty counts).
bool isWellFormed(const pugi::xml_document& doc);
// The `resultCode` is a whole decimal number within unsigned 32 bits ("abc", "" and 4294967296
// are not): a reply that may be taken for a success only when the code says so.
bool hasReadableResultCode(const pugi::xml_document& doc);

}  // namespace lexoria::reply
