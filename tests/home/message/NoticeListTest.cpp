// The notice button of the home: one notice opens by itself, any other count opens the list; the
// rows, the empty list, the receipts of notices opened from the list and a failed receipt.
#include "home/message/MessageFixture.h"
#include "platform/display/textures/Texture.h"

using namespace lexoria;
using messagetest::NoticeXml;

namespace {

// Drives the real path from the home: a scripted notice list is set on the server, the button is
// tapped, and the fetched count decides between one notice and the list. Receipts are read back
// from what the server got, so a dialog must have closed before they are compared.
class NoticeListTest : public messagetest::MessageFixture {
protected:
  // Looks the button up afresh on each call. The step afterwards gives the tap a frame before the
  // caller begins to wait.
  void tapNoticeButton() {
    auto b = home()->byId("icon_notice");
    ASSERT_TRUE(b);
    tapObject(b);
    headless->step();
  }
};

TEST_F(NoticeListTest, OneNoticeOpensItselfAndAnyOtherCountOpensTheList) {
  ASSERT_TRUE(quietHome());
  struct Case {
    std::size_t count;
    bool list;
  } cases[] = {{1, false}, {0, true}, {2, true}};
  for (const auto& c : cases) {
    std::vector<NoticeXml> notices;
    for (std::size_t i = 0; i < c.count; ++i) notices.push_back(NoticeXml().withId(static_cast<std::uint32_t>(200 + i)));
    noticeListWith(notices);
    // Both kinds are remembered before the tap. next() then looks for a dialog other than the
    // remembered one, and the other kind must still be the same object afterwards.
    auto lastList = NoticeInfoListDialog::lastMade();
    auto lastNotice = NoticeDialog::lastMade();
    tapNoticeButton();
    if (c.list) {
      auto list = next(lastList);
      ASSERT_TRUE(list) << c.count;
      EXPECT_EQ(list->noticeBtnList().size(), c.count);
      EXPECT_EQ(list->emptyText() != nullptr, c.count == 0);
      if (c.count == 0) {
        EXPECT_EQ(list->emptyText()->text(), NoticeInfoListDialog::EMPTY_TEXT);
      }
      EXPECT_EQ(NoticeDialog::lastMade(), lastNotice) << "no notice opened by itself";
      tapObject(list->noticeInfoCloseBtn());
    } else {
      auto notice = next(lastNotice);
      ASSERT_TRUE(notice);
      EXPECT_EQ(notice->noticeInfo().noticeId, 200u);
      EXPECT_EQ(NoticeInfoListDialog::lastMade(), lastList) << "no list for one notice";
      tapClose(notice);
      settle();
      // The receipt goes out with the closing of the notice, hence the settle() before this check.
      EXPECT_EQ(receipts(), (std::vector<std::string>{"2:200"}));
    }
    settle();
  }
  // Each of the three presses fetches the list again; nothing is kept between them.
  EXPECT_EQ(server.countFor("notice_list/get"), 3u);
  EXPECT_EQ(receipts().size(), 1u) << "the list's own close button posts nothing";
}

TEST_F(NoticeListTest, RowsFollowDisplayOrder140ApartWithUnderlinedCutTitles) {
  ASSERT_TRUE(quietHome());
  // Sixty wide letters cannot fit the title's width, so this title has to be cut.
  const std::string longTitle(60, 'M');
  // Handed over in the order 3, 1, 2, so only sorting by display order gives 1, 2, 3.
  noticeListWith({NoticeXml().withId(3).order(30).titled("third"), NoticeXml().withId(1).order(10).titled(longTitle),
                  NoticeXml().withId(2).order(20).titled("second")});
  tapNoticeButton();
  auto list = next<NoticeInfoListDialog>(nullptr);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->noticeBtnList().size(), 3u);
  std::vector<std::uint32_t> ids;
  for (const auto& n : list->notices()) ids.push_back(n.noticeId);
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 2, 3}));
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& b = list->noticeBtnList()[i];
    EXPECT_DOUBLE_EQ(b->y(), 140.0 * static_cast<double>(i));
    EXPECT_DOUBLE_EQ(b->x(), 280);
    EXPECT_EQ(b->property()["notice"]["noticeId"].toNumber(), static_cast<double>(ids[i]));
    auto face = childOf<UnderlinedText>(*b->contents());
    ASSERT_TRUE(face);
    EXPECT_GT(face->line()->width(), 10) << "the title is underlined";
    EXPECT_EQ(face->field()->fontSize(), 35);
  }
  // The cut is written into the list's own copy of the notice, not just into the drawn text. The
  // dots count towards the measured width.
  const std::string cut = *list->notices()[0].title;
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  EXPECT_LT(cut.size(), longTitle.size());
  EXPECT_LE(NoticeInfoListDialog::measureTitle(cut), NoticeInfoListDialog::TITLE_MAX_WIDTH);
  EXPECT_EQ(*list->notices()[1].title, "second");
  // The last row adds its own height instead of another step of 140, so no empty gap follows it:
  // 0, 140 and 280, then one ROW_HEIGHT.
  EXPECT_DOUBLE_EQ(list->scrollField()->contentsHeight(), 140.0 * 2 + NoticeInfoListDialog::ROW_HEIGHT);
  EXPECT_DOUBLE_EQ(list->scrollField()->frameWidth(), 1456);
  EXPECT_DOUBLE_EQ(list->scrollField()->frameHeight(), 650);
}

