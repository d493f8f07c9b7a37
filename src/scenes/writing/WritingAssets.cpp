/*
 * Looks up lesson pictures as images and scales them to a box; a lookup that throws is traced and
 * gives null, so callers test the pointer.
 */
#include "scenes/writing/WritingAssets.h"

#include <algorithm>

#include "WyPlatform/AssetLookup.h"
#include "platform/core/Trace.h"

namespace lexoria::writingassets {

platform::ImagePtr atlasImage(const std::string& name) {
  try {
    return platform::make<platform::Image>(AssetLookup::getTexture(name, ATLAS));
  } catch (const std::exception& e) {
    platform::trace(std::string("[writing] ") + e.what());
    return nullptr;
  }
}

platform::ImagePtr lessonImage(const std::string& path) {
  if (path.empty()) return nullptr;
  std::string name = path.substr(path.find_last_of('/') + 1);
  // The name ends at its first dot: "%/images/a.b.png" is looked up as "a".
  name = name.substr(0, name.find('.'));
  try {
    return platform::make<platform::Image>(AssetLookup::getTexture(name));
  } catch (const std::exception& e) {
    platform::trace(std::string("[writing] ") + e.what());
    return nullptr;
  }
}

void fit(platform::DisplayObject& image, double w, double h) {
  // The scale goes back to 1 first, as width() and height() measure the scaled image.
  image.setScale(1);
  const double iw = image.width(), ih = image.height();
  if (iw <= 0 || ih <= 0) return;
  image.setScale(std::min(w / iw, h / ih));
}

}  // namespace lexoria::writingassets
