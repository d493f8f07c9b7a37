// The notice and praise chains of a home's entry: display order, one receipt per message, the
// step events and the touch mask, failed receipts and pictures, and the praise picture groups.
#include <filesystem>

#include "home/message/MessageFixture.h"
#include "platform/storage/Files.h"

using namespace lexoria;
using messagetest::NoticeXml;
using messagetest::praiseXml;

namespace {

// Covers the messages a home shows by itself on entry. Each test puts them in the summary, enters
// the home, then closes the dialogs one by one and compares listeners, child counts and receipts
// along the way.
class MessageChainTest : public messagetest::MessageFixture {
protected:
  // The summary has to be set before the home is entered, because the chains are built from it.
  // The praise argument is raw XML, so several praiseXml() results can be joined.
  std::shared_ptr<SceneAppTop> enterWith(const std::vector<NoticeXml>& notices, const std::string& praise = {}) {
    member();
    summaryWith(notices, praise);
    return enterHome();
  }
  // A second praise picture: the sample one under another name.
  void copyPraise(const std::string& id) {
    const auto from = resources / "contents_root" / "images" / "qv_pela" / "praise_201604";
    const auto to = resources / "contents_root" / "images" / "qv_pela" / id;
    std::filesystem::create_directories(to);
    // copy_file refuses to overwrite, so an id can be copied just once into the same resource
    // folder.
    for (const char* ext : {".atf", "-rgb.atf"})
      std::filesystem::copy_file(from / ("praise_201604" + std::string(ext)), to / (id + ext));
    std::string xml = platform::readFileBytes(from / "praise_201604.xml").value_or("");
    // 13 is the length of "praise_201604". Only its first occurrence in the XML is renamed.
    xml.replace(xml.find("praise_201604"), 13, id);
    ASSERT_TRUE(platform::writeFileAtomically(to / (id + ".xml"), xml));
  }
  // A failed ASSERT leaves this helper only, not the test, so callers check the dialog themselves
  // first.
  void closePraise(const std::shared_ptr<HomehageDialog>& d) {
    ASSERT_TRUE(d && d->closeButton());
    tapObject(d->closeButton());
    headless->step();
  }
};

TEST_F(MessageChainTest, NoticesInDisplayOrderThenThePraiseEachReportedOnceThenTheHomeIsFree) {
  // Notice 31 is sent first but has display order 3, so 11 with order 1 must be shown before it.
  auto h = enterWith({NoticeXml().withId(31).order(3), NoticeXml().withId(11).order(1)}, praiseXml(5, "praise_201604", 1));
  ASSERT_TRUE(h);
  // Taken while the notice chain's touch mask is up; the later counts are compared with it.
  const int withMask = h->numChildren();
  EXPECT_TRUE(h->hasEventListener("NOTICE_EVENT11"));
  EXPECT_TRUE(h->hasEventListener("NOTICE_EVENT31"));
  std::vector<std::uint32_t> shown;
  std::shared_ptr<NoticeDialog> last;
  for (int i = 0; i < 2; ++i) {
    // On the first round last is null and any notice will do. On the second, the dialog just
    // closed no longer counts.
    auto d = next(last);
    ASSERT_TRUE(d) << i;
    shown.push_back(d->noticeInfo().noticeId);
    tapClose(d);
    last = d;
  }
  EXPECT_EQ(shown, (std::vector<std::uint32_t>{11, 31}));
  auto praise = next<HomehageDialog>(nullptr);
  ASSERT_TRUE(praise);
  EXPECT_FALSE(h->hasEventListener("NOTICE_EVENT11")) << "the notice chain has ended";
  EXPECT_TRUE(h->hasEventListener("HOMEHAGE_EVENT5"));
  EXPECT_EQ(praise->levelField()->text(), "Grade 4");
  EXPECT_EQ(h->numChildren(), withMask) << "the praise chain's mask replaces the notice chain's";
  EXPECT_TRUE(SpriteManager::group("praise_201604"));
  closePraise(praise);
  settle();
  // A receipt reads type:id, with type 2 for a notice and 1 for a praise message, in the order
  // they were sent.
  EXPECT_EQ(receipts(), (std::vector<std::string>{"2:11", "2:31", "1:5"}));
  EXPECT_FALSE(h->hasEventListener("HOMEHAGE_EVENT5"));
  EXPECT_EQ(h->numChildren(), withMask - 1) << "no mask once both chains are done";
  EXPECT_EQ(SpriteManager::group("praise_201604"), nullptr) << "the last picture goes with the chain";
}

TEST_F(MessageChainTest, TheFirstLinkTapReportsTheNoticeAndTheCloseThenMovesOnWithoutAnother) {
  auto h = enterWith({NoticeXml().withId(12).linked("https://www.example.com/news/12"), NoticeXml().withId(13).order(2)});
  ASSERT_TRUE(h);
  auto d = next<NoticeDialog>(nullptr);
  ASSERT_TRUE(d && d->linkButton());
  for (int tap = 0; tap < 2; ++tap) {
    tapObject(d->linkButton());
    // The busy indicator must be gone and the notice the only layer left, or the second tap could
    // land on something above it.
    pumpUntil([] { return !LoadingIndicator::isShowing() && ModalLayer::modalCount() == 1; }, 100);
    headless->step(0.5);
    EXPECT_FALSE(d->isDismissing() || d->isDismissed()) << "the notice stays open after a link";
    EXPECT_EQ(NoticeDialog::lastMade(), d) << "and the chain does not move on";
  }
  // Two taps open the browser twice but post one receipt.
  EXPECT_EQ(receipts(), (std::vector<std::string>{"2:12"}));
  EXPECT_EQ(browser->opened.size(), 2u);
  tapClose(d);
  auto second = next(d);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->noticeInfo().noticeId, 13u);
  // Closing 12 adds nothing, since its link tap already reported it; 13 is open and not reported
  // yet.
  EXPECT_EQ(receipts(), (std::vector<std::string>{"2:12"}));
}

