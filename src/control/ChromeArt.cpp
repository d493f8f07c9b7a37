/*
 * Turns the exception of a failed asset lookup into a null or a plain texture, so controls need no
 * handler of their own.
 */
#include "control/ChromeArt.h"

#include <set>

#include "WyPlatform/AssetLookup.h"
#include "platform/core/Trace.h"

namespace lexoria {

using namespace platform;

TexturePtr ChromeArt::find(const std::string& name) {
  try {
    return AssetLookup::getTexture(name);
  } catch (const std::exception&) {
    // Lives as long as the program, so repeated lookups do not flood the trace.
    static std::set<std::string> traced;
    if (traced.insert(name).second) trace("[ChromeArt] " + name + " is not loaded; drawing a stand-in");
    return nullptr;
  }
}

TexturePtr ChromeArt::findOr(const std::string& name, int w, int h, std::uint32_t argb) {
  if (auto t = find(name)) return t;
  return Texture::fromColor(w, h, argb);
}

}  // namespace lexoria
