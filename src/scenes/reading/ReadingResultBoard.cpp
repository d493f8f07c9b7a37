#include "scenes/reading/ReadingResultBoard.h"

namespace lexoria {

using namespace platform;

ReadingResultBoard::ReadingResultBoard(JugglerPtr scheduler, RowCallback rowCallback)
    : ResultBoard(std::move(scheduler), std::move(rowCallback), 0xFFD441) {}

void ReadingResultBoard::prepareResultsForDraw(Array& rows) {
  ResultBoard::prepareResultsForDraw(rows);
  // Rows after a part's first keep the column: number 0 draws the column without a number.
  for (auto& row : rows)
    if (!row.has("partNo") || row["partNo"].isNullish()) row.set("partNo", 0);
}

void ReadingResultBoard::drawCellBackgroundForQuestion(bool, double cellHeight, double offset,
                                                       DisplayObjectContainer& container) {
  ResultBoard::drawCellBackgroundForQuestion(true, cellHeight, offset, container);
}

}  // namespace lexoria
