// The notice dialog on the running home: the text and picture forms and their sizes, the link
// hand-over through the sign-on page, the read reports to the opener, the fallback pictures.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "home/message/MessageFixture.h"
#include "platform/display/textures/Texture.h"
#include "content/ResourceDownloader.h"
#include "platform/data/PercentEncoding.h"

using namespace lexoria;

namespace {

// Builds a notice with a fixed id and link text, so a test fills only what decides its case. An
// address alone gives the text form with a link button, and a picture path gives the picture form
// even when text and address are filled too. A readFlg of 1 makes the dialog start as already
// sent.
Notice notice(std::string message, std::string url = {}, std::string img = {}, std::uint32_t readFlg = 0) {
  Notice n;
  n.noticeId = 55;
  n.noticeMessage = std::move(message);
  n.linkText = "くわしく見る";
  n.noticeUrl = std::move(url);
  n.imgUrl = std::move(img);
  n.readFlg = readFlg;
  return n;
}

// Opens notices without the home's notice button. open() starts a dialog and hands back the
// running one, tapLink() drives its link, and the read reports land in a Calls list as {closeFlg,
// isSent} pairs in the order they come.
class NoticeDialogTest : public messagetest::MessageFixture {
protected:
  using Calls = std::vector<std::pair<bool, bool>>;
  // The start goes through waitModalLayerDismissed instead of being called directly, so the result
  // is taken from next() and can be null; callers assert on it first.
  std::shared_ptr<NoticeDialog> open(const Notice& n, Calls* calls = nullptr) {
    auto d = NoticeDialog::create(n);
    // The hook keeps the raw pointer, so the caller's list must outlive the dialog. With no list
    // the hook stays unset.
    if (calls) d->setOnReadNotice([calls](bool closeFlg, bool isSent) { calls->push_back({closeFlg, isSent}); });
    ModalLayer::waitModalLayerDismissed([d] { d->start(); });
    return next<NoticeDialog>(nullptr);
  }
  void tapLink(const std::shared_ptr<NoticeDialog>& d) {
    // A fatal assertion in a helper leaves only the helper; the calling test runs on after it.
    ASSERT_TRUE(d->linkButton());
    tapObject(d->linkButton());
    // The notice itself is a modal layer, so a count of one means that nothing lies above it any
    // more. The result of the wait is dropped, and a timeout shows only in the caller's later
    // checks.
    pumpUntil([] { return !LoadingIndicator::isShowing() && ModalLayer::modalCount() <= 1; }, 100);
    headless->step(0.5);
  }
};

TEST_F(NoticeDialogTest, TheFormAndTheTextAreaFollowTheNotice) {
  ASSERT_TRUE(quietHome());
  std::string longText;
  // Thirty lines overflow the view and bring the scrolling form, whose text area is 30 narrower:
  // 1372 against 1402.
  for (int i = 0; i < 30; ++i) longText += "お知らせの本文が続きます。<br>";
  struct Case {
    const char* name;
    Notice n;
    bool picture, link;
    // Expected frame of the text area. A link takes 43 off the height, 673 to 630. The picture row
    // leaves zeros here because its branch never reads them.
    double width, height;
  } cases[] = {
      {"short text", notice("みじかいお知らせ"), false, false, 1402, 673},
      {"with a link", notice("みじかいお知らせ", "https://www.example.com/news/1"), false, true, 1402, 630},
      {"scrolling", notice(longText), false, false, 1372, 673},
      {"scrolling with a link", notice(longText, "https://www.example.com/news/1"), false, true, 1372, 630},
      {"picture beats text", notice("本文", "https://www.example.com/news/1", "images/notice/notice_201604.png"), true,
       false, 0, 0},
  };
  for (const auto& c : cases) {
    auto d = open(c.n);
    ASSERT_TRUE(d) << c.name;
    EXPECT_EQ(d->isPictureForm(), c.picture) << c.name;
    EXPECT_EQ(d->linkButton() != nullptr, c.link) << c.name;
    if (c.picture) {
      EXPECT_FALSE(d->messageField()) << c.name;
      EXPECT_EQ(d->shownPicture(), "notice_201604") << c.name;
      EXPECT_EQ(d->options()["width"].toNumber(), 2003);
      EXPECT_EQ(d->options()["height"].toNumber(), 964);
    } else {
      EXPECT_DOUBLE_EQ(d->scrollField()->frameWidth(), c.width) << c.name;
      EXPECT_DOUBLE_EQ(d->scrollField()->frameHeight(), c.height) << c.name;
      EXPECT_DOUBLE_EQ(d->messageField()->width(), c.width) << c.name;
      // Positions count from the panel's centre. The field starts 77 in from the left and top
      // edges of a 1556 by 827 panel: x is -778 + 77 = -701, y is -413.5 + 77 = -336.5.
      EXPECT_DOUBLE_EQ(d->scrollField()->x(), -1556.0 / 2 + 77) << c.name;
      EXPECT_DOUBLE_EQ(d->scrollField()->y(), -827.0 / 2 + 77) << c.name;
      if (c.link) {
        // The button is placed by its middle, 765 below the panel's top: -413.5 + 765 = 351.5. The
        // shortened field ends at -336.5 + 630 = 293.5, so it stops above that middle.
        EXPECT_DOUBLE_EQ(d->linkButton()->y() + d->linkButton()->height() / 2, -827.0 / 2 + 765) << c.name;
        EXPECT_EQ(childOf<UnderlinedText>(*d->linkButton()->contents())->field()->color(), 0x0000EEu);
      }
    }
    tapClose(d);
    ASSERT_TRUE(gone(d));
  }
  // The picture case is the last of the table, so this looks right after a picture form has
  // closed.
  EXPECT_EQ(SpriteManager::group(NoticeDialog::NOTICE_ASSET_NAME), nullptr) << "the picture group goes at the close";
}

// Two taps and a close give three reports, each carrying the flag as it stood before that call. An
// unread notice therefore says false on the first tap and true from the second on; one that starts
// as read says true throughout. Only the close sets the first member of the pair.
TEST_F(NoticeDialogTest, LinkLinkCloseReportsWithTheFlagBeforeEachCall) {
  ASSERT_TRUE(quietHome());
  const std::string url = "https://www.example.com/news/1?a=b&c=日本";
  struct Case {
    std::uint32_t readFlg;
    Calls expected;
  } cases[] = {{0, {{false, false}, {false, true}, {true, true}}}, {1, {{false, true}, {false, true}, {true, true}}}};
  for (const auto& c : cases) {
    // The browser's list lives as long as the fixture and must be emptied for each case. The
    // server's request count is not, which is why the total at the end covers both cases.
    browser->opened.clear();
    Calls calls;
    auto d = open(notice("本文", url, {}, c.readFlg), &calls);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->isSent(), c.readFlg == 1);
    tapLink(d);
    tapLink(d);
    tapClose(d);
    ASSERT_TRUE(gone(d));
    EXPECT_EQ(calls, c.expected) << c.readFlg;
    ASSERT_EQ(browser->opened.size(), 2u);
    const std::string& address = browser->opened[0];
    EXPECT_EQ(address.rfind("https://", 0), 0u) << address;
    EXPECT_NE(address.find("?onetimeid=otk-made-up-4b5a&app_id=" + platform::escapeMultiByte("lexoria qv/app")),
              std::string::npos)
        << address;
    // Everything after the marker up to the end is compared, so next has to stay the last
    // parameter of the address.
    EXPECT_EQ(address.substr(address.find("&next=") + 6), platform::escapeMultiByte(url)) << "the page only as next";
  }
  // Two cases with two taps each make four requests: a key is fetched anew for each tap and not
  // kept from the one before.
  EXPECT_EQ(server.countFor("one_time_key/get"), 4u);
}

