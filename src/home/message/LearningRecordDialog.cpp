/*
 * Fetches the study record for the selected mode, lays it out and opens the dialog once other
 * modal layers are gone. The pull-down's button picture is loaded separately, so it can arrive
 * before or after the dialog opens; `failed_` covers both orders. If the record fails, the dialog
 * never opens and the error is reported instead. View coordinates are turned into offsets from the
 * view's middle before anything is placed.
 */
#include "home/message/LearningRecordDialog.h"

#include <algorithm>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/Trace.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;

namespace {

std::weak_ptr<LearningRecordDialog>& lastMadeRef() {
  static std::weak_ptr<LearningRecordDialog> last;
  return last;
}

// The dialog's contents are positioned from the middle of the view, so these are subtracted from
// each view coordinate.
constexpr double kCenterX = ApplicationView::kLogicalWidth / 2.0;
constexpr double kCenterY = ApplicationView::kLogicalHeight / 2.0;

// The record's numbers, in view coordinates: the nickname's box; the first digit's centre of
// this month's and of the chosen total's counts; the middles of the short-term and regular rows;
// and on the panel, the pull-down's place.
constexpr struct {
  Box size{2005, 992};
  Placement nickName{437.5, 301, Anchor::Centre, Box{460, 80}};
  double nickNameSize = 42;
  double stampsY = 312.5, monthStampsX = 909.5, totalStampsX = 1579.5;
  Box digit{60, 100};
  double digitSize = 80;
  double shortTermY = 598, normalY = 929.5;
  Placement pulldown{310, -480};
  double pulldownFontSize = 40;
} AT;

Value recordOptions() {
  return Value::object({{"width", AT.size.width}, {"height", AT.size.height}, {"x", 0}, {"y", 0},
                        {"setCloseButton", true}, {"zoomScale", 1.05}});
}

// The sort is stable: entries with equal display order keep the order in which they were received.
template <class T> void byDisplayOrder(std::vector<T>& v) {
  std::stable_sort(v.begin(), v.end(), [](const T& a, const T& b) { return a.displayOrder < b.displayOrder; });
}

}  // namespace

// A slot's index is the rank of a content after sorting, so reordering a table moves marks to
// other contents. The six-slot table is not the five-slot one with an entry appended: its extra
// mark sits second. The tables are static, so the returned reference stays valid.
const std::vector<LearningRecordDialog::Slot>& LearningRecordDialog::slotTable(bool sixSlots) {
  static const std::vector<Slot> five = {{"short_term5_l", 634.5, 554},
                                         {"short_term5_r", 736.5, 554},
                                         {"short_term5_w", 736.5, 634.5},
                                         {"short_term5_g", 685.5, 651},
                                         {"short_term5_v", 634.5, 634.5}};
  static const std::vector<Slot> six = {{"short_term6_l", 685.5, 549}, {"short_term6_s", 741.5, 549},
                                        {"short_term6_r", 741.5, 646}, {"short_term6_w", 685.5, 646},
                                        {"short_term6_g", 629.5, 646}, {"short_term6_v", 629.5, 549}};
  return sixSlots ? six : five;
}

// For example, 37 gives "0037" and 12345 gives "12345".
std::string LearningRecordDialog::stampDigits(std::uint32_t count) { return Util::zeroPadding(count, 4); }

std::shared_ptr<LearningRecordDialog> LearningRecordDialog::create() {
  auto d = make<LearningRecordDialog>();
  lastMadeRef() = d;
  // init() calls shared_from_this(), which needs an owning pointer, so it cannot move into the
  // constructor.
  d->init();
  return d;
}

LearningRecordDialog::LearningRecordDialog() : ModalDialog(recordOptions(), Value()) {}

LearningRecordDialog::~LearningRecordDialog() = default;

std::shared_ptr<LearningRecordDialog> LearningRecordDialog::lastMade() { return lastMadeRef().lock(); }

void LearningRecordDialog::init() {
  // The record's picture is the dialog's face.
  if (frame()) contents()->removeChild(frame(), true);
  LoadingIndicator::show(true);
  // The pull-down draws from this group's texture while the record is open, so the group is
  // unloaded only at dismissal.
  setOnDismissed([] { SpriteManager::unloadAsset(PULLDOWN_ASSET_NAME); });
  // Until it opens, nothing but the record's call holds the dialog: the call keeps it.
  LXQVServerAPIClient::getInstance().getStudyRecord(
      ScenesPreference::getSelectModeId(),
      [keep = shared_from_this(), this](bool ok, std::uint32_t code, const LXQVServerAPIClient::Text& message,
                                        const LXQVServerAPIClient::Text& errorCode,
                                        std::shared_ptr<StudyRecord> record) {
        recordArrived(ok, code, message, errorCode, record);
      });
}

