#pragma once
// Pictures of the writing lesson: the atlas's pieces and the lesson's own pictures by path.
#include <string>

#include "platform/display/objects/Image.h"

namespace lexoria {

namespace writingassets {
inline constexpr const char* ATLAS = "writing";
// An atlas picture; null when it is missing.
platform::ImagePtr atlasImage(const std::string& name);
// A lesson picture by its content path ("%/images/a.png" is found as "a"); null when missing.
platform::ImagePtr lessonImage(const std::string& path);
// Scales the image to fit within w x h, keeping its aspect.
void fit(platform::DisplayObject& image, double w, double h);
}  // namespace writingassets

}  // namespace lexoria
