#pragma once
// The layout of the on-screen keyboard: each key's top-centre point relative to the keyboard's
// origin, its kind and its pictures in the writing atlas.
#include <map>
#include <string>
#include <vector>

#include "platform/display/Geometry.h"

namespace lexoria {

class LxKeyboardSkin {
public:
  struct ButtonInfo {
    std::string key;
    platform::Point point;
    bool upperLower = false;  // letters
    bool mark = false;
    bool switchBtn = false;   // shift
    std::string switchTo;     // shift's second state
    std::string texture;
    std::string secondTexture;  // empty: none
  };

  LxKeyboardSkin();

  // The key's entry with its picture names; throws std::out_of_range for an unknown name.
  ButtonInfo getButtonInfo(const std::string& key) const;
  // Key names in creation order: letters, digits, marks (shift is made apart).
  static const std::vector<std::string>& keyOrder();

private:
  std::map<std::string, ButtonInfo> entries_;
};

}  // namespace lexoria
