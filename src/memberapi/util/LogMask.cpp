#include "memberapi/util/LogMask.h"

#include <array>

namespace lexoria {

namespace {
constexpr std::array<std::string_view, 7> kSecretElements = {
    "password", "sessionKey", "httpSessionKey", "httpsSessionKey", "cookie", "onetimekey", "deviceToken"};
constexpr std::string_view kMask = "********";

bool isNameEnd(char c) { return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One piece of markup starting at a '<': where it ends and what it does to the element depth.
struct Markup {
  enum Kind { Open, Close, Empty, Other } kind = Other;
  std::size_t end = 0;  // one past its last character; npos when the text is cut off inside it
};

// Reads markup the way an XML reader does, so that a '>' or "</" inside a quoted attribute, a
// comment or a CDATA section neither ends a tag nor closes an element.
Markup readMarkup(std::string_view text, std::size_t lt) {
  auto until = [&](std::string_view terminator, std::size_t from) {
    std::size_t at = text.find(terminator, from);
    return at == std::string_view::npos ? at : at + terminator.size();
  };
  std::string_view rest = text.substr(lt);
  if (rest.starts_with("<!--")) return {Markup::Other, until("-->", lt + 4)};
  if (rest.starts_with("<![CDATA[")) return {Markup::Other, until("]]>", lt + 9)};
  if (rest.starts_with("<?")) return {Markup::Other, until("?>", lt + 2)};
  Markup m{rest.starts_with("</") ? Markup::Close : rest.starts_with("<!") ? Markup::Other : Markup::Open};
  char quote = 0;
  char last = 0;  // last character outside quotes
  for (std::size_t i = lt + 1; i < text.size(); ++i) {
    char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (m.kind == Markup::Open && (c == '"' || c == '\'')) {
      quote = c;
    } else if (c == '>') {
      if (m.kind == Markup::Open && last == '/') m.kind = Markup::Empty;
      m.end = i + 1;
      return m;
    } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
      last = c;
    }
  }
  m.end = std::string_view::npos;
  return m;
}

bool closes(std::string_view text, std::size_t lt, std::string_view name) {
  std::size_t after = lt + 2 + name.size();
  return text.compare(lt + 2, name.size(), name) == 0 && after < text.size() && isNameEnd(text[after]);
}

std::string_view secretAt(std::string_view text, std::size_t lt) {
  for (std::string_view name : kSecretElements) {
    std::size_t after = lt + 1 + name.size();
    if (text.compare(lt + 1, name.size(), name) == 0 && after < text.size() && isNameEnd(text[after])) return name;
  }
  return {};
}
}  // namespace

std::string maskForLog(std::string_view text, std::size_t maxChars) {
  std::string masked = maskSecrets(text);
  if (masked.size() <= maxChars) return masked;
  const std::size_t dropped = masked.size() - maxChars;
  std::size_t cut = maxChars;
  while (cut > 0 && (static_cast<unsigned char>(masked[cut]) & 0xC0) == 0x80) --cut;  // whole characters
  masked.resize(cut);
  masked += "… (" + std::to_string(dropped) + " more bytes)";
  return masked;
}

std::string maskSecrets(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t lt = text.find('<', i);
    if (lt == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, lt - i));
    Markup tag = readMarkup(text, lt);
    std::string_view secret = tag.kind == Markup::Close ? std::string_view() : secretAt(text, lt);
    if (tag.end == std::string_view::npos) {  // cut off inside the markup
      if (secret.empty()) {
        out.append(text.substr(lt));
      } else {
        out.append(text.substr(lt, 1 + secret.size()));
        out += kMask;
      }
      break;
    }
    out.append(text.substr(lt, tag.end - lt));
    i = tag.end;
    if (secret.empty() || tag.kind != Markup::Open) continue;
    // Everything inside the element is secret, nested elements, CDATA and comments included, up to
    // its own close tag (a stray close tag of another name ends nothing); a text cut off before
    // that is masked to its end.
    std::size_t depth = 1, at = i, closeStart = std::string_view::npos;
    while (depth > 0) {
      at = text.find('<', at);
      if (at == std::string_view::npos) break;
      Markup inner = readMarkup(text, at);
      if (inner.end == std::string_view::npos) break;
      if (inner.kind == Markup::Open) ++depth;
      if (inner.kind == Markup::Close && (depth > 1 || closes(text, at, secret)) && --depth == 0) closeStart = at;
      at = inner.end;
    }
    std::size_t contentEnd = closeStart == std::string_view::npos ? text.size() : closeStart;
    if (i < contentEnd) out += kMask;
    if (closeStart == std::string_view::npos) break;
    out.append(text.substr(closeStart, at - closeStart));
    i = at;
  }
  return out;
}

}  // namespace lexoria
