#pragma once
// Regular expressions of the ECMAScript kind (std::regex's ECMAScript grammar). Matching works
// on UTF-8 bytes. Nothing here throws: a bad pattern is a compile error result, and a match
// that the engine gives up on (too complex) counts as no match and is traced.
#include <cstddef>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RegExpMatch {
  std::size_t index = 0;              // byte offset of the match
  std::vector<std::string> groups;    // [0] is the whole match; unmatched groups are empty
  std::vector<bool> matched;          // per group
};

class RegExp {
public:
  struct Compiled;
  // Flags: any of "g" (global replace), "i" (ignore case), "m" (multiline anchors).
  static Compiled compile(std::string_view pattern, std::string_view flags = {});

  const std::string& source() const { return source_; }
  bool global() const { return global_; }

  bool test(std::string_view text) const;
  std::optional<RegExpMatch> exec(std::string_view text, std::size_t from = 0) const;
  // Replaces the first match (every match when global). The replacement understands
  // $&, $1…$99, $` , $' and $$.
  std::string replace(std::string_view text, std::string_view replacement) const;

private:
  RegExp() = default;
  std::regex re_;
  std::string source_;
  bool global_ = false;
};

struct RegExp::Compiled {
  std::optional<RegExp> regex;
  std::string error;  // empty on success
  bool ok() const { return regex.has_value(); }
  explicit operator bool() const { return ok(); }
};

}  // namespace platform
