/*
 * Answers from its stored settings where a content path is kept, which address it is fetched from,
 * whether it is ignored and whether the cookie goes along. Patterns are compiled when they are
 * added, so the queries only run them. A path is judged by its text in cachePath and its target
 * again in commitTargetAllowed just before a file is put there. Queries leave the settings alone;
 * ignored() writes only its memo.
 */
#include "content/ContentPathPolicy.h"

#include <stdexcept>

namespace fs = std::filesystem;

namespace lexoria {

namespace {

// "https://host:port" of an address; empty when it has no scheme.
std::string_view origin(std::string_view url) {
  auto s = url.find("://");
  if (s == std::string_view::npos) return {};
  auto end = url.find_first_of("/?#", s + 3);
  return url.substr(0, end == std::string_view::npos ? url.size() : end);
}

}  // namespace

platform::SafePath ContentPathPolicy::cachePath(std::string_view path) const {
  platform::SafePath out;
  if (cacheFolder_.empty()) {
    out.error = platform::PathError::Empty;
    return out;
  }
  out.error = platform::checkRelativePath(path);
  if (out.ok()) out.path = cacheFolder_ / path;
  return out;
}

bool ContentPathPolicy::commitTargetAllowed(const fs::path& saveTo) const {
  if (cacheFolder_.empty()) return true;
  const std::string& r = cacheFolder_.native();
  const std::string& t = saveTo.native();
  // The separator test tells a subfolder from a sibling: "/data/cache2/a" starts with
  // "/data/cache" but has '2' where '/' must stand.
  bool underCache = t.size() > r.size() && t.compare(0, r.size(), r) == 0 && t[r.size()] == '/';
  return !underCache || platform::isInside(cacheFolder_, saveTo);
}

std::string ContentPathPolicy::refusalReason(std::string_view path, const platform::SafePath& refused) const {
  if (cacheFolder_.empty()) return "the content cache is not initialised";
  return "refused content path \"" + std::string(path) + "\": " + platform::pathErrorText(refused.error);
}

void ContentPathPolicy::addIgnorePattern(const std::string& pathRE) {
  auto c = platform::RegExp::compile(pathRE);
  if (!c) throw std::invalid_argument("bad path pattern " + pathRE + ": " + c.error);
  ignores_.push_back(std::move(*c.regex));
  // A path remembered as not ignored may match the new pattern, so the old verdicts go.
  ignoredMemo_.clear();
}

bool ContentPathPolicy::ignored(std::string_view path) {
  if (ignores_.empty()) return false;
  if (auto it = ignoredMemo_.find(path); it != ignoredMemo_.end()) return it->second;
  bool hit = false;
  for (const auto& re : ignores_)
    if ((hit = re.test(path))) break;
  ignoredMemo_.emplace(std::string(path), hit);
  return hit;
}

void ContentPathPolicy::addURLReplacement(const std::string& search, const std::string& replaceWith) {
  auto c = platform::RegExp::compile(search);
  if (!c) throw std::invalid_argument("bad URL pattern " + search + ": " + c.error);
  rewrites_.push_back({std::move(*c.regex), replaceWith});
}

std::string ContentPathPolicy::downloadUrl(std::string_view path) const {
  std::string url = urlBase_ + std::string(path);
  // Each rewrite works on the result of the one before, so a later pattern must match the already
  // rewritten address.
  for (const auto& r : rewrites_) url = r.re.replace(url, r.with);
  return url;
}

bool ContentPathPolicy::setCookie(const std::string& value) {
  for (char ch : value) {
    // Plain char may be signed; without the cast a UTF-8 byte would be negative and count as a
    // control character.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      cookie_.clear();
      return false;
    }
  }
  cookie_ = value;
  return true;
}

bool ContentPathPolicy::cookieGoesTo(std::string_view url) const {
  if (cookie_.empty() || urlBase_.rfind("https://", 0) != 0) return false;
  // Origins are compared as exact text, so an explicit ":443" or another letter case of the host
  // counts as a different server and gets no cookie.
  return url.rfind("https://", 0) == 0 && origin(url) == origin(urlBase_);
}

}  // namespace lexoria
