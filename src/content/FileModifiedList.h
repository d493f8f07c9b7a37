#pragma once
// The content server's list of modification times: content path -> milliseconds since the Unix
// epoch. Parsed straight from the JSON text (an object of path: Unix seconds) without building a
// value tree, since the list has tens of thousands of entries.
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lexoria {

class FileModifiedList {
public:
  // The parsed list, or nullopt with `error` set when the text is not a JSON object.
  // A value that does not read as a number is kept as "listed, time unknown".
  static std::optional<FileModifiedList> parse(std::string_view json, std::string* error = nullptr);

  void clear() { times_.clear(); }
  std::size_t size() const { return times_.size(); }
  void set(std::string_view path, double ms) { times_.insert_or_assign(std::string(path), ms); }
  bool listed(std::string_view path) const { return times_.find(path) != times_.end(); }
  // NaN when listed without a usable time; nullopt when not listed.
  std::optional<double> listedTime(std::string_view path) const;

  // A cached copy modified at `fileMs` is outdated when the path is unlisted, or when it is
  // listed with a time later than the copy. An unusable listed time never outdates it.
  bool isOutdated(std::string_view path, double fileMs) const {
    auto it = times_.find(path);
    if (it == times_.end()) return true;
    return fileMs < it->second;  // false for NaN
  }

  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, double, Hash, std::equal_to<>>;

private:
  Map times_;
};

}  // namespace lexoria