TEST_F(NoticeDialogTest, WithoutAOneTimeKeyTheErrorHookAndTheSimpleDialogComeAndNothingIsRead) {
  ASSERT_TRUE(quietHome());
  Calls calls;
  auto d = open(notice("本文", "https://www.example.com/news/1"), &calls);
  ASSERT_TRUE(d);
  int errors = 0;
  d->setOnError([&errors] { ++errors; });
  server.setReply("one_time_key/get", "<response><header><resultCode>500</resultCode></header><body/></response>");
  // A bare tap, without tapLink's wait for a single modal layer, because the outcome here is an
  // error dialog on top of the notice.
  tapObject(d->linkButton());
  auto error = errorDialog();
  ASSERT_TRUE(error);
  EXPECT_EQ(labels(dialogButtons(error)), (std::vector<std::string>{"ホーム", "アプリを終了する"}));
  EXPECT_EQ(errors, 1);
  // A notice counts as read only once its page is handed over. With no page opened there is no
  // report and the flag stays false.
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(d->isSent());
  EXPECT_TRUE(browser->opened.empty());
}

// Without an https sign-on page the link opens nothing in the clear, and the member is told so.
TEST_F(NoticeDialogTest, ASignOnPageThatIsNotHttpsOpensNothingAndTellsTheMember) {
  lexoria::DeploymentSettings d;
  d.applicationId = "com.example.lexoria-test";
  d.accessMode = 2;
  d.hosts.contents = "contents.example.com";
  d.ssoAppId = "lexoria qv/app";  // no sign-on host: the page's address is not an https one
  // The assignment destroys the fixture's earlier settings object, so it comes before quietHome()
  // brings up a home.
  pref = std::make_unique<lexoria::PreferenceStaff>(d, [] { return std::string("2.104.0"); });
  ASSERT_TRUE(quietHome());
  Calls calls;
  auto dialog = open(notice("本文", "https://www.example.com/news/1"), &calls);
  ASSERT_TRUE(dialog);
  int errors = 0;
  dialog->setOnError([&errors] { ++errors; });
  tapObject(dialog->linkButton());
  auto error = errorDialog();
  ASSERT_TRUE(error);
  EXPECT_EQ(labels(dialogButtons(error)), (std::vector<std::string>{"ホーム", "アプリを終了する"}));
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(dialog->isSent());
  EXPECT_TRUE(browser->opened.empty());
}