TEST_F(MessageChainTest, AFailedNoticeReceiptIsRoutedByItsCodeAndStopsBothChains) {
  // Each result code has its own sign: 500 a button to quit the app, 1000 the server's own code,
  // and 300 a code naming the scene together with a retry button.
  struct Case {
    std::uint32_t code;
    const char* serverCode;
    const char* shows;
  } cases[] = {{500, "", "アプリを終了する"},
               {1000, "E-1000-77", "E-1000-77"},
               {300, "", "[AE02-LexoriaPackage.SceneAppTop-300]"}};
  for (const auto& c : cases) {
    // A praise message waits behind the notice, so the check that no praise dialog was made has
    // something to catch.
    auto h = enterWith({NoticeXml().withId(21)}, praiseXml(5, "praise_201604", 1));
    ASSERT_TRUE(h) << c.code;
    const int withMask = h->numChildren();
    auto d = next<NoticeDialog>(nullptr);
    ASSERT_TRUE(d) << c.code;
    // Scripted after the home and its notice are up, so that the failure meets the receipt posted
    // by the close.
    server.scriptResultCode("message_read/post", c.code, c.serverCode);
    tapClose(d);
    auto error = errorDialog();
    ASSERT_TRUE(error) << c.code;
    std::string shown = dialogText(error);
    // Button labels are added to the text, because the sign of code 500 is a label and one search
    // then serves all cases.
    for (const auto& l : labels(dialogButtons(error))) shown += "|" + l;
    EXPECT_NE(shown.find(c.shows), std::string::npos) << c.code << ": " << shown;
    if (c.code == 300) {
      EXPECT_NE(shown.find("やりなおす"), std::string::npos);
    }
    EXPECT_EQ(HomehageDialog::lastMade(), nullptr) << "no praise chain after a failed notice receipt";
    EXPECT_FALSE(h->hasEventListener("NOTICE_EVENT21"));
    EXPECT_EQ(h->numChildren(), withMask - 1) << "the mask is gone";
    // The request is logged even though it was answered with an error, and it is not repeated by
    // itself.
    EXPECT_EQ(receipts(), (std::vector<std::string>{"2:21"}));
    // settle() waits for zero layers, so the error has to go first; clearing the requests then
    // lets the next case count its own receipt alone.
    error->dismiss();
    error.reset();
    ASSERT_TRUE(settle());
    server.clearRequests();
  }
}

TEST_F(MessageChainTest, EachPraisePictureGroupGoesBeforeTheNextAndTheChainsErrorEndsAMissingOne) {
  copyPraise("praise_201605");
  // Praise 2 is sent first with display order 2, so praise 1 and its picture must come first.
  auto h = enterWith({}, praiseXml(2, "praise_201605", 2) + praiseXml(1, "praise_201604", 1));
  ASSERT_TRUE(h);
  auto first = next<HomehageDialog>(nullptr);
  ASSERT_TRUE(first);
  EXPECT_TRUE(SpriteManager::group("praise_201604"));
  closePraise(first);
  auto second = next(first);
  ASSERT_TRUE(second);
  // The chain holds one picture group at a time and frees it on the way to the next message.
  EXPECT_EQ(SpriteManager::group("praise_201604"), nullptr) << "the first picture went before the second came";
  EXPECT_TRUE(SpriteManager::group("praise_201605"));
  closePraise(second);
  settle();
  EXPECT_EQ(receipts(), (std::vector<std::string>{"1:1", "1:2"}));
  EXPECT_EQ(SpriteManager::group("praise_201605"), nullptr);

  // The first id is well formed but has no files; the other two contain path characters. All three
  // must end in the same error.
  for (const char* id : {"praise_missing", "../praise_201604", "a/b"}) {
    server.clearRequests();
    auto again = enterWith({}, praiseXml(3, id, 1));
    ASSERT_TRUE(again) << id;
    auto error = errorDialog();
    ASSERT_TRUE(error) << id;
    EXPECT_NE(dialogText(error).find(MessageNoticeEvent::ERROR_CODE_FAILED_RESOURCE_DOWNLOAD), std::string::npos) << id;
    // A praise message that was never shown must not be reported as read.
    EXPECT_TRUE(receipts().empty()) << id;
    EXPECT_FALSE(again->hasEventListener("HOMEHAGE_EVENT3")) << id;
    error->dismiss();
    error.reset();
    ASSERT_TRUE(settle());
  }
}

}  // namespace
