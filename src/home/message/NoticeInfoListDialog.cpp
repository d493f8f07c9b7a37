#include "home/message/NoticeInfoListDialog.h"
#include "home/HomeText.h"

#include <algorithm>
#include <cmath>

#include "WyPlatform/Util.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/sound/SoundManager.h"
#include "home/message/CommonAppTop.h"
#include "home/message/UnderlinedText.h"
#include "platform/core/Trace.h"
#include "platform/display/text/Utf8.h"
#include "platform/display/textures/Texture.h"

namespace lexoria {

using namespace platform;

namespace {

std::weak_ptr<NoticeInfoListDialog>& lastMadeRef() {
  static std::weak_ptr<NoticeInfoListDialog> last;
  return last;
}

constexpr double kWidth = 1556;
constexpr double kHeight = 780;
constexpr double kBandHeight = 130;

Value listOptions() { return Value::object({{"width", kWidth}, {"height", kHeight}, {"x", 0}, {"y", 40}}); }

ImagePtr imageOrNull(const std::string& name) {
  try {
    return SpriteManager::getImage(name);
  } catch (const std::exception&) {
    trace("[NoticeInfoListDialog] " + name + " is not loaded");
    return nullptr;
  }
}

}  // namespace

double NoticeInfoListDialog::measureTitle(const std::string& title) {
  auto f = TypeWriter::textField(title, TypeWriter::STYLE_BASE, Value::object({{"size", TITLE_MEASURE_SIZE}}));
  return f->width();
}

std::string NoticeInfoListDialog::cutTitle(const std::string& title, const Measure& measure) {
  const double w = measure(title);
  if (w <= TITLE_MAX_WIDTH) return title;
  const std::u32string chars = utf8ToU32(title);
  const double over = std::ceil(std::ceil(w - TITLE_MAX_WIDTH) / TITLE_MEASURE_SIZE);
  const double keep = static_cast<double>(chars.size()) - 4 - over;
  std::size_t n = keep > 0 ? static_cast<std::size_t>(keep) : 0;
  n = std::min(n, chars.size());
  std::string cut = u32ToUtf8(std::u32string_view(chars).substr(0, n)) + ELLIPSIS;
  while (n > 0 && measure(cut) > TITLE_MAX_WIDTH) {
    --n;
    cut = u32ToUtf8(std::u32string_view(chars).substr(0, n)) + ELLIPSIS;
  }
  return cut;
}

std::shared_ptr<NoticeInfoListDialog> NoticeInfoListDialog::create(std::vector<Notice> list) {
  auto d = make<NoticeInfoListDialog>(std::move(list));
  d->createLayout();
  if (!d->notices_.empty()) d->createNoticeInfoList();
  lastMadeRef() = d;
  return d;
}

NoticeInfoListDialog::NoticeInfoListDialog(std::vector<Notice> list)
    : ModalDialog(listOptions(), Value()), notices_(std::move(list)) {
  std::stable_sort(notices_.begin(), notices_.end(),
                   [](const Notice& a, const Notice& b) { return a.displayOrder < b.displayOrder; });
}

NoticeInfoListDialog::~NoticeInfoListDialog() = default;

std::shared_ptr<NoticeInfoListDialog> NoticeInfoListDialog::lastMade() { return lastMadeRef().lock(); }

std::weak_ptr<NoticeInfoListDialog> NoticeInfoListDialog::weakSelf() {
  return std::static_pointer_cast<NoticeInfoListDialog>(shared_from_this());
}

void NoticeInfoListDialog::createLayout() {
  const double top = -kHeight / 2;
  const double middle = top + kBandHeight / 2;
  if (auto band = imageOrNull("base_notice_info")) {
    band->setWidth(kWidth);
    band->setHeight(kBandHeight);
    band->setPosition(-kWidth / 2, top);
    band->setTouchable(false);
    contents()->addChild(band);
  }
  double titleLeft = -kWidth / 2 + 50;
  if (auto icon = imageOrNull("icon_notice_info")) {
    Util::setPivot(*icon, "left", "center");
    icon->setPosition(titleLeft, middle);
    icon->setTouchable(false);
    contents()->addChild(icon);
    titleLeft += icon->width() + 20;
  }
  auto title = TypeWriter::textField(TITLE, TypeWriter::STYLE_BASE,
                                     Value::object({{"size", 35}, {"bold", true}, {"color", HomeText::inkOn(0xFF3366, 35, 0xFCEBE6)}}));
  title->setPosition(titleLeft, middle - title->height() / 2);
  title->setTouchable(false);
  contents()->addChild(title);
  auto weak = weakSelf();
  noticeInfoCloseBtn_ = UIFactory::newButton(nullptr, "", "btn_close_notice_info", "", [weak] {
    if (auto s = weak.lock()) s->onNoticeInfoCloseBtnPushed();
  });
  Util::setPivot(*noticeInfoCloseBtn_, "center", "center");
  noticeInfoCloseBtn_->setPosition(kWidth / 2 - 50 - noticeInfoCloseBtn_->width() / 2, middle);
  contents()->addChild(noticeInfoCloseBtn_);
  noticeInfoCloseBtn_->activate();
  bandBottom_ = top + kBandHeight;

  if (!notices_.empty()) return;
  emptyText_ = TypeWriter::textField(EMPTY_TEXT, TypeWriter::STYLE_BASE,
                                     Value::object({{"size", 40},
                                                    {"bold", true},
                                                    {"color", 0x000000},
                                                    {"hAlign", "center"},
                                                    {"vAlign", "top"},
                                                    {"autoSize", "none"}}),
                                     1200, 500);
  emptyText_->setWidth(1200);
  emptyText_->setHeight(500);
  emptyText_->setPosition(-600, middle + 150);
  emptyText_->setTouchable(false);
  contents()->addChild(emptyText_);
}

void NoticeInfoListDialog::createNoticeInfoList() {
  const double width = kWidth - 100;
  const double height = 650;
  double lastTitleWidth = 0;
  auto weak = weakSelf();
  auto rows = make<Sprite>();
  for (std::size_t i = 0; i < notices_.size(); ++i) {
    Notice& notice = notices_[i];
    const double y = ROW_PITCH * static_cast<double>(i);
    // The date shrinks to end before the title: at 35 points it is a little wider than the
    // 260 points between the two.
    auto date = TypeWriter::textField(notice.broadCastStartTime.value_or(""), TypeWriter::STYLE_BASE,
                                      Value::object({{"size", 35},
                                                     {"vAlign", "center"},
                                                     {"autoScale", true},
                                                     {"autoSize", "none"}}),
                                      DATE_WIDTH, ROW_HEIGHT);
    date->setWidth(DATE_WIDTH);
    date->setHeight(ROW_HEIGHT);
    date->setPosition(20, y);
    date->setTouchable(false);
    rows->addChild(date);

    notice.title = cutTitle(notice.title.value_or(""));
    auto face = make<UnderlinedText>(*notice.title, Value::object({{"size", 35}, {"color", 0x000000}}));
    const double faceWidth = std::max(1.0, std::ceil(face->field()->width()));
    auto button = make<ActivatableButtonWithProperty>(
        Texture::fromColor(static_cast<int>(faceWidth), static_cast<int>(ROW_HEIGHT), 0x00FFFFFF));
    button->disposeTexture();
    button->setScaleWhenDown(1);
    face->setPosition(0, (ROW_HEIGHT - face->field()->height()) / 2);
    button->contents()->addChild(face);
    button->property().set("notice", Value::object({{"noticeId", static_cast<double>(notice.noticeId)},
                                                    {"index", static_cast<double>(i)}}));
    button->setPosition(280, y);
    button->setListener(makeListener([weak, i](Event&) {
      if (auto s = weak.lock()) s->openRow(i);
    }));
    rows->addChild(button);
    noticeBtnList_.push_back(button);
    lastTitleWidth = faceWidth;
  }
  const double contentHeight = ROW_PITCH * static_cast<double>(notices_.size() - 1) + ROW_HEIGHT;
  scrollField_ = ScrollField::create(width, height, lastTitleWidth, contentHeight);
  scrollField_->setKnobMargin(0);
  scrollField_->unsetRoundRect();
  scrollField_->setPosition(-width / 2, bandBottom_);
  scrollField_->content()->addChild(rows);
  for (const auto& b : noticeBtnList_) {
    scrollField_->addCancelTargetOnScroll(b);
    b->activate();
  }
  contents()->addChild(scrollField_);
}

void NoticeInfoListDialog::hide() { contents()->setAlpha(0); }
void NoticeInfoListDialog::show() { contents()->setAlpha(1); }

void NoticeInfoListDialog::openRow(std::size_t index) {
  if (index >= notices_.size()) return;
  SoundManager::commonButtonTapped();
  auto dialog = NoticeDialog::create(notices_[index]);
  auto weak = weakSelf();
  dialog->setOnClose([weak] {
    if (auto s = weak.lock()) s->show();
  });
  const std::uint32_t id = notices_[index].noticeId;
  dialog->setOnReadNotice([weak, id](bool, bool isSent) {
    if (isSent) return;
    CommonAppTop::postNoticeReceipt(id, [weak] {
      if (auto s = weak.lock()) s->dismiss();
    });
  });
  openNotice_ = dialog;
  dialog->start();
  hide();
}

void NoticeInfoListDialog::onNoticeInfoCloseBtnPushed() {
  SoundManager::commonButtonTapped();
  noticeInfoCloseBtn_->deactivate();
  dismiss();
}

}  // namespace lexoria
