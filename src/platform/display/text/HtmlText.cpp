/*
 * Turns markup into a flat list of formatted spans in one pass. parseHtmlText() gathers decoded
 * characters in a pending string and hands it to a Builder before each tag, so text takes the
 * format in force where it was written. The Builder keeps a stack of formats: a formatting tag
 * pushes a changed copy of the top entry, its closing tag pops back to it, and neighbouring text
 * in equal formats is joined into one span.
 */
#include "platform/display/text/HtmlText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/display/text/Utf8.h"

namespace platform {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// A repeated attribute is kept twice; since Builder::open() applies attributes in order, the last
// usable one wins.
HtmlTag parseHtmlTag(std::string_view body) {
  HtmlTag tag;
  std::size_t i = 0;
  auto skipSpace = [&] {
    while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
  };
  skipSpace();
  if (i < body.size() && body[i] == '/') {
    tag.closing = true;
    ++i;
  }
  std::size_t n0 = i;
  while (i < body.size() && (std::isalnum(static_cast<unsigned char>(body[i])))) ++i;
  tag.name = lower(body.substr(n0, i - n0));
  while (i < body.size()) {
    skipSpace();
    std::size_t a0 = i;
    while (i < body.size() && body[i] != '=' && body[i] != '/' &&
           !std::isspace(static_cast<unsigned char>(body[i])))
      ++i;
    std::string name = lower(body.substr(a0, i - a0));
    skipSpace();
    std::string value;
    if (i < body.size() && body[i] == '=') {
      ++i;
      skipSpace();
      if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
        char q = body[i++];
        std::size_t v0 = i;
        while (i < body.size() && body[i] != q) ++i;
        value = std::string(body.substr(v0, i - v0));
        // Steps over the closing quote; when the quote is missing, the value has taken the rest of
        // the body.
        if (i < body.size()) ++i;
      } else {
        // An unquoted value ends only at white space, so a slash stays part of it. parseHtmlText()
        // has already cut the slash that ends a self-closing tag.
        std::size_t v0 = i;
        while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
        value = std::string(body.substr(v0, i - v0));
      }
    }
    if (!name.empty()) tag.attrs.emplace_back(std::move(name), std::move(value));
    // Without this step i would stay on the slash and the loop would never end.
    if (i == a0) ++i;  // stray "/" or "="
  }
  return tag;
}


