/*
 * Computes where each key stands from a table of rows and stores its kind, from which the picture
 * names are derived on lookup. The constructor fills the entries once, and later calls only read
 * them.
 */
#include "scenes/writing/keyboard/LxKeyboardSkin.h"

#include <stdexcept>

namespace lexoria {

namespace {
constexpr double kRowTop = 10, kRowPitch = 160, kColumnLeft = -936, kColumnPitch = 170, kShiftedRows = 85;
const char* const kMarks[] = {"colon", "comma", "exclamation", "hyphen", "period", "question", "single_quote", "space"};

bool isMark(const std::string& k) {
  for (const char* m : kMarks)
    if (k == m) return true;
  return false;
}
}  // namespace

// Each name listed here needs an entry, since the keyboard looks all of them up while building and
// getButtonInfo throws for a missing one.
const std::vector<std::string>& LxKeyboardSkin::keyOrder() {
  static const std::vector<std::string> order = [] {
    std::vector<std::string> o;
    for (char c = 'A'; c <= 'Z'; ++c) o.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) o.emplace_back(1, c);
    for (const char* m : kMarks) o.emplace_back(m);
    return o;
  }();
  return order;
}

LxKeyboardSkin::LxKeyboardSkin() {
  // Rows 0 and 2 stand half a key further right than rows 1 and 3.
  const std::vector<std::vector<std::string>> rows = {
      {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "hyphen"},
      {"exclamation", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "single_quote"},
      {"SwitchToUpper", "A", "S", "D", "F", "G", "H", "J", "K", "L", "colon"},
      {"", "", "Z", "X", "C", "V", "B", "N", "M", "comma", "period", "question"},
  };
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const std::string& key = rows[r][c];
      // Empty cells only take up columns, which puts "Z" in the third one.
      if (key.empty()) continue;
      ButtonInfo info;
      info.key = key;
      // "A" is in row 2, column 1, so x is -936 + 170 + 85 = -681 and y is 10 + 160 * 2 = 330.
      info.point = {kColumnLeft + kColumnPitch * static_cast<double>(c) + (r % 2 == 0 ? kShiftedRows : 0),
                    kRowTop + kRowPitch * static_cast<double>(r)};
      if (key == "SwitchToUpper") {
        info.switchBtn = true;
        info.switchTo = "SwitchToLower";
      } else if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
        info.upperLower = true;
      } else if (isMark(key)) {
        info.mark = true;
      }
      entries_[key] = info;
    }
  }
  // The space key is set by hand, outside the grid. Its height of 490 is that of row 3, where the
  // two empty cells leave it room.
  ButtonInfo space;
  space.key = "space";
  space.point = {-846, 490};
  space.mark = true;
  entries_["space"] = space;
}

LxKeyboardSkin::ButtonInfo LxKeyboardSkin::getButtonInfo(const std::string& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) throw std::out_of_range("[LxKeyboardSkin] no key named " + key);
  // Works on a copy, so the stored entry keeps its texture names empty.
  ButtonInfo info = it->second;
  // "A" gives "L_A" and "U_A", "comma" gives "key_comma", and a digit uses its bare name. Only
  // letters and shift get a second picture, which is what lets their buttons toggle.
  if (info.upperLower) {
    info.texture = "L_" + key;
    info.secondTexture = "U_" + key;
  } else if (info.mark) {
    info.texture = "key_" + key;
  } else if (info.switchBtn) {
    info.texture = key;
    info.secondTexture = info.switchTo;
  } else {
    info.texture = key;
  }
  return info;
}

}  // namespace lexoria