TEST_F(NoticeListTest, NoticesOpenedFromTheListAreReportedWhenUnreadEachTimeTheyOpen) {
  ASSERT_TRUE(quietHome());
  noticeListWith({NoticeXml().withId(7).order(1), NoticeXml().withId(8).order(2).read(1)});
  tapNoticeButton();
  auto list = next<NoticeInfoListDialog>(nullptr);
  ASSERT_TRUE(list);
  // Two rounds over two rows are four openings. Only notice 7 is unread, so two receipts are
  // expected, and its second opening posts again because the list does not mark it as read.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t row = 0; row < 2; ++row) {
      auto before = NoticeDialog::lastMade();
      tapObject(list->noticeBtnList()[row]);
      auto notice = next(before);
      ASSERT_TRUE(notice) << round << " " << row;
      EXPECT_EQ(list->contents()->alpha(), 0) << "the list is hidden under the notice";
      tapClose(notice);
      ASSERT_TRUE(gone(notice));
      // Only the list's own layer is left once the receipt's busy layer has faded.
      EXPECT_TRUE(pumpUntil([] { return !LoadingIndicator::isShowing() && ModalLayer::modalCount() == 1; }, 100));
      EXPECT_EQ(list->contents()->alpha(), 1);
    }
  }
  EXPECT_EQ(receipts(), (std::vector<std::string>{"2:7", "2:7"})) << "read notices post nothing; unread ones each opening";
  EXPECT_FALSE(list->isDismissed());
}

TEST_F(NoticeListTest, AFailedReceiptClosesTheListAndShowsTheError) {
  ASSERT_TRUE(quietHome());
  noticeListWith({NoticeXml().withId(7), NoticeXml().withId(8).order(2)});
  tapNoticeButton();
  auto list = next<NoticeInfoListDialog>(nullptr);
  ASSERT_TRUE(list);
  // Scripted before the notice opens, as the receipt is posted when it closes and must meet this
  // answer.
  server.scriptResultCode("message_read/post", 1000, "E-0042");
  tapObject(list->noticeBtnList()[0]);
  auto notice = next<NoticeDialog>(nullptr);
  ASSERT_TRUE(notice);
  tapClose(notice);
  auto error = errorDialog();
  ASSERT_TRUE(error);
  EXPECT_NE(hometest::HomeFixture::dialogText(error).find("E-0042"), std::string::npos);
  // The error comes from the notice, yet the list beneath it has to go as well.
  EXPECT_TRUE(list->isDismissing() || list->isDismissed());
}