void LearningRecordDialog::recordArrived(bool ok, std::uint32_t code, const std::optional<std::string>& message,
                                         const std::optional<std::string>& errorCode,
                                         const std::shared_ptr<StudyRecord>& record) {
  LoadingIndicator::hide();
  // A successful answer without a record counts as a failure too.
  if (!ok || !record) {
    ModalLayer::waitModalLayerDismissed([keep = shared_from_this(), this, code, message, errorCode] {
      GlobalErrorHandler::onApiError(static_cast<std::int32_t>(code), message, errorCode);
      // The dialog was never opened, so no close button can run the hook; it is run here for the
      // caller to go on. It is read only now, so a hook set after create() returned is found.
      if (auto hook = onClosePushed()) hook();
    });
    return;
  }
  createLayout(*record);
  ModalLayer::waitModalLayerDismissed([keep = shared_from_this(), this] {
    // The pull-down's load may have failed while this waited for other layers; the dialog then
    // stays unopened and pulldownFailed() reports the error.
    if (!failed_) start();
  });
}

void LearningRecordDialog::placeImage(const std::string& image, double viewX, double viewY) {
  try {
    auto img = SpriteManager::getImage(image);
    Util::setPivot(*img, "center", "center");
    img->setPosition(viewX - kCenterX, viewY - kCenterY);
    img->setTouchable(false);
    contents()->addChild(img);
    // Reached only when the picture was found, so `placed_` lists what is really on the dialog. A
    // missing picture is traced and the rest of the layout goes on.
    placed_.emplace_back(image, img);
  } catch (const std::exception& e) {
    trace(std::string("[LearningRecordDialog] ") + e.what());
  }
}

void LearningRecordDialog::createLayout(const StudyRecord& record) {
  // The background goes in first, because later children are drawn over it.
  placeImage("background_n125", kCenterX, kCenterY);
  nickNameField_ = UIFactory::label(record.nickName,
                                    {.style = &TypeWriter::STYLE_CENTERINBOX, .size = AT.nickNameSize, .color = 0x000000},
                                    *AT.nickName.box, Fit::Shrink);
  place(*nickNameField_, {AT.nickName.x - kCenterX, AT.nickName.y - kCenterY, AT.nickName.anchor});
  contents()->addChild(nickNameField_);
  setStampCount(monthStampCountTextList_, record.monthTotalLesson, AT.monthStampsX, AT.stampsY);

  // Kept in a member because the pull-down is built from it later, when its button picture
  // arrives. Sorting by id makes the lowest id the first choice.
  totalLessonInfoList_ = record.totalLessonInfoList;
  std::stable_sort(totalLessonInfoList_.begin(), totalLessonInfoList_.end(),
                   [](const TotalLessonInfo& a, const TotalLessonInfo& b) { return a.id < b.id; });
  setShortTermHistory(record.shortTermLessonHistoryList);
  setNormalHistory(record.lessonHistoryList);
  loadPulldown();
}

void LearningRecordDialog::setShortTermHistory(std::vector<SR_STLessonHistory> columns) {
  byDisplayOrder(columns);
  // Columns are placed by their rank, not by the display order's value: orders 3, 7 and 9 fill
  // columns 0, 1 and 2 without gaps.
  for (std::size_t i = 0; i < columns.size(); ++i) {
    auto contentList = columns[i].contentList;
    byDisplayOrder(contentList);
    // The frames have six slots at most; further contents are not drawn.
    if (contentList.size() > MAX_CONTENT_SLOTS) contentList.resize(MAX_CONTENT_SLOTS);
    // Up to five contents use the five-slot frame, and a sixth switches both the frame and the
    // slot table.
    const bool six = contentList.size() > 5;
    // The third column (i = 2) is shifted by 2 * 254 = 508: its frame is centred at 685 + 508 =
    // 1193, and its five-slot "l" mark at 634.5 + 508 = 1142.5.
    const double dx = COLUMN_PITCH * static_cast<double>(i);
    placeImage(six ? "short_term6_back" : "short_term5_back", FIRST_COLUMN_X + dx, AT.shortTermY);
    const auto& slots = slotTable(six);
    // A content without its flag leaves its slot empty; the following contents do not move up.
    for (std::size_t j = 0; j < contentList.size() && j < slots.size(); ++j)
      if (contentList[j].lessonCmpFlg != 0) placeImage(slots[j].image, slots[j].x + dx, slots[j].y);
  }
}

