#pragma once
// The notice list of the notice button: a header band with its close button and one row per
// notice (its broadcast date and its underlined title), in ascending display order. A row opens
// its notice over the list.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/scene/OwnedCallbacks.h"
#include "control/ActivatableButtonWithProperty.h"
#include "control/ScrollField.h"
#include "dialog/ModalDialog.h"
#include "home/message/NoticeDialog.h"
#include "memberapi/definitions/Summary.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class NoticeInfoListDialog : public ModalDialog, public OwnedCallbacks<NoticeInfoListDialog> {
public:
  static constexpr const char* TITLE = "お知らせ";
  static constexpr const char* EMPTY_TEXT =
      "＜LX中高アプリ＞で英語のトクイをもっと増やそう！\n\n1レッスン5分～！（レベル・コンテンツにより異なります）\nまずは1レッスンから取り組もう。";
  static constexpr const char* ELLIPSIS = "...";
  static constexpr double TITLE_MAX_WIDTH = 1556;
  static constexpr double TITLE_MEASURE_SIZE = 46.3;
  static constexpr double ROW_HEIGHT = 80;

  using Measure = std::function<double(const std::string&)>;
  // A title wider than 1556 in the measuring style keeps as many characters as fit before "...";
  // never fewer than none.
  static std::string cutTitle(const std::string& title, const Measure& measure = measureTitle);
  // The width of a title in the base style at 46.3, sized to the text.
  static double measureTitle(const std::string& title);

  // Sorts the list by display order and builds the dialog; the caller starts it.
  static std::shared_ptr<NoticeInfoListDialog> create(std::vector<Notice> list);
  explicit NoticeInfoListDialog(std::vector<Notice> list);
  ~NoticeInfoListDialog() override;
  // The dialog made last, while it lives (tests and the screens tour).
  static std::shared_ptr<NoticeInfoListDialog> lastMade();

  // The list's content made transparent while a notice is open over it, and shown again.
  void hide();
  void show();

  const std::vector<Notice>& notices() const { return notices_; }
  const ActivatableButtonPtr& noticeInfoCloseBtn() const { return noticeInfoCloseBtn_; }
  const std::vector<std::shared_ptr<ActivatableButtonWithProperty>>& noticeBtnList() const { return noticeBtnList_; }
  const std::shared_ptr<ScrollField>& scrollField() const { return scrollField_; }
  const platform::TextFieldPtr& emptyText() const { return emptyText_; }
  // The notice open over the list, if any.
  std::shared_ptr<NoticeDialog> openNotice() const { return openNotice_.lock(); }

private:
  void createLayout();
  void createNoticeInfoList();
  void openRow(std::size_t index);
  void onNoticeInfoCloseBtnPushed();

  std::vector<Notice> notices_;
  ActivatableButtonPtr noticeInfoCloseBtn_;
  std::vector<std::shared_ptr<ActivatableButtonWithProperty>> noticeBtnList_;
  std::shared_ptr<ScrollField> scrollField_;
  platform::TextFieldPtr emptyText_;
  std::weak_ptr<NoticeDialog> openNotice_;
  double bandBottom_ = 0;
};

}  // namespace lexoria
