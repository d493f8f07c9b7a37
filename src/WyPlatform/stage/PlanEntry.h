#pragma once
// Typed entries of a stage plan. A screen writes its plan with these and `toPlan` turns them
// into the plain entries StageCarpenter reads, in this one place.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/stage/Placement.h"
#include "platform/core/Value.h"
#include "platform/display/objects/DisplayObject.h"

namespace lexoria {

// A state an object is put in or moved to; what is left empty is not touched.
struct PlanState {
  std::optional<double> x{}, y{}, alpha{}, scaleX{}, scaleY{}, rotation{};
  std::optional<bool> visible{};
  platform::Value toValue() const;
};

// One object of a plan. What it makes is the first of: `creator` (an object the screen makes),
// `inner` (a container of these), `button` (an image button of `name`, `down` when pressed),
// `text`, `name` (an image), `quad` (a plain rectangle of `color`).
struct PlanEntry {
  std::string id{};
  std::function<platform::DisplayObjectPtr()> creator{};
  std::vector<PlanEntry> inner{};
  std::function<void()> button{};
  std::string text{};
  std::string name{}, down{}, atlasName{};
  std::optional<Box> quad{};
  std::optional<std::uint32_t> color{};
  // Text: the named style and the keys over it, the size, the box.
  const platform::Value* baseStyle = nullptr;
  platform::Value style{};
  std::optional<double> fontSize{}, maxWidth{}, maxHeight{};
  // Pivot: "left"/"center"/"right", "top"/"center"/"bottom" or a number; none when undefined.
  platform::Value pivotX{}, pivotY{};
  bool touchable = false;
  // Where it starts, where `start` moves it over `time` (at once unless `lazyStart`), where
  // `dismiss` moves it over `dismissTime`.
  std::optional<PlanState> start{}, transition{}, dismiss{};
  double time = 0, dismissTime = 0;
  bool lazyStart = false;

  platform::Value toValue() const;
};

platform::Value toPlan(const std::vector<PlanEntry>& entries);

}  // namespace lexoria
