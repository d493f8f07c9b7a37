/*
 * Lays out a list of notices as tappable rows under a header band, or a fixed text if there are
 * none. The constructor sorts the notices, createLayout builds the band and records its lower edge
 * in bandBottom_, and createNoticeInfoList then places the scrolling rows at that edge, so the
 * order of these calls matters. Rows, buttons and notices share one index, which is how a tap
 * finds its notice. Opening a row makes the list transparent until the notice's close handler
 * shows it again.
 */
#include "home/message/NoticeInfoListDialog.h"
#include "home/HomeText.h"

#include <algorithm>
#include <cmath>

#include "WyPlatform/Util.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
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

// The list's numbers: its size and place, the header band with its icon, title and close button
// inside the side margin, the empty list's text below the band's middle, and the rows (a date
// shrunk into its box before the title) in a scrolling field under the band.
constexpr struct {
  Box size{1556, 780};
  double y = 40;
  double bandHeight = 130, sideMargin = 50, iconGap = 20;
  double titleSize = 35;
  Placement emptyText{-600, 150, Anchor::TopLeft, Box{1200, 500}};  // x from the centre, y from the band's middle
  double emptySize = 40;
  Box rows{1456, 650};
  double rowPitch = 140, textSize = 35;
  Placement date{20, 0, Anchor::TopLeft, Box{250, NoticeInfoListDialog::ROW_HEIGHT}};
  double titleX = 280;
} AT;

Value listOptions() {
  return Value::object({{"width", AT.size.width}, {"height", AT.size.height}, {"x", 0}, {"y", AT.y}});
}

// Turns a failed lookup into null, so createLayout can leave out the band or icon and still build
// a usable list.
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

// Measures at 46.3 although the rows draw at 35. If width grows in step with size, 1556 here is
// about 1176 in the row, and from the title's start at 280 that ends at about 1456, the width of
// the rows.
std::string NoticeInfoListDialog::cutTitle(const std::string& title, const Measure& measure) {
  const double w = measure(title);
  if (w <= TITLE_MAX_WIDTH) return title;
  // Counted in code points, not bytes, so the cut cannot split a Japanese character in the middle
  // of its UTF-8 bytes.
  const std::u32string chars = utf8ToU32(title);
  // A first guess that takes each character as 46.3 wide and drops four more. For 60 characters
  // measuring 1800, the excess of 244 gives 6, so 60 - 4 - 6 = 50 are kept.
  const double over = std::ceil(std::ceil(w - TITLE_MAX_WIDTH) / TITLE_MEASURE_SIZE);
  const double keep = static_cast<double>(chars.size()) - 4 - over;
  // Worked out as a double because a short title can go below zero: 5 characters with 3 over give
  // -2, which becomes 0 here, where an unsigned value would wrap round.
  std::size_t n = keep > 0 ? static_cast<std::size_t>(keep) : 0;
  n = std::min(n, chars.size());
  std::string cut = u32ToUtf8(std::u32string_view(chars).substr(0, n)) + ELLIPSIS;
  // Narrow characters can make the guess too generous, so one more is dropped until the measured
  // text fits. At zero the dots alone remain.
  while (n > 0 && measure(cut) > TITLE_MAX_WIDTH) {
    --n;
    cut = u32ToUtf8(std::u32string_view(chars).substr(0, n)) + ELLIPSIS;
  }
  return cut;
}

std::shared_ptr<NoticeInfoListDialog> NoticeInfoListDialog::create(std::vector<Notice> list) {
  auto d = make<NoticeInfoListDialog>(std::move(list));
  d->createLayout();
  // An empty list must not get there: the row code reads the last face width and subtracts one
  // from the count.
  if (!d->notices_.empty()) d->createNoticeInfoList();
  lastMadeRef() = d;
  return d;
}

