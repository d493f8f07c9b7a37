#pragma once
// What the content cache lets a content path and the login cookie do: where a path lands in the
// cache folder, which addresses it is fetched from, which paths skip the freshness test, and
// which requests may carry the cookie.
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/FileModifiedList.h"
#include "platform/data/RegExp.h"
#include "platform/storage/SafePath.h"

namespace lexoria {

class ContentPathPolicy {
public:
  void setCacheFolder(std::filesystem::path folder) { cacheFolder_ = std::move(folder); }
  const std::filesystem::path& cacheFolder() const { return cacheFolder_; }
  void setUrlBase(std::string urlBase) { urlBase_ = std::move(urlBase); }

  // The text rules of the path check keep a content path lexically inside the cache folder; this
  // runs on every resolution, so links are resolved only before a download is written (commit).
  platform::SafePath cachePath(std::string_view path) const;
  // A commit into the cache folder must land inside it also after resolving links.
  bool commitTargetAllowed(const std::filesystem::path& saveTo) const;
  std::string refusalReason(std::string_view path, const platform::SafePath& refused) const;

  // Throws std::invalid_argument for a pattern that does not compile.
  void addIgnorePattern(const std::string& pathRE);
  bool ignored(std::string_view path);

  // Throws std::invalid_argument for a pattern that does not compile.
  void addURLReplacement(const std::string& search, const std::string& replaceWith);
  // The content root and the path, with every rewrite applied in order.
  std::string downloadUrl(std::string_view path) const;

  const std::string& cookie() const { return cookie_; }
  // False (and no cookie) for a value with control characters: it would split the header.
  bool setCookie(const std::string& value);
  // The login cookie goes only to the content server itself, and only over HTTPS.
  bool cookieGoesTo(std::string_view url) const;

private:
  struct Rewrite {
    platform::RegExp re;
    std::string with;
  };
  std::filesystem::path cacheFolder_;
  std::string urlBase_;
  std::string cookie_;
  std::vector<Rewrite> rewrites_;
  std::vector<platform::RegExp> ignores_;
  // Verdicts of the ignore patterns per path: a regular-expression search costs more than the rest
  // of a cached resolution. Emptied when a pattern is added.
  std::unordered_map<std::string, bool, FileModifiedList::Hash, std::equal_to<>> ignoredMemo_;
};

}  // namespace lexoria
