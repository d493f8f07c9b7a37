#include "home/message/LearningRecordDialog.h"

#include <algorithm>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/modal/LoadingIndicator.h"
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

constexpr double kCenterX = ApplicationView::kLogicalWidth / 2.0;
constexpr double kCenterY = ApplicationView::kLogicalHeight / 2.0;

Value recordOptions() {
  return Value::object(
      {{"width", 2005}, {"height", 992}, {"x", 0}, {"y", 0}, {"setCloseButton", true}, {"zoomScale", 1.05}});
}

template <class T> void byDisplayOrder(std::vector<T>& v) {
  std::stable_sort(v.begin(), v.end(), [](const T& a, const T& b) { return a.displayOrder < b.displayOrder; });
}

}  // namespace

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

std::string LearningRecordDialog::stampDigits(std::uint32_t count) { return Util::zeroPadding(count, 4); }

std::shared_ptr<LearningRecordDialog> LearningRecordDialog::create() {
  auto d = make<LearningRecordDialog>();
  lastMadeRef() = d;
  d->init();
  return d;
}

LearningRecordDialog::LearningRecordDialog() : ModalDialog(recordOptions(), Value()) {}

LearningRecordDialog::~LearningRecordDialog() = default;

std::shared_ptr<LearningRecordDialog> LearningRecordDialog::lastMade() { return lastMadeRef().lock(); }

std::weak_ptr<LearningRecordDialog> LearningRecordDialog::weakSelf() {
  return std::static_pointer_cast<LearningRecordDialog>(shared_from_this());
}

void LearningRecordDialog::init() {
  // The record's picture is the dialog's face.
  if (frame()) contents()->removeChild(frame(), true);
  LoadingIndicator::show(true);
  auto weak = weakSelf();
  setOnDismissed([] { SpriteManager::unloadAsset(PULLDOWN_ASSET_NAME); });
  LXQVServerAPIClient::getInstance().getStudyRecord(
      ScenesPreference::getSelectModeId(),
      [self = std::static_pointer_cast<LearningRecordDialog>(shared_from_this())](
          bool ok, std::uint32_t code, const LXQVServerAPIClient::Text& message,
          const LXQVServerAPIClient::Text& errorCode, std::shared_ptr<StudyRecord> record) {
        LoadingIndicator::hide();
        if (!ok || !record) {
          ModalLayer::waitModalLayerDismissed([self, code, message, errorCode] {
            GlobalErrorHandler::onApiError(static_cast<std::int32_t>(code), message, errorCode);
            if (auto hook = self->onClosePushed()) hook();
          });
          return;
        }
        self->createLayout(*record);
        ModalLayer::waitModalLayerDismissed([self] {
          if (!self->failed_) self->start();
        });
      });
}

void LearningRecordDialog::place(const std::string& image, double viewX, double viewY) {
  try {
    auto img = SpriteManager::getImage(image);
    Util::setPivot(*img, "center", "center");
    img->setPosition(viewX - kCenterX, viewY - kCenterY);
    img->setTouchable(false);
    contents()->addChild(img);
    placed_.emplace_back(image, img);
  } catch (const std::exception& e) {
    trace(std::string("[LearningRecordDialog] ") + e.what());
  }
}

void LearningRecordDialog::createLayout(const StudyRecord& record) {
  place("background_n125", kCenterX, kCenterY);
  // The picture is taller than the dialog's box: it is fitted to the box.
  if (!placed_.empty() && placed_.back().first == "background_n125") {
    placed_.back().second->setWidth(options()["width"].toNumber());
    placed_.back().second->setHeight(options()["height"].toNumber());
  }
  nickNameField_ = TypeWriter::textField(record.nickName, TypeWriter::STYLE_CENTERINBOX,
                                         Value::object({{"size", 42}, {"color", 0x000000}}), 460, 80);
  nickNameField_->setWidth(460);
  nickNameField_->setHeight(80);
  nickNameField_->setPosition(437.5 - 230 - kCenterX, 301 - 40 - kCenterY);
  nickNameField_->setTouchable(false);
  contents()->addChild(nickNameField_);
  setStampCount(monthStampCountTextList_, record.monthTotalLesson, 909.5, 312.5);

  totalLessonInfoList_ = record.totalLessonInfoList;
  std::stable_sort(totalLessonInfoList_.begin(), totalLessonInfoList_.end(),
                   [](const TotalLessonInfo& a, const TotalLessonInfo& b) { return a.id < b.id; });
  setShortTermHistory(record.shortTermLessonHistoryList);
  setNormalHistory(record.lessonHistoryList);
  loadPulldown();
}