namespace {

bool decodeEntity(std::string_view name, std::string& out) {
  if (name.size() > 1 && name[0] == '#') {
    long v = (name[1] == 'x' || name[1] == 'X')
                 ? std::strtol(std::string(name.substr(2)).c_str(), nullptr, 16)
                 : std::strtol(std::string(name.substr(1)).c_str(), nullptr, 10);
    // strtol() gives 0 when there are no digits and its largest value on overflow, so both fail
    // here and the caller keeps the text as written. "#x41" gives 65 and appends "A".
    if (v <= 0 || v > 0x10FFFF) return false;
    appendUtf8(out, static_cast<char32_t>(v));
    return true;
  }
  static const std::pair<const char*, const char*> kNamed[] = {
      {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
  for (auto& [n, v] : kNamed) {
    if (name == n) {
      out += v;
      return true;
    }
  }
  return false;
}

bool parseColor(std::string_view v, std::uint32_t& color) {
  if (!v.empty() && v[0] == '#') v.remove_prefix(1);
  else if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) v.remove_prefix(2);
  if (v.empty() || v.size() > 6) return false;
  char* end = nullptr;
  std::string s(v);
  unsigned long c = std::strtoul(s.c_str(), &end, 16);
  // The number has to reach the end of the string. On failure color is left alone, so a malformed
  // attribute keeps the inherited colour.
  if (end == s.c_str() || *end != '\0') return false;
  color = static_cast<std::uint32_t>(c & 0xFFFFFF);
  return true;
}

class Builder {
public:
  // The bottom entry is the base format under an empty name; close() never pops it, so back() is
  // valid throughout.
  explicit Builder(const TextFormat& base) { stack_.push_back({"", base}); }

  void text(std::string_view s) {
    if (s.empty()) return;
    const TextFormat& f = stack_.back().second;
    if (!spans_.empty() && spans_.back().format == f) spans_.back().text += s;
    else spans_.push_back({std::string(s), f});
  }

  void open(const HtmlTag& tag) {
    TextFormat f = stack_.back().second;
    if (tag.name == "b" || tag.name == "strong") {
      f.bold = true;
    } else if (tag.name == "i") {
      f.italic = true;
    } else if (tag.name == "u") {
      f.underline = true;
    } else if (tag.name == "font") {
      for (auto& [k, v] : tag.attrs) {
        if (k == "color") {
          parseColor(v, f.color);
        } else if (k == "size" && !v.empty()) {
          // A sign makes the size relative to the enclosing one, with a floor of 1. Inside size
          // 12, "+4" gives 16, "-20" gives 1 and "18" gives 18; an unsigned value that is not a
          // positive number changes nothing.
          double n = std::atof(v.c_str() + ((v[0] == '+') ? 1 : 0));
          if (v[0] == '+' || v[0] == '-') f.size = std::max(1.0, f.size + n);
          else if (n > 0) f.size = n;
        } else if (k == "face" && !v.empty()) {
          f.face = v;
        }
      }
    } else if (tag.name == "br") {
      text("\n");
      return;
    } else if (tag.name == "p") {
      // Starts a new line only if the text so far does not already end one. Two paragraphs "a" and
      // "b" therefore give "a\nb\n", not an empty line between them, and a leading paragraph adds
      // nothing.
      if (!spans_.empty() && !spans_.back().text.empty() && spans_.back().text.back() != '\n')
        text("\n");
    } else {
      return;  // formatting we do not draw (a, span): keep the text only
    }
    stack_.push_back({tag.name, f});
  }

  void close(const HtmlTag& tag) {
    if (tag.name == "p") text("\n");
    // Pop back to the matching open tag; an unmatched closing tag is ignored.
    for (std::size_t k = stack_.size(); k-- > 1;) {
      // Tags opened inside the match and still open are dropped with it: b, i, "x", closing b, "y"
      // leaves "y" in the format from before the b.
      if (stack_[k].first == tag.name) {
        stack_.resize(k);
        return;
      }
    }
  }

  std::vector<TextSpan> take() { return std::move(spans_); }

private:
  std::vector<std::pair<std::string, TextFormat>> stack_;
  std::vector<TextSpan> spans_;
};

}  // namespace

std::vector<TextSpan> parseHtmlText(std::string_view html, const TextFormat& base) {
  Builder b(base);
  std::string pending;
  std::size_t i = 0;
  while (i < html.size()) {
    char c = html[i];
    if (c == '<') {
      std::size_t close = html.find('>', i + 1);
      if (close == std::string_view::npos) {  // not a tag: literal text
        pending += html.substr(i);
        break;
      }
      // Flushed before the tag takes effect, or the earlier text would get the new format.
      b.text(pending);
      pending.clear();
      std::string_view body = html.substr(i + 1, close - i - 1);
      if (!body.empty() && body[0] != '!' && body[0] != '?') {
        bool selfClosing = !body.empty() && body.back() == '/';
        if (selfClosing) body.remove_suffix(1);
        HtmlTag tag = parseHtmlTag(body);
        if (tag.closing) b.close(tag);
        else {
          b.open(tag);
          if (selfClosing && tag.name != "br") b.close(tag);
        }
      }
      i = close + 1;
    } else if (c == '&') {
      std::size_t semi = html.find(';', i + 1);
      std::string decoded;
      // The distance limit keeps a bare ampersand from pairing with a semicolon far along in the
      // text; a failed match emits the ampersand alone and scanning goes on right after it.
      if (semi != std::string_view::npos && semi - i <= 10 &&
          decodeEntity(html.substr(i + 1, semi - i - 1), decoded)) {
        pending += decoded;
        i = semi + 1;
      } else {
        pending += '&';
        ++i;
      }
    } else if (c == '\r') {
      // "\r\n" yields one newline, since the "\n" is added on the next turn; a lone "\r" becomes a
      // newline itself.
      if (i + 1 >= html.size() || html[i + 1] != '\n') pending += '\n';
      ++i;
    } else {
      pending += c;
      ++i;
    }
  }
  b.text(pending);
  std::vector<TextSpan> spans = b.take();
  // A trailing paragraph end leaves no empty last line.
  if (!spans.empty() && !spans.back().text.empty() && spans.back().text.back() == '\n' &&
      html.size() >= 4 && lower(html.substr(html.size() - 4)) == "</p>") {
    // Removes the newline that the last paragraph's end added. The span goes too if that newline
    // was all it held.
    spans.back().text.pop_back();
    if (spans.back().text.empty()) spans.pop_back();
  }
  return spans;
}

std::string plainText(const std::vector<TextSpan>& spans) {
  std::string out;
  for (const TextSpan& s : spans) out += s.text;
  return out;
}

}  // namespace platform