NoticeInfoListDialog::NoticeInfoListDialog(std::vector<Notice> list)
    : ModalDialog(listOptions(), Value()), notices_(std::move(list)) {
  // Stable, so notices with the same display order stay in the order they were given.
  std::stable_sort(notices_.begin(), notices_.end(),
                   [](const Notice& a, const Notice& b) { return a.displayOrder < b.displayOrder; });
}

NoticeInfoListDialog::~NoticeInfoListDialog() = default;

std::shared_ptr<NoticeInfoListDialog> NoticeInfoListDialog::lastMade() { return lastMadeRef().lock(); }

void NoticeInfoListDialog::createLayout() {
  // Counted from the dialog's centre: top is -390, the band's middle -325 and its lower edge -260.
  const double top = -AT.size.height / 2;
  const double middle = top + AT.bandHeight / 2;
  if (auto band = imageOrNull("base_notice_info")) {
    band->setWidth(AT.size.width);
    band->setHeight(AT.bandHeight);
    band->setPosition(-AT.size.width / 2, top);
    band->setTouchable(false);
    contents()->addChild(band);
  }
  // The title starts here if there is no icon; otherwise the icon's width and gap push it to the
  // right.
  double titleLeft = -AT.size.width / 2 + AT.sideMargin;
  if (auto icon = imageOrNull("icon_notice_info")) {
    Util::setPivot(*icon, "left", "center");
    icon->setPosition(titleLeft, middle);
    icon->setTouchable(false);
    contents()->addChild(icon);
    titleLeft += icon->width() + AT.iconGap;
  }
  // The title takes its text's size.
  auto title = TypeWriter::textField(
      TITLE, TypeWriter::STYLE_BASE,
      Value::object({{"size", AT.titleSize}, {"bold", true}, {"color", HomeText::inkOn(0xFF3366, AT.titleSize, 0xFCEBE6)}}));
  title->setPosition(titleLeft, middle - title->height() / 2);
  title->setTouchable(false);
  contents()->addChild(title);
  noticeInfoCloseBtn_ = UIFactory::newButton(nullptr, "", "btn_close_notice_info", "",
                                             UIFactory::tapped(bind(&NoticeInfoListDialog::onNoticeInfoCloseBtnPushed)));
  Util::setPivot(*noticeInfoCloseBtn_, "center", "center");
  // The pivot is at the button's centre, so half its width is taken off to put its right edge on
  // the side margin.
  noticeInfoCloseBtn_->setPosition(AT.size.width / 2 - AT.sideMargin - noticeInfoCloseBtn_->width() / 2, middle);
  contents()->addChild(noticeInfoCloseBtn_);
  noticeInfoCloseBtn_->activate();
  bandBottom_ = top + AT.bandHeight;

  if (!notices_.empty()) return;
  emptyText_ = UIFactory::label(EMPTY_TEXT,
                                {.size = AT.emptySize, .color = 0x000000, .bold = true, .hAlign = "center", .vAlign = "top"},
                                *AT.emptyText.box, Fit::Clip);
  place(*emptyText_, {AT.emptyText.x, middle + AT.emptyText.y});
  contents()->addChild(emptyText_);
}