void LearningRecordDialog::setShortTermHistory(std::vector<SR_STLessonHistory> columns) {
  byDisplayOrder(columns);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    auto contentList = columns[i].contentList;
    byDisplayOrder(contentList);
    // The frames have six slots at most; further contents are not drawn.
    if (contentList.size() > MAX_CONTENT_SLOTS) contentList.resize(MAX_CONTENT_SLOTS);
    const bool six = contentList.size() > 5;
    const double dx = COLUMN_PITCH * static_cast<double>(i);
    place(six ? "short_term6_back" : "short_term5_back", FIRST_COLUMN_X + dx, 598);
    const auto& slots = slotTable(six);
    for (std::size_t j = 0; j < contentList.size() && j < slots.size(); ++j)
      if (contentList[j].lessonCmpFlg != 0) place(slots[j].image, slots[j].x + dx, slots[j].y);
  }
}

void LearningRecordDialog::setNormalHistory(std::vector<SR_LessonHistory> columns) {
  byDisplayOrder(columns);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const double x = FIRST_COLUMN_X + COLUMN_PITCH * static_cast<double>(i);
    place("normal_back", x, 929.5);
    if (columns[i].lessonCmpFlg != 0) place("normal", x, 929.5);
  }
}

void LearningRecordDialog::loadPulldown() {
  auto weak = weakSelf();
  SpriteManager::loadAsset(PULLDOWN_ASSET_NAME, Value::array({Value(PULLDOWN_BUTTON_PATH)}), 1, Value(), [weak] {
    auto s = weak.lock();
    if (!s || s->failed_ || s->isDismissing() || s->isDismissed()) return;
    TexturePtr texture;
    try {
      texture = SpriteManager::getTexture(PULLDOWN_BUTTON_IMAGE, "", PULLDOWN_ASSET_NAME);
    } catch (const std::exception&) {
    }
    if (!texture) return s->pulldownFailed();
    std::vector<Pulldown::Choice> choices;
    for (const auto& t : s->totalLessonInfoList_) choices.emplace_back(std::to_string(t.id), t.title.value_or(""));
    std::optional<std::string> first;
    if (!choices.empty()) first = choices.front().first;
    s->yearSelectPulldown_ = make<Pulldown>(
        choices, first, texture,
        [weak](const std::string& key, const std::string&) {
          if (auto d = weak.lock()) d->onSelectChangePulldown(key);
        },
        Value::object({{"pulldownFontSize", 40}, {"selectFontSize", 40}}));
    s->yearSelectPulldown_->setPosition(310, -480);
    s->contents()->addChild(s->yearSelectPulldown_);
    s->yearSelectPulldown_->button()->activate();
  });
}

void LearningRecordDialog::pulldownFailed() {
  failed_ = true;
  if (isStarted()) dismiss();
  ModalLayer::waitModalLayerDismissed(
      [] { GlobalErrorHandler::commonErrorDialog(ERROR_CODE_FAILED_PULLDOWNBUTTON_DOWNLOAD); });
}

void LearningRecordDialog::onSelectChangePulldown(const std::string& key) {
  std::uint32_t count = 0;
  for (const auto& t : totalLessonInfoList_)
    if (std::to_string(t.id) == key) {
      count = t.count;
      break;
    }
  setStampCount(totalStampCountTextList_, count, 1579.5, 312.5);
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
    if (k >= fields.size()) {
      auto f = TypeWriter::textField("", TypeWriter::STYLE_BASE,
                                     Value::object({{"size", 80},
                                                    {"bold", true},
                                                    {"color", 0xFFFFFF},
                                                    {"hAlign", "center"},
                                                    {"vAlign", "center"},
                                                    {"autoSize", "none"}}),
                                     60, 100);
      f->setWidth(60);
      f->setHeight(100);
      f->setTouchable(false);
      f->setPosition(firstViewX + DIGIT_PITCH * static_cast<double>(k) - 30 - kCenterX, viewY - 50 - kCenterY);
      contents()->addChild(f);
      fields.push_back(f);
    }
    fields[k]->setText(std::string(1, digits[k]));
  }
}

}  // namespace lexoria