TEST_F(NoticeDialogTest, ARefusedOrMissingPictureShowsTheDefaultAndNoPictureAtAllEndsWithItsError) {
  ASSERT_TRUE(quietHome());
  // A missing file, a path climbing out of the folder, a full web address and a leading slash. The
  // last names a picture that the first test shows without the slash, so there the form of the
  // path decides and not the file.
  for (const char* path : {"images/notice/missing.png", "../../etc/passwd", "https://evil.example/x.png",
                           "/images/notice/notice_201604.png"}) {
    auto d = open(notice("", {}, path));
    ASSERT_TRUE(d) << path;
    EXPECT_EQ(d->shownPicture(), NoticeDialog::DEF_IMAGE_NAME) << path;
    tapClose(d);
    ASSERT_TRUE(gone(d));
  }
  std::filesystem::remove(resources / "contents_root" / NoticeDialog::DEF_IMAGE_PATH);
  // The default picture was shown four times above. Without this a cached copy could still stand
  // in for the file just removed.
  ResourceDownloader::clearCaches();
  Calls calls;
  // Started by hand instead of through open(), since the test needs this very object afterwards to
  // see that it goes away with the error.
  auto d = NoticeDialog::create(notice("", {}, "images/notice/missing.png"));
  d->setOnReadNotice([&calls](bool a, bool b) { calls.push_back({a, b}); });
  ModalLayer::waitModalLayerDismissed([d] { d->start(); });
  auto error = errorDialog();
  ASSERT_TRUE(error);
  EXPECT_NE(dialogText(error).find(NoticeDialog::ERROR_CODE_FAILED_DEFAULT_LEVEL_CHANGE_NOTICE), std::string::npos);
  // The closing may still be running or already be over when the error is found, so either state
  // passes.
  EXPECT_TRUE(d->isDismissing() || d->isDismissed());
  EXPECT_TRUE(calls.empty());
}

