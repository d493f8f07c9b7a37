#pragma once
// Reading rules for the record replies, beside those of ReplyReader.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace lexoria::reply {

// Every direct child `name` of `parent`, in document order.
std::vector<pugi::xml_node> all(const pugi::xml_node& parent, const char* name);
// The entry-list rule: the repeated elements `name` of `parent`; none, or a single one without a
// child element, stands for an empty list. Two or more give one entry each, empty ones too.
std::vector<pugi::xml_node> entries(const pugi::xml_node& parent, const char* name);
// A real: 0 when missing or empty, not-a-number when the text is not a number.
double real(const pugi::xml_node& parent, const char* name);
// The number rule, then taken as signed 32 bits ("-3" gives -3).
std::int32_t signedNumber(const pugi::xml_node& parent, const char* name);
// `header`/`errorCode` for the result codes 200 and 1000 (empty when missing); none otherwise.
std::optional<std::string> errorCode(const pugi::xml_document& doc);

}  // namespace lexoria::reply