TEST_F(NoticeListTest, AFailedFetchShowsTheErrorAndLeavesTheHomeUsable) {
  auto h = quietHome();
  ASSERT_TRUE(h);
  // Counted before the tap, so that anything left lying over the home after the failure shows up
  // as a higher number.
  const int children = h->numChildren();
  server.scriptResultCode("notice_list/get", 300);
  tapNoticeButton();
  // One layer without a busy indicator means that the loading layer has gone and a dialog remains.
  EXPECT_TRUE(pumpUntil([] { return ModalLayer::modalCount() == 1 && !LoadingIndicator::isShowing(); }, 100))
      << "the error dialog";
  EXPECT_EQ(NoticeInfoListDialog::lastMade(), nullptr);
  EXPECT_EQ(NoticeDialog::lastMade(), nullptr);
  EXPECT_EQ(h->numChildren(), children) << "the touch mask is gone";
}

// Only the rows in the list's view are drawn and hold pixels: a list of 1,000 rows draws and
// holds what one of 10 does, at its top, in its middle and at its end, and its rows still open.
TEST_F(NoticeListTest, AThousandRowsCostWhatTenDo) {
  ASSERT_TRUE(quietHome());
  struct Cost {
    int calls;
    std::size_t bytes;
  };
  std::vector<Cost> ten, thousand;
  // Both sizes run through the same steps and are compared only after the loop, when each has its
  // three measurements.
  for (std::size_t rows : {std::size_t{1000}, std::size_t{10}}) {
    std::vector<Notice> notices(rows);
    for (std::size_t i = 0; i < rows; ++i) {
      notices[i].noticeId = static_cast<std::uint32_t>(i + 1);
      notices[i].displayOrder = static_cast<std::uint32_t>(i);
      notices[i].title = "お知らせ " + std::to_string(i + 1) + " 新しいレッスンのご案内";
      // The remainder keeps the day between 1 and 28, so each row has a date that exists.
      notices[i].broadCastStartTime = "2026/12/" + std::to_string(i % 28 + 1);
    }
    headless->step();
    // Taken before the list is made; only what the list adds is counted.
    const std::size_t before = platform::Texture::liveRootBytes();
    auto made = NoticeInfoListDialog::create(std::move(notices));
    ModalLayer::waitModalLayerDismissed([made] { made->start(); });
    auto list = next<NoticeInfoListDialog>(nullptr);
    ASSERT_TRUE(list);
    auto& field = *list->scrollField();
    // At the top, half way and at the end, so rows that come into view while scrolling are
    // measured too.
    for (double at : {0.0, field.scrollRangeY() / 2, field.scrollRangeY()}) {
      field.setScrollY(at);
      headless->step();
      (rows == 10 ? ten : thousand).push_back({headless->engine().lastDrawCalls(), platform::Texture::liveRootBytes() - before});
    }
    // The tap must reach the row through the scrolled view. The last index is 999 and ids start at
    // 1, hence 1000.
    if (rows == 1000) {
      // The last row, scrolled into view, opens its notice.
      auto last = NoticeDialog::lastMade();
      tapObject(list->noticeBtnList().back());
      auto notice = next(last);
      ASSERT_TRUE(notice);
      EXPECT_EQ(notice->noticeInfo().noticeId, 1000u);
      tapClose(notice);
    }
    // The list must be gone before the next size takes its baseline, or its pixels would be
    // counted there.
    tapObject(list->noticeInfoCloseBtn());
    settle();
  }
  // Text shares pages of 8 MB: one page more is all the longer list may take.
  for (std::size_t i = 0; i < 3; ++i) {
    // Each position is held against the short list at its top, with four draw calls to spare.
    EXPECT_LE(thousand[i].calls, ten[0].calls + 4) << "position " << i;
    // The allowance of 9 MB is one page of 8 MB and 1 MB to spare.
    EXPECT_LE(thousand[i].bytes, ten[0].bytes + (9u << 20)) << "position " << i;
  }
}

}  // namespace
