#pragma once
// The listening test's result board: the answers grouped by part letter and number, a tab per
// letter group, and after a successful post a clear-status box and one score box per letter over
// the left of the header, filled from a large pie chart of the overall rate.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lesson/lessonDataPlayer/LessonDocument.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"
#include "scenes/result/ResultBoard.h"

namespace lexoria {

class ListeningTestResultBoard : public ResultBoard {
public:
  static constexpr std::uint32_t BORDER_COLOR = 0x609CDD;
  static constexpr const char* HEADLINE = "会員サイト上でレポートが見られるよ。確認しよう！";
  static constexpr const char* TOTALRESULT_SUPER = "TOTALRESULT_SUPER";
  static constexpr const char* TOTALRESULT_GOOD = "TOTALRESULT_GOOD";
  static constexpr const char* TOTALRESULT_OK = "TOTALRESULT_OK";
  static constexpr const char* TOTALRESULT_GOODTRY = "TOTALRESULT_GOODTRY";
  static constexpr double STATUS_WIDTH = 320, STATUS_HEIGHT = 149;
  static constexpr double SCORE_STEP = 166, SCORE_WIDTH = 162, SCORE_HEIGHT = 149, SCORE_BAND = 66;

  struct StatusLook {
    const char* text;
    std::uint32_t color;
  };
  static const std::map<std::string, StatusLook>& clearStatusDef();
  // The status key of a rate (correct rows / rows) under the test document's `lessonMeta`.
  static std::string clearStatusOf(double rate, const LessonMeta& lessonMeta);

  struct PartScore {
    std::int32_t score = 0;
    std::int32_t full = 0;
  };
  // A score box: its display object and the setter of the correct count it shows.
  struct ScoreBox {
    std::shared_ptr<platform::Sprite> view;
    platform::TextFieldPtr countText;
    std::function<void(std::int32_t)> setScore;
  };

  ListeningTestResultBoard(platform::JugglerPtr scheduler, RowCallback rowCallback);

  // The status box and score animation; run only after a successful post.
  void showScoreForListeningTest(double rate, const LessonMeta& lessonMeta);
  double headerBarWidth() const;

  const std::map<std::string, PartScore>& scoresByPartnames() const { return scoresByPartnames_; }
  const std::vector<std::string>& partnames() const { return partnames_; }
  const std::vector<ScoreBox>& scoreBoxes() const { return scoreBoxes_; }
  const std::shared_ptr<platform::Sprite>& statusBox() const { return statusBox_; }
  const std::shared_ptr<ScoreChart>& testChart() const { return testChart_; }
  // The tabs drawn, in list order.
  const std::vector<std::string>& tabs() const { return tabs_; }
  // Sets the score boxes for that share of the total.
  void displayScoresAnimation(double progress);

protected:
  void prepareResultsForDraw(platform::Array& rows) override;
  double drawResult(platform::Value& row, platform::DisplayObjectContainer& container, double offset) override;
  void drawPartNo(int partNo, double cellHeight, double offset, platform::DisplayObjectContainer& container) override;
  void drawPartName(const std::string& letter, double offset, platform::DisplayObjectContainer& container);
  std::shared_ptr<platform::Sprite> createClearedStatus(double rate, const LessonMeta& lessonMeta);
  ScoreBox createPartResult(const std::string& letter, std::int32_t correct, std::int32_t size);
  void createPartsResults();

private:
  std::map<std::string, PartScore> scoresByPartnames_;
  std::vector<std::string> partnames_;
  std::vector<ScoreBox> scoreBoxes_;
  std::vector<std::string> tabs_;
  std::shared_ptr<platform::Sprite> statusBox_;
  std::shared_ptr<ScoreChart> testChart_;
  std::shared_ptr<platform::Object> progress_;
};

}  // namespace lexoria
