/*
 * Supplies the fuzz targets with a text counter and with the abort that turns a broken property
 * into a crash.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

// The search resumes one character after each hit, so "aa" is found twice in "aaa".
std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

void fail(std::string_view what) {
  // The precision bounds the print, since a string_view need not end in a NUL.
  std::fprintf(stderr, "fuzz property broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace fuzzsupport
