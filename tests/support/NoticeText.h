#pragma once
// A long notice-like text for the tests and benchmarks of long texts: Japanese and English
// sentences with blank lines between paragraphs, exactly `characters` characters long.
#include <cstddef>
#include <string>

namespace testsupport {

inline std::string noticeLikeText(std::size_t characters) {
  const std::string unit = "お知らせです。新しいレッスンが始まります。Lessons start on Monday.\n\n";
  std::string text;
  std::size_t count = 0;
  for (std::size_t i = 0;; i = (i + 1) % unit.size()) {
    // A byte that is not a continuation byte begins a character.
    if ((static_cast<unsigned char>(unit[i]) & 0xC0) != 0x80 && count++ == characters) break;
    text += unit[i];
  }
  return text;
}

}  // namespace testsupport
