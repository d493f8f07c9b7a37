/*
 * Reduces text that came from a server to forms the message screens can use, failing closed: a
 * path or id that misses one rule is refused whole, while markup is cut down piece by piece. The
 * markup pass walks the text once from left to right and rebuilds each kept tag from its parsed
 * name, so nothing of the original tag is copied across unchecked. The functions hold no state,
 * and the id check builds both picture paths and puts them through the path check.
 */
#include "home/message/NoticeContent.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "platform/display/text/HtmlText.h"
#include "platform/storage/SafePath.h"

namespace lexoria {

namespace {

bool isAsciiAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The copy has the same length as the input, so an offset found in it also holds in the original
// text. The cast to unsigned char is needed because std::tolower is undefined for negative values,
// which UTF-8 bytes can be.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "name:" before any "/" makes an address, not a content path.
bool hasScheme(std::string_view path) {
  const auto colon = path.find(':');
  if (colon == std::string_view::npos) return false;
  const auto slash = path.find('/');
  return slash == std::string_view::npos || colon < slash;
}

// Elements whose content is never text to show.
constexpr std::array<std::string_view, 12> kDropped = {"script", "style",  "iframe", "object", "embed",    "noscript",
                                                       "template", "head", "title",  "svg",    "textarea", "select"};
constexpr std::array<std::string_view, 6> kKept = {"br", "b", "i", "u", "font", "p"};

// A font colour or size as the text field reads it; anything else is left out.
bool plainAttributeValue(std::string_view v) {
  // With no quote, space or bracket let through, a value cannot end the quoted attribute that
  // keptTag writes it into. "#FF3366" and "+1" pass, "rgb(1,2,3)" does not.
  if (v.empty() || v.size() > 16) return false;
  return std::all_of(v.begin(), v.end(), [](char c) { return isAsciiAlnum(c) || c == '#' || c == '+' || c == '-' || c == '.'; });
}

std::string keptTag(const platform::HtmlTag& tag) {
  if (tag.closing) return "</" + tag.name + ">";
  std::string out = "<" + tag.name;
  if (tag.name == "font")
    for (const auto& [k, v] : tag.attrs)
      if ((k == "color" || k == "size") && plainAttributeValue(v)) out += " " + k + "=\"" + v + "\"";
  return out + (tag.name == "br" ? "/>" : ">");
}

// Where the element opened before `from` ends: after its closing tag, or the end of the text.
std::size_t endOfElement(std::string_view html, std::size_t from, const std::string& name) {
  const std::string low = lower(html);
  std::size_t at = from;
  while (true) {
    const std::size_t close = low.find("</" + name, at);
    if (close == std::string::npos) return html.size();
    const std::size_t after = close + 2 + name.size();
    // The name must end here: when looking for "head", the "</head" inside "</header>" is followed
    // by "e", so the search goes on behind it.
    if (after >= low.size() || !isAsciiAlnum(low[after])) {
      const std::size_t gt = low.find('>', after);
      return gt == std::string::npos ? html.size() : gt + 1;
    }
    at = after;
  }
}

}  // namespace

bool NoticeContent::isContentPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || hasScheme(path)) return false;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  // Refuses two dots anywhere, not just as a path step, so "a..b.png" fails too.
  if (path.find("..") != std::string_view::npos) return false;
  return platform::checkRelativePath(path) == platform::PathError::None;
}

bool NoticeContent::isPictureId(std::string_view id) {
  if (id.empty() || !std::all_of(id.begin(), id.end(), [](char c) { return isAsciiAlnum(c) || c == '_' || c == '-'; }))
    return false;
  const std::string name(id);
  return isContentPath(praisePicturePath(name, ".atf")) && isContentPath(praisePicturePath(name, ".xml"));
}

std::string NoticeContent::praisePicturePath(const std::string& id, const char* extension) {
  return "images/qv_pela/" + id + "/" + id + extension;
}

std::string NoticeContent::textSubset(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  std::size_t i = 0;
  while (i < html.size()) {
    const char c = html[i];
    if (c == '\0') {
      ++i;
      continue;
    }
    if (c != '<') {
      out += c;
      ++i;
      continue;
    }
    // A comment is skipped as a whole before the search for ">", since it may hold tags of its
    // own. One that is never closed takes the rest of the text with it.
    if (html.compare(i, 4, "<!--") == 0) {
      const std::size_t end = html.find("-->", i + 4);
      i = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    const std::size_t gt = html.find('>', i + 1);
    if (gt == std::string_view::npos) {  // a lone "<" is text
      out += "&lt;";
      ++i;
      continue;
    }
    std::string_view body = html.substr(i + 1, gt - i - 1);
    // Moved past the tag before the tests, so that every branch below makes progress and
    // endOfElement starts searching behind the opening tag.
    i = gt + 1;
    if (body.empty() || body[0] == '!' || body[0] == '?') continue;
    if (body.back() == '/') body.remove_suffix(1);
    const platform::HtmlTag tag = platform::parseHtmlTag(body);
    if (tag.name.empty()) continue;
    if (!tag.closing && std::find(kDropped.begin(), kDropped.end(), tag.name) != kDropped.end()) {
      i = endOfElement(html, i, tag.name);
      continue;
    }
    if (std::find(kKept.begin(), kKept.end(), tag.name) != kKept.end()) out += keptTag(tag);
  }
  return out;
}

}  // namespace lexoria