void LearningRecordDialog::setNormalHistory(std::vector<SR_LessonHistory> columns) {
  byDisplayOrder(columns);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const double x = FIRST_COLUMN_X + COLUMN_PITCH * static_cast<double>(i);
    placeImage("normal_back", x, AT.normalY);
    // The mark shares the frame's centre, so it must be placed after the frame to be seen.
    if (columns[i].lessonCmpFlg != 0) placeImage("normal", x, AT.normalY);
  }
}

void LearningRecordDialog::loadPulldown() {
  SpriteManager::loadAsset(PULLDOWN_ASSET_NAME, Value::array({Value(PULLDOWN_BUTTON_PATH)}), 1, Value(),
                           bind(&LearningRecordDialog::pulldownArrived));
}

void LearningRecordDialog::pulldownArrived() {
  // The load can end after the dialog was closed or has failed; nothing is built then.
  if (failed_ || isDismissing() || isDismissed()) return;
  TexturePtr texture;
  try {
    texture = SpriteManager::getTexture(PULLDOWN_BUTTON_IMAGE, "", PULLDOWN_ASSET_NAME);
  } catch (const std::exception&) {
  }
  // An exception and a null texture end in the same failure.
  if (!texture) return pulldownFailed();
  std::vector<Pulldown::Choice> choices;
  // The key is the id as text, which onSelectChangePulldown() compares in the same form; a missing
  // title gives an empty label.
  for (const auto& t : totalLessonInfoList_) choices.emplace_back(std::to_string(t.id), t.title.value_or(""));
  // Stays unset when the record has no totals, since there is no front element to read.
  std::optional<std::string> first;
  if (!choices.empty()) first = choices.front().first;
  yearSelectPulldown_ = make<Pulldown>(
      choices, first, texture,
      guard([this](const std::string& key, const std::string&) { onSelectChangePulldown(key); }),
      Value::object({{"pulldownFontSize", AT.pulldownFontSize}, {"selectFontSize", AT.pulldownFontSize}}));
  place(*yearSelectPulldown_, AT.pulldown);
  contents()->addChild(yearSelectPulldown_);
  yearSelectPulldown_->button()->activate();
}

void LearningRecordDialog::pulldownFailed() {
  // Set before anything else: an open dialog is dismissed below, while one still waiting to open
  // is stopped by the check in recordArrived(). The error dialog then waits until no modal layer
  // is left.
  failed_ = true;
  if (isStarted()) dismiss();
  ModalLayer::waitModalLayerDismissed(
      [] { GlobalErrorHandler::commonErrorDialog(ERROR_CODE_FAILED_PULLDOWNBUTTON_DOWNLOAD); });
}

void LearningRecordDialog::onSelectChangePulldown(const std::string& key) {
  // A key that matches no total leaves the count at zero, shown as "0000".
  std::uint32_t count = 0;
  for (const auto& t : totalLessonInfoList_)
    if (std::to_string(t.id) == key) {
      count = t.count;
      break;
    }
  setStampCount(totalStampCountTextList_, count, AT.totalStampsX, AT.stampsY);
}

void LearningRecordDialog::setStampCount(std::vector<TextFieldPtr>& fields, std::uint32_t count, double firstViewX,
                                         double viewY) {
  const std::string digits = stampDigits(count);
  // The same fields are reused; a shorter count leaves no digit of the longer one behind.
  while (fields.size() > digits.size()) {
    fields.back()->removeFromParent(true);
    fields.pop_back();
  }
  for (std::size_t k = 0; k < digits.size(); ++k) {
    const std::string digit(1, digits[k]);
    if (k < fields.size()) {
      fields[k]->setText(digit);
      continue;
    }
    auto f = UIFactory::label(
        digit, {.size = AT.digitSize, .color = 0xFFFFFF, .bold = true, .hAlign = "center", .vAlign = "center"},
        AT.digit, Fit::Clip);
    // Digits advance by a fixed pitch from the first one's centre: the third digit of the month's
    // count (k = 2) is centred at 909.5 + 2 * 94 = 1097.5 in the view. A fifth digit extends to
    // the right and the first four stay put.
    place(*f, {firstViewX + DIGIT_PITCH * static_cast<double>(k) - kCenterX, viewY - kCenterY, Anchor::Centre});
    contents()->addChild(f);
    fields.push_back(f);
  }
}

}  // namespace lexoria
