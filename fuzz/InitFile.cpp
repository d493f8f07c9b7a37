// The initial configuration file: parsed, then taken or refused as a whole.
#include "FuzzSupport.h"
#include "config/init/InitVariables.h"
#include "platform/data/Xml.h"

using lexoria::InitVariables;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::quiet();
  platform::XmlDocument doc = platform::parseXml(fuzzsupport::text(data, size));
  if (!doc) return 0;
  InitVariables vars;
  // The defaults are copied before init() runs, so that a refusal can be compared with the state
  // it started from.
  const InitVariables before = vars;
  // Only a refusal is checked: both values must still equal the defaults, and the object must not
  // report itself as initialised.
  if (!vars.init(doc.root()) &&
      (vars.accessMode != before.accessMode || vars.isPreOpen != before.isPreOpen || vars.isInitDone()))
    fuzzsupport::fail("a refused initial configuration changed the values");
  return 0;
}
