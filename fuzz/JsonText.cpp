// JSON text, plain and in the tagged form of stored values: whatever parses writes back to a
// text that parses to the same value.
#include "FuzzSupport.h"
#include "platform/data/Json.h"

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::quiet();
  const std::string_view input = fuzzsupport::text(data, size);
  for (bool tagged : {false, true}) {
    const JsonOptions options{.indent = tagged ? -1 : 2, .tagged = tagged};
    JsonParseResult r = parseJson(input, options);
    if (!r.ok()) {
      if (!r.value.isUndefined()) fuzzsupport::fail("a refused text gave a value");
      continue;
    }
    if (input.find('\0') != std::string_view::npos) fuzzsupport::fail("JSON with a NUL byte was accepted");
    const std::string written = toJson(r.value, options);
    JsonParseResult again = parseJson(written, options);
    if (!again.ok()) fuzzsupport::fail("written JSON does not parse: " + again.error);
    if (toJson(again.value, options) != written) fuzzsupport::fail("JSON does not round-trip");
  }
  return 0;
}