// A picture notice dropped before its picture (or the default one) arrives takes the busy
// indicator with it and opens nothing.
TEST_F(NoticeDialogTest, ADroppedPictureNoticeLeavesNoBusyIndicator) {
  ASSERT_TRUE(quietHome());
  for (const char* path : {"images/notice/notice_201604.png", "images/notice/missing.png"}) {
    // The only owner is the temporary returned by create(), gone at the end of this statement. An
    // expired pointer then proves that no pending picture load keeps the dialog alive.
    std::weak_ptr<NoticeDialog> weak = NoticeDialog::create(notice("", {}, path));
    EXPECT_TRUE(weak.expired()) << path;
    EXPECT_TRUE(settle()) << path;
    EXPECT_EQ(GlobalErrorHandler::lastDialog(), nullptr) << path;
  }
}

}  // namespace

namespace {
// The ink of a screenshot region: pixels that differ clearly from the region's commonest colour.
struct Ink {
  // A zero size is also what inkOf() returns for a picture it could not load.
  int width = 0, height = 0;
  std::vector<bool> on;
  // Pixels lie row by row: (2, 1) in a width of 10 is entry 12. Nothing is checked here, so
  // callers must stay inside the size.
  bool at(int x, int y) const { return on[static_cast<std::size_t>(y * width + x)]; }
  // The longest horizontal run of ink in any row.
  int longestRow() const {
    int best = 0;
    // The run starts at 0 in each row and falls back to 0 at a gap: ink, ink, gap, ink counts 1,
    // 2, 0, 1 and gives 2.
    for (int y = 0; y < height; ++y)
      for (int x = 0, run = 0; x < width; ++x) best = std::max(best, run = at(x, y) ? run + 1 : 0);
    return best;
  }
  // Mean x of the ink in rows [y0, y1).
  double meanX(int y0, int y1) const {
    double sum = 0, n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < width; ++x)
        if (at(x, y)) sum += x, ++n;
    // Rows without ink give 0 instead of a division by zero.
    return n > 0 ? sum / n : 0;
  }
  std::pair<int, int> rows() const {  // first and one past the last row with ink
    // Starting from the far ends lets min and max close in on the ink. Without ink the pair stays
    // {height, 0}, with the first past the last.
    int first = height, last = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (at(x, y)) first = std::min(first, y), last = std::max(last, y + 1);
    return {first, last};
  }
  std::pair<int, int> columns() const {
    int first = width, last = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (at(x, y)) first = std::min(first, x), last = std::max(last, x + 1);
    return {first, last};
  }
};

// Cuts the region out of the screenshot, takes its commonest colour as background and marks the
// pixels far from it. The region is in stage units, and scale turns them into pixels.
Ink inkOf(const std::string& png, const platform::Rectangle& r, double scale) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return {};
  // One known 32-bit layout lets the pixels be read as whole numbers, whatever format the file
  // had.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  Ink ink;
  const int x0 = static_cast<int>(r.x * scale), y0 = static_cast<int>(r.y * scale);
  // Clamped to the picture, since a region may reach past its right or lower edge and would
  // otherwise be read outside the pixels.
  ink.width = std::min(static_cast<int>(r.width * scale), s->w - x0);
  ink.height = std::min(static_cast<int>(r.height * scale), s->h - y0);
  auto pixel = [&](int x, int y) {
    // The pitch is in bytes and may include padding, so a quarter of it, not the width, is the
    // step from row to row. The mask drops alpha.
    return static_cast<const Uint32*>(s->pixels)[(y0 + y) * (s->pitch / 4) + x0 + x] & 0xFFFFFFu;
  };
  std::map<Uint32, int> counts;
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x) ++counts[pixel(x, y)];
  Uint32 background = 0;
  // Below any count, so the first colour is taken at once. On a tie the smaller colour value
  // stays, as the map runs in rising order.
  int most = -1;
  for (auto [c, n] : counts)
    if (n > most) background = c, most = n;
  auto channelGap = [](Uint32 a, Uint32 b, int shift) { return std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)); };
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x) {
      const Uint32 p = pixel(x, y);
      // The three channel gaps add up to 765 at most, black on white. Grey AF on white gives 3 *
      // 80 = 240 and is not ink, AE gives 243 and is, so faint letter edges drop out.
      ink.on.push_back(channelGap(p, background, 16) + channelGap(p, background, 8) + channelGap(p, background, 0) > 240);
    }
  SDL_FreeSurface(s);
  return ink;
}
// A notice of 20,000 characters lays out whole but holds only its view's pixels, at its top
// and at its end.
TEST_F(NoticeDialogTest, ALongNoticeHoldsItsViewsPixelsOnly) {
  ASSERT_TRUE(quietHome());
  std::string text;
  // The size is in bytes and a kana takes three in UTF-8, so 60,000 bytes are about 20,000
  // characters.
  for (int i = 0; text.size() < 60000; ++i) text += "お知らせの本文が続きます。新しいレッスン " + std::to_string(i) + " が始まります。<br>";
  headless->step();
  const std::size_t before = platform::Texture::liveRootBytes();
  auto d = open(notice(text));
  ASSERT_TRUE(d && d->scrollField());
  EXPECT_GT(d->messageField()->height(), 20000);
  auto& field = *d->scrollField();
  for (double at : {0.0, field.scrollRangeY()}) {
    field.setScrollY(at);
    headless->step();
    // The limit is 16 MB. One bitmap of the whole text, 1372 by 20,000 at four bytes a pixel,
    // would take about 110 MB.
    EXPECT_LT(platform::Texture::liveRootBytes() - before, 16u << 20) << "scrolled to " << at;
    EXPECT_LE(headless->engine().lastDrawCalls(), 40);
  }
}

}  // namespace

