#pragma once
// A handle of a local file as the content cache hands it out: a native path that may or may not
// exist. Held in a Value as an object reference where resolved lists replace their path texts.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Object.h"

namespace lexoria {

class LocalFile : public platform::Object {
public:
  explicit LocalFile(std::filesystem::path path) : path_(std::move(path)) {}

  std::string className() const override { return "content::LocalFile"; }
  // "nativePath", "url" and "exists".
  platform::Value getProperty(std::string_view name) const override;

  const std::filesystem::path& path() const { return path_; }
  std::string nativePath() const { return path_.string(); }
  std::string url() const;  // "file:///…"
  // False for a handle without a path (a refused content path).
  bool valid() const { return !path_.empty(); }
  bool exists() const;

  static std::shared_ptr<LocalFile> make(std::filesystem::path p) { return std::make_shared<LocalFile>(std::move(p)); }
  // The handle inside a Value, or null when the value holds none.
  static std::shared_ptr<LocalFile> fromValue(const platform::Value& v) { return v.refAs<LocalFile>(); }

private:
  std::filesystem::path path_;
};

}  // namespace lexoria
