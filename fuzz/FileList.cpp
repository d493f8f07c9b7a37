// The content server's file list. Its one-pass reader for the plain form and the full parser
// (which a leading byte order mark forces) must read the same list.
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "content/FileModifiedList.h"
#include "platform/data/Json.h"

using lexoria::FileModifiedList;

namespace {
// Two absent times agree, while an absent and a present one do not. The explicit NaN case is
// needed because NaN never equals itself, so two readers that both gave NaN would otherwise count
// as disagreeing.
bool sameTime(std::optional<double> a, std::optional<double> b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || *a == *b || (std::isnan(*a) && std::isnan(*b));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::quiet();
  const std::string_view input = fuzzsupport::text(data, size);
  std::string error;
  const auto list = FileModifiedList::parse(input, &error);
  if (!list && error.empty()) fuzzsupport::fail("a refused list gave no reason");
  if (list && input.find('\0') != std::string_view::npos) fuzzsupport::fail("a file list with a NUL byte was accepted");
  if (list) {
    (void)list->isOutdated("images/a.png", 0);
    (void)list->listedTime("");
  }
  // An input that already begins with the mark has taken the full parser's path in the first call,
  // so there is no second reading to compare it with.
  if (input.starts_with("\xEF\xBB\xBF")) return 0;
  const auto full = FileModifiedList::parse("\xEF\xBB\xBF" + std::string(input));
  if (list.has_value() != full.has_value()) fuzzsupport::fail("the two list readers disagree on acceptance");
  if (!list) return 0;
  // Equal sizes are checked first, because the loop below looks up only the keys that the general
  // JSON parser finds; an entry held by one list under some other key would show up here instead.
  if (list->size() != full->size()) fuzzsupport::fail("the two list readers disagree on the entries");
  const platform::JsonParseResult json = platform::parseJson(input);
  if (json.ok() && json.value.isObject())
    for (const auto& [key, value] : json.value.obj())
      if (!sameTime(list->listedTime(key), full->listedTime(key))) fuzzsupport::fail("the list readers disagree on " + key);
  return 0;
}
