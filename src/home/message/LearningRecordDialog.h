#pragma once
// The member's learning record on one picture: nickname, this month's lessons, a total chosen
// with a pull-down, and the short-term and regular rows of level columns with their marks. It
// fetches the record itself and opens when the record has arrived.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/scene/OwnedCallbacks.h"
#include "control/Pulldown.h"
#include "dialog/ModalDialog.h"
#include "memberapi/definitions/StudyRecord.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class LearningRecordDialog : public ModalDialog, public OwnedCallbacks<LearningRecordDialog> {
public:
  static constexpr const char* PULLDOWN_ASSET_NAME = "Pulldown";
  static constexpr const char* PULLDOWN_BUTTON_PATH = "images/qv_pela/QV_APP_N125/pulldown_btn.png";
  static constexpr const char* PULLDOWN_BUTTON_IMAGE = "pulldown_btn";
  static constexpr const char* ERROR_CODE_FAILED_PULLDOWNBUTTON_DOWNLOAD = "QV01E-0026-0001";
  static constexpr double COLUMN_PITCH = 254;
  static constexpr double FIRST_COLUMN_X = 685;
  static constexpr double DIGIT_PITCH = 94;
  static constexpr std::size_t MAX_CONTENT_SLOTS = 6;

  // Shows the busy indicator and fetches the record; set `onClosePushed` right after.
  static std::shared_ptr<LearningRecordDialog> create();
  LearningRecordDialog();
  ~LearningRecordDialog() override;
  // The dialog made last, while it lives (tests and the screens tour).
  static std::shared_ptr<LearningRecordDialog> lastMade();

  // The slot marks of a short-term column frame: image name and centre in the view for the
  // first column.
  struct Slot {
    const char* image;
    double x, y;
  };
  static const std::vector<Slot>& slotTable(bool sixSlots);

  // Digits of a count: zero-padded to four, longer counts whole.
  static std::string stampDigits(std::uint32_t count);

  const std::shared_ptr<Pulldown>& yearSelectPulldown() const { return yearSelectPulldown_; }
  const std::vector<platform::TextFieldPtr>& totalStampCountTextList() const { return totalStampCountTextList_; }
  const std::vector<platform::TextFieldPtr>& monthStampCountTextList() const { return monthStampCountTextList_; }
  const std::vector<TotalLessonInfo>& totalLessonInfoList() const { return totalLessonInfoList_; }
  const platform::TextFieldPtr& nickNameField() const { return nickNameField_; }
  // Every picture placed by the layout, by image name, in drawing order (frames and marks).
  const std::vector<std::pair<std::string, platform::DisplayObjectPtr>>& placed() const { return placed_; }

  void onSelectChangePulldown(const std::string& key);

private:
  void init();
  void recordArrived(bool ok, std::uint32_t code, const std::optional<std::string>& message,
                     const std::optional<std::string>& errorCode, const std::shared_ptr<StudyRecord>& record);
  void createLayout(const StudyRecord& record);
  void setShortTermHistory(std::vector<SR_STLessonHistory> columns);
  void setNormalHistory(std::vector<SR_LessonHistory> columns);
  void loadPulldown();
  void pulldownArrived();
  void pulldownFailed();
  void placeImage(const std::string& image, double viewX, double viewY);
  void setStampCount(std::vector<platform::TextFieldPtr>& fields, std::uint32_t count, double firstViewX,
                     double viewY);

  std::shared_ptr<Pulldown> yearSelectPulldown_;
  std::vector<platform::TextFieldPtr> totalStampCountTextList_, monthStampCountTextList_;
  std::vector<TotalLessonInfo> totalLessonInfoList_;
  platform::TextFieldPtr nickNameField_;
  std::vector<std::pair<std::string, platform::DisplayObjectPtr>> placed_;
  bool failed_ = false;
};

}  // namespace lexoria
