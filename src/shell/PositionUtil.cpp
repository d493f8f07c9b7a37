/*
 * Computes grid cells from a list index and places objects in them. Both list methods take the
 * cell from getTablePosition, set the position and then call finish for the properties and the
 * parent. They differ only in the sideways shift of an incomplete last row.
 */
#include "shell/PositionUtil.h"

#include "WyPlatform/asset/SpriteManager.h"

namespace lexoria {

using namespace platform;

Point PositionUtil::getTablePosition(std::int32_t index, const Point& first, std::int32_t stepX, std::int32_t stepY,
                                     std::int32_t columns) {
  // Guards the division and remainder below against zero columns.
  if (columns <= 0) columns = 1;
  // With 3 columns, index 4 gives column 1 and row 1.
  std::int32_t column = index % columns, row = index / columns;
  return {first.x + column * stepX, first.y + row * stepY};
}

// Runs after the position is set, and applies the properties before the object joins the parent.
// Without a parent the object is only placed.
void PositionUtil::finish(DisplayObjectContainer* parent, const DisplayObjectPtr& object, const Value& properties) {
  if (properties.isObject()) SpriteManager::setProperties(object, nullptr, properties);
  if (parent) parent->addChild(object);
}

void PositionUtil::toTablePosition(DisplayObjectContainer* parent, const std::vector<DisplayObjectPtr>& objects,
                                   const Point& first, std::int32_t stepX, std::int32_t stepY, std::int32_t columns,
                                   const Value& properties) {
  for (std::size_t i = 0; i < objects.size(); ++i) {
    Point p = getTablePosition(static_cast<std::int32_t>(i), first, stepX, stepY, columns);
    objects[i]->setPosition(p.x, p.y);
    finish(parent, objects[i], properties);
  }
}

void PositionUtil::toTableCenteringPosition(DisplayObjectContainer* parent, const std::vector<DisplayObjectPtr>& objects,
                                            const Point& first, std::int32_t stepX, std::int32_t stepY,
                                            std::int32_t columns, const Value& properties) {
  // Repeated here because the column count is also the loop's step: at 0 the loop would never
  // advance.
  if (columns <= 0) columns = 1;
  const auto cols = static_cast<std::size_t>(columns);
  for (std::size_t start = 0; start < objects.size(); start += cols) {
    std::size_t inRow = std::min(cols, objects.size() - start);
    // Half the width of the empty cells. With 3 columns, a step of 100 and 5 objects, the last row
    // holds 2 and moves by (300 - 200) / 2 = 50; full rows move by 0.
    double shift = inRow < cols ? (static_cast<double>(columns) * stepX - static_cast<double>(inRow) * stepX) / 2 : 0;
    for (std::size_t j = 0; j < inRow; ++j) {
      Point p = getTablePosition(static_cast<std::int32_t>(start + j), first, stepX, stepY, columns);
      objects[start + j]->setPosition(p.x + shift, p.y);
      finish(parent, objects[start + j], properties);
    }
  }
}

}  // namespace lexoria
