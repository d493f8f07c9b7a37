#pragma once
// What the fake member server knows of each service's request document: the children of
// `request` in order, how often each occurs, nested records, and the form of each value.
#include <string>
#include <string_view>
#include <vector>

namespace memberserver {

struct ElementRule {
  enum class Occurs { One, Optional, Many };
  enum class Form { Text, Int, IntOrEmpty, Real, Digest };
  std::string name;  // empty for a group of elements that is present whole or not at all
  Occurs occurs = Occurs::One;
  Form form = Form::Text;
  std::vector<ElementRule> children;  // a record's elements; empty for a value
};

struct ServiceSchema {
  std::string path;
  std::vector<ElementRule> elements;
};

// The 29 services.
const std::vector<ServiceSchema>& serviceSchemas();
const ServiceSchema* findSchema(std::string_view path);

// Checks a request body against its service: empty when it matches, else the first problem
// ("expected <os> after <deviceId>", "apiVer: not a number", ...).
std::string checkRequest(const ServiceSchema& schema, std::string_view body);

// Parses the compact rule notation used by the table (exposed for tests):
// "name[:form][?|*][{children}]", groups "( ... )?"; forms i (integer), i0 (integer or empty),
// r (real), h (32-digit lower-case hexadecimal digest).
std::vector<ElementRule> parseRules(std::string_view notation);

}  // namespace memberserver
