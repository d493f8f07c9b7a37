#pragma once
// The values of the initial configuration file, with the built-in defaults until a file is
// accepted.
#include <cstdint>
#include <functional>
#include <string>

namespace pugi {
class xml_node;
}

namespace lexoria {

class InitVariables {
public:
  InitVariables() = default;

  // Takes `accessMode` and `isPreOpen` from the file's root element. Both must be present and
  // non-empty; otherwise nothing changes and the answer is false.
  bool init(const pugi::xml_node& root);

  // Which access modes a downloaded file may switch to; none set: any. A refused mode is traced
  // and the built-in one kept.
  std::function<bool(std::int32_t mode)> acceptsAccessMode;

  bool shouldDownload = false;
  std::string initFileUrl;
  std::int32_t accessMode = 0;
  bool isPreOpen = false;
  bool isInitDone() const { return isInitDone_; }

  // Conversions of the element texts: `accessMode` as a number cut to a 32-bit integer (not a
  // number: 0); `isPreOpen` true when the text begins with an integer other than 0.
  static std::int32_t toInt32(const std::string& text);
  static bool startsWithNonZeroInteger(const std::string& text);

private:
  bool isInitDone_ = false;
};

}  // namespace lexoria