void NoticeInfoListDialog::createNoticeInfoList() {
  // Each row is a child of the field's content of its own, so that only the rows in view are
  // drawn; its parts keep the list's coordinates.
  std::vector<std::shared_ptr<Sprite>> rows;
  std::vector<std::shared_ptr<UnderlinedText>> faces;
  std::vector<double> faceWidths;
  double widest = 1;
  for (std::size_t i = 0; i < notices_.size(); ++i) {
    Notice& notice = notices_[i];
    const double y = AT.rowPitch * static_cast<double>(i);
    auto row = make<Sprite>();
    // The date shrinks to end before the title: at 35 points it is a little wider than the
    // 260 points between the two.
    auto date = UIFactory::label(notice.broadCastStartTime.value_or(""), {.size = AT.textSize, .vAlign = "center"},
                                 *AT.date.box, Fit::Shrink);
    place(*date, {AT.date.x, AT.date.y + y});
    row->addChild(date);
    rows.push_back(row);

    // The shortened title replaces the full one in notices_, so notices() and the notice passed on
    // by openRow carry the cut text.
    notice.title = cutTitle(notice.title.value_or(""));
    faces.push_back(make<UnderlinedText>(*notice.title, Value::object({{"size", AT.textSize}, {"color", 0x000000}})));
    // At least one point wide, so an empty title still gives a valid texture area.
    faceWidths.push_back(std::max(1.0, std::ceil(faces.back()->field()->width())));
    widest = std::max(widest, faceWidths.back());
  }
  // A row's touch area is as wide as its title: one transparent picture serves every row, each
  // taking a part of it, so the list's memory does not grow with its rows.
  auto area = Texture::fromColor(static_cast<int>(widest), static_cast<int>(ROW_HEIGHT), 0x00FFFFFF);
  // A second pass, because the shared texture can be made only once the widest title is known.
  for (std::size_t i = 0; i < notices_.size(); ++i) {
    const double y = AT.rowPitch * static_cast<double>(i);
    auto button = make<ActivatableButtonWithProperty>(Texture::fromTexture(area, {0, 0, faceWidths[i], ROW_HEIGHT}));
    button->disposeTexture();
    button->setScaleWhenDown(1);
    const auto& face = faces[i];
    face->setPosition(0, (ROW_HEIGHT - face->field()->height()) / 2);
    button->contents()->addChild(face);
    button->property().set("notice", Value::object({{"noticeId", static_cast<double>(notices_[i].noticeId)},
                                                    {"index", static_cast<double>(i)}}));
    button->setPosition(AT.titleX, y);
    // Captures the index rather than the notice; openRow checks it against the list before using
    // it.
    button->setListener(makeListener(UIFactory::tapped(guard([this, i](Event&) { openRow(i); }))));
    rows[i]->addChild(button);
    noticeBtnList_.push_back(button);
  }
  // The last row has no gap after it. Five rows take 140 * 4 + 80 = 640 and fit into 650; six take
  // 780 and scroll.
  const double contentHeight = AT.rowPitch * static_cast<double>(notices_.size() - 1) + ROW_HEIGHT;
  scrollField_ = ScrollField::create(AT.rows.width, AT.rows.height, faceWidths.back(), contentHeight);
  scrollField_->setKnobMargin(0);
  scrollField_->unsetRoundRect();
  scrollField_->setPosition(-AT.rows.width / 2, bandBottom_);
  for (const auto& row : rows) scrollField_->content()->addChild(row);
  for (const auto& b : noticeBtnList_) {
    // Registered with the field so that a scroll starting on a title can cancel the press instead
    // of opening the notice.
    scrollField_->addCancelTargetOnScroll(b);
    b->activate();
  }
  contents()->addChild(scrollField_);
}

// Only the alpha changes, so the rows and the scroll position are still there when show runs.
void NoticeInfoListDialog::hide() { contents()->setAlpha(0); }
void NoticeInfoListDialog::show() { contents()->setAlpha(1); }

void NoticeInfoListDialog::openRow(std::size_t index) {
  if (index >= notices_.size()) return;
  auto dialog = NoticeDialog::create(notices_[index]);
  dialog->setOnClose(bind(&NoticeInfoListDialog::show));
  const std::uint32_t id = notices_[index].noticeId;
  // Holds the id by value, so it does not reach back into the list. A receipt is posted only for a
  // report that was not sent before, and the list's dismissal is handed along with it.
  dialog->setOnReadNotice([id, close = bind(&NoticeInfoListDialog::dismiss)](bool, bool isSent) {
    if (!isSent) CommonAppTop::postNoticeReceipt(id, close);
  });
  openNotice_ = dialog;
  dialog->start();
  hide();
}

void NoticeInfoListDialog::onNoticeInfoCloseBtnPushed() {
  // Switched off first, so a second tap cannot dismiss the list again.
  noticeInfoCloseBtn_->deactivate();
  dismiss();
}

}  // namespace lexoria
