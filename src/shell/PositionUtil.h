/*
 * Stateless helpers that turn a place in a list into coordinates, and can set properties and a
 * parent in the same pass.
 */
#pragma once
// Grid placement of display objects, optionally with a short last row centred.
#include <cstdint>
#include <vector>

#include "platform/core/Value.h"
#include "platform/display/objects/DisplayObjectContainer.h"
#include "platform/display/Geometry.h"

namespace lexoria {

class PositionUtil {
public:
  // The index counts from 0 and runs along a row before moving to the next. A column count of 0 or
  // less is taken as 1.
  static platform::Point getTablePosition(std::int32_t index, const platform::Point& first, std::int32_t stepX,
                                          std::int32_t stepY, std::int32_t columns);
  // The list must hold no null pointers, since each object is dereferenced. The same properties go
  // to every object.
  static void toTablePosition(platform::DisplayObjectContainer* parent,
                              const std::vector<platform::DisplayObjectPtr>& objects, const platform::Point& first,
                              std::int32_t stepX, std::int32_t stepY, std::int32_t columns,
                              const platform::Value& properties = platform::Value());
  // Takes the same arguments and rules as toTablePosition, and gives the same result when the last
  // row is full.
  static void toTableCenteringPosition(platform::DisplayObjectContainer* parent,
                                       const std::vector<platform::DisplayObjectPtr>& objects,
                                       const platform::Point& first, std::int32_t stepX, std::int32_t stepY,
                                       std::int32_t columns, const platform::Value& properties = platform::Value());

private:
  // Skips properties that are not an object.
  static void finish(platform::DisplayObjectContainer* parent, const platform::DisplayObjectPtr& object,
                     const platform::Value& properties);
};

}  // namespace lexoria
