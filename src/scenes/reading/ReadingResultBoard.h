#pragma once
// The reading lesson's result board: every question cell leaves the part-number column free, so
// the later rows of a part line up with the first, which carries the number.
#include "scenes/result/ResultBoard.h"

namespace lexoria {

class ReadingResultBoard : public ResultBoard {
public:
  ReadingResultBoard(platform::JugglerPtr scheduler, RowCallback rowCallback);

protected:
  void prepareResultsForDraw(platform::Array& rows) override;
  void drawCellBackgroundForQuestion(bool hasPartNo, double cellHeight, double offset,
                                     platform::DisplayObjectContainer& container) override;
};

}  // namespace lexoria
