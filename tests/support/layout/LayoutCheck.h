#pragma once
// The layout check of a drawn screen: finds what makes a screen look unfinished, on the display
// tree and the picture it drew.
//   text-overflow   a visible text field's laid-out text exceeds its box or breaks a word, or is
//                   cut by a clip or the stage edge that does not scroll
//   touch-outside   a visible touchable object lies partly outside the stage
//   touch-covered   a hit test at a touchable object's centre does not reach it
//   contrast        text against the pixels around its glyphs below 4.5:1 (3:1 from 36 pt),
//                   but for the text of a control that is switched off
//   text-overlap    the text of two sibling text fields overlaps
//   text-off-shape  a text's glyphs leave the shape it stands on: the nearest sibling drawn under
//                   its middle (a chip, plate or circle: a sector counts as its whole disc, and
//                   a ring's glyphs must stay inside its rim), measured on that shape's drawn
//                   bounds, whatever the text's own box allows; only where the drawn frame
//                   shows that shape's edge, and a backdrop of half the stage is no shape
//   text-through-veil  a text lies over another text with only a partly transparent veil (a
//                   dimmer included) between them, so the one below shows through
// A touchable object is one that listens to touches. A leaf that listens to touches and covers
// the whole stage (a modal dialog's dimmer) hides what was drawn before it: that does not count.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/objects/Stage.h"

namespace testsupport {

struct LayoutOffence {
  std::string path;     // the object in the display tree
  std::string rule;     // one of the rule names above
  std::string numbers;  // what was measured
};

// 0xAARRGGBB of the drawn frame at a stage pixel.
using StagePixels = std::function<std::uint32_t(int x, int y)>;

// What the application knows of its objects that the display tree does not tell.
struct LayoutRules {
  // A control that is switched off (its look says so): its text need not stand out, and it
  // need not be reachable.
  std::function<bool(const platform::DisplayObject&)> inactive;
};

// The check of the stage as last drawn; `pixels` reads that drawing.
std::vector<LayoutOffence> checkLayout(platform::Stage& stage, const StagePixels& pixels,
                                       const LayoutRules& rules = {});

// "<path>: <rule> (<numbers>)"
std::string describe(const LayoutOffence& offence);

// The touchable objects that count (not under a dimmer, visible, on the stage), in drawing order,
// each with the stage point a touch on it aims at (the centre of its visible part).
struct TouchTarget {
  platform::DisplayObject* object = nullptr;
  platform::Point centre;
  std::string path;
};
std::vector<TouchTarget> touchTargets(platform::Stage& stage, const LayoutRules& rules = {});

// Whether `hit` is `object` or lies inside it.
bool reaches(const platform::DisplayObject* hit, const platform::DisplayObject* object);

}  // namespace testsupport
