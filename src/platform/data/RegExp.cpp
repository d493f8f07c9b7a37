/*
 * Compiles patterns into std::regex objects and searches text with them. Testing and replacing
 * both go through exec, which turns the engine's iterators into byte offsets and owned strings, so
 * a result does not depend on the searched text staying alive. Replacing alternates exec with
 * expand and copies the stretches between matches. No search position is kept in the object; the
 * caller passes the start offset.
 */
#include "platform/data/RegExp.h"

#include "platform/core/Trace.h"

namespace platform {

RegExp::Compiled RegExp::compile(std::string_view pattern, std::string_view flags) {
  Compiled out;
  auto f = std::regex::ECMAScript;
  bool global = false;
  for (char c : flags) {
    if (c == 'g')
      global = true;
    else if (c == 'i')
      f |= std::regex::icase;
    else if (c == 'm')
      f |= std::regex::multiline;
    else {
      out.error = std::string("Unknown regular expression flag '") + c + "'";
      return out;
    }
  }
  try {
    // Built locally and moved out last, so a throwing std::regex constructor leaves the result
    // without a regex.
    RegExp r;
    r.re_ = std::regex(pattern.begin(), pattern.end(), f);
    r.source_ = pattern;
    r.global_ = global;
    out.regex = std::move(r);
  } catch (const std::regex_error& e) {
    out.error = e.what();
  }
  return out;
}

bool RegExp::test(std::string_view text) const { return exec(text).has_value(); }

std::optional<RegExpMatch> RegExp::exec(std::string_view text, std::size_t from) const {
  // A start equal to the size is allowed: a pattern such as x* can still match empty there.
  if (from > text.size()) return std::nullopt;
  std::match_results<std::string_view::const_iterator> m;
  try {
    // Past the start, the engine may look at the preceding byte, so \b is judged in context and ^
    // does not take the offset for the start of the text.
    auto flags = from > 0 ? std::regex_constants::match_prev_avail : std::regex_constants::match_default;
    if (!std::regex_search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), m, re_, flags))
      return std::nullopt;
  } catch (const std::regex_error& e) {
    trace(std::string("[RegExp] match abandoned for /") + source_ + "/: " + e.what());
    return std::nullopt;
  }
  RegExpMatch r;
  r.index = static_cast<std::size_t>(m[0].first - text.begin());
  for (std::size_t i = 0; i < m.size(); ++i) {
    r.groups.push_back(m[i].matched ? m[i].str() : std::string());
    r.matched.push_back(m[i].matched);
  }
  return r;
}

namespace {

void expand(std::string& out, std::string_view rep, const RegExpMatch& m, std::string_view text) {
  for (std::size_t i = 0; i < rep.size(); ++i) {
    char c = rep[i];
    if (c != '$' || i + 1 >= rep.size()) {
      out += c;
      continue;
    }
    char n = rep[i + 1];
    if (n == '$') {
      out += '$';
      ++i;
    } else if (n == '&') {
      out += m.groups[0];
      ++i;
    } else if (n == '`') {
      out.append(text.substr(0, m.index));
      ++i;
    } else if (n == '\'') {
      out.append(text.substr(m.index + m.groups[0].size()));
      ++i;
    } else if (n >= '0' && n <= '9') {
      std::size_t g = static_cast<std::size_t>(n - '0');
      std::size_t used = 1;
      // Two digits win only if that group exists: with three groups, "$12" is group 1 followed by
      // a literal 2.
      if (i + 2 < rep.size() && rep[i + 2] >= '0' && rep[i + 2] <= '9') {
        std::size_t two = g * 10 + static_cast<std::size_t>(rep[i + 2] - '0');
        if (two > 0 && two < m.groups.size()) {
          g = two;
          used = 2;
        }
      }
      if (g > 0 && g < m.groups.size()) {
        out += m.groups[g];
        i += used;
      } else {
        // Only the dollar is written; the next pass copies the digit, so "$0" stays "$0".
        out += c;
      }
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string RegExp::replace(std::string_view text, std::string_view replacement) const {
  std::string out;
  std::size_t pos = 0;
  // Including the end lets an empty match there count: global x* with "-" turns "ab" into "-a-b-".
  while (pos <= text.size()) {
    auto m = exec(text, pos);
    if (!m) break;
    out.append(text.substr(pos, m->index - pos));
    expand(out, replacement, *m, text);
    std::size_t end = m->index + m->groups[0].size();
    if (!global_) {
      pos = end;
      break;
    }
    if (end == m->index) {  // empty match: step over one byte so the loop advances
      if (end < text.size()) out += text[end];
      pos = end + 1;
    } else {
      pos = end;
    }
  }
  // After an empty match at the end, pos is size + 1, where substr would throw.
  if (pos < text.size()) out.append(text.substr(pos));
  return out;
}

}  // namespace platform
