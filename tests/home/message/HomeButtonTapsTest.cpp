// The home's notice and learning-record buttons play the tap sound themselves: once a press,
// whether the message screens answer it or are not installed.
#include "WyPlatform/stage/TapCount.h"
#include "home/message/MessageFixture.h"

using namespace lexoria;

namespace {

class HomeButtonTaps : public messagetest::MessageFixture {
protected:
  // The taps that one press of the button `id` plays.
  int tapsOf(const char* id) {
    testsupport::TapCount taps;
    auto b = home()->byId(id);
    EXPECT_TRUE(b) << id;
    if (b) tapObject(b);
    headless->step();
    return taps.count;
  }
};

TEST_F(HomeButtonTaps, NoticeAndRecordButtonsSoundOncePerPress) {
  ASSERT_TRUE(quietHome());
  const HomeMessageHooks screens = HomeMessageHooks::installed();
  HomeMessageHooks::installed().openNoticeList = nullptr;
  HomeMessageHooks::installed().openLearningRecord = nullptr;
  EXPECT_EQ(tapsOf("icon_notice"), 1) << "without the notice list";
  EXPECT_EQ(tapsOf("record_btn"), 1) << "without the learning record";

  HomeMessageHooks::installed() = screens;
  noticeListWith({});
  const auto before = NoticeInfoListDialog::lastMade();
  EXPECT_EQ(tapsOf("icon_notice"), 1);
  auto list = next(before);
  ASSERT_TRUE(list);
  tapObject(list->noticeInfoCloseBtn());
  ASSERT_TRUE(settle());
  EXPECT_EQ(tapsOf("record_btn"), 1);
}

}  // namespace