// The notice keeps <i> and <u>: the screenshot shows the letters slanted and a line under them.
TEST_F(NoticeDialogTest, ItalicAndUnderlineShowOnTheScreenshot) {
  ASSERT_TRUE(quietHome());
  auto shoot = [&](const std::string& message, const std::string& name) {
    auto d = open(notice(message));
    // The lambda returns a value, which rules out a fatal assertion; an empty Ink goes back
    // instead and the size check below stops the test.
    EXPECT_TRUE(d) << name;
    if (!d) return Ink{};
    headless->step(1);
    const std::string png = ::testing::TempDir() + "/notice-" + name + ".png";
    EXPECT_TRUE(headless->saveScreenshot(png));
    auto bounds = d->messageField()->getBounds(d->messageField()->stage());
    // The close button in the panel's corner reaches into the field's box: its ink is not the text's.
    if (d->closeButton()) {
      const auto close = d->closeButton()->getBounds(d->messageField()->stage());
      bounds.width = std::min(bounds.width, close.x - bounds.x);
    }
    SDL_Surface* probe = IMG_Load(png.c_str());
    // The stage is 2208 wide, so a screenshot of 1104 pixels gives 0.5 and a stage x of 100
    // becomes pixel 50.
    const double scale = probe ? probe->w / 2208.0 : 1;
    if (probe) SDL_FreeSurface(probe);
    Ink ink = inkOf(png, bounds, scale);
    tapClose(d);
    EXPECT_TRUE(gone(d));
    return ink;
  };
  // An H has upright stems and short crossbars with gaps between letters, so plain text has
  // neither a lean nor a long row of ink.
  const std::string letters = "HHHHHHHHHHHH";
  const Ink plain = shoot(letters, "plain");
  const Ink italic = shoot("<i>" + letters + "</i>", "italic");
  const Ink underline = shoot("<u>" + letters + "</u>", "underline");
  ASSERT_GT(plain.width, 0);
  const auto [left, right] = plain.columns();
  const int textWidth = right - left;
  ASSERT_GT(textWidth, 100);
  // Underline: one unbroken row of ink nearly as wide as the word; the plain word has none.
  EXPECT_GT(underline.longestRow(), textWidth * 9 / 10);
  EXPECT_LT(plain.longestRow(), textWidth / 2);
  // Italic: the tops of the letters lean right of their feet; the plain letters stand straight.
  auto lean = [](const Ink& ink) {
    const auto [top, bottom] = ink.rows();
    // Compares the mean x of the top third with that of the bottom third. Stems centred on 200 at
    // both ends give 0; tops at 206 over feet at 200 give 6, a lean to the right.
    const int third = (bottom - top) / 3;
    return ink.meanX(top, top + third) - ink.meanX(bottom - third, bottom);
  };
  EXPECT_NEAR(lean(plain), 0, 1.0);
  EXPECT_GT(lean(italic), 3.0);
}
