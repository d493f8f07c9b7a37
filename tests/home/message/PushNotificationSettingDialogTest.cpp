// The push-notification setting: the record written as the check changes, and the homes' close
// handling with and without a stored token, for a failed send and for other answers.
#include "home/message/MessageFixture.h"

using namespace lexoria;

namespace {

// Opens the setting through the home, so that the home's own close handling runs with it. The
// tests set up the stored record, change the check or close, and then compare three things: the
// record, the posts the server received and the state of the dialog.
class PushNotificationSettingDialogTest : public messagetest::MessageFixture {
protected:
  platform::Value record() { return LessonResults::getPushNotificationInfo(std::string(hometest::kMember)); }
  bool stored() {
    return LessonResults(LessonResults::FCM_PUSH_NOTIFICATION, std::string(hometest::kMember)).existsData();
  }
  std::shared_ptr<PushNotificationSettingDialog> openFromHome() {
    home()->openPushNotificationSettingDialog();
    return next<PushNotificationSettingDialog>(nullptr);
  }
  // Pushes the close button and waits for the dialog to go; the seconds it took on the clock.
  double closeAndWait(const std::shared_ptr<PushNotificationSettingDialog>& d) {
    // Hidden contents are checked straight after the tap, before time moves on. The loop then
    // steps 0.05 seconds at a time and gives up after 400 steps, 20 seconds on the clock.
    tapClose(d);
    EXPECT_FALSE(d->contents()->visible()) << "nothing of the dialog can be tapped while it closes";
    double seconds = 0;
    for (int i = 0; i < 400 && !d->isDismissing() && !d->isDismissed(); ++i) {
      headless->step(0.05);
      seconds += 0.05;
    }
    return seconds;
  }
};

TEST_F(PushNotificationSettingDialogTest, OpeningWritesTheRecordAndEveryChangeWritesItAtOnce) {
  ASSERT_TRUE(quietHome());
  // The record must be absent here, or its presence after opening would prove nothing.
  ASSERT_FALSE(stored());
  auto d = openFromHome();
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->check()->isSelected());
  ASSERT_TRUE(stored()) << "opening creates the record";
  EXPECT_TRUE(record()["token"].isNull() || record()["token"].isUndefined());
  EXPECT_EQ(record()["sendFlg"].toNumber(), 1);

  // The token is stored while the dialog is open. The next tap has to keep it, so the dialog may
  // not write back the empty token it found on opening.
  LessonResults::savePushNotificationInfo(std::string(hometest::kMember), std::string("tok-1"), 1);
  tapObject(d->check());
  headless->step();
  EXPECT_FALSE(d->check()->isSelected());
  EXPECT_EQ(record()["sendFlg"].toNumber(), 0) << "cleared at once";
  EXPECT_EQ(record()["token"].asString(), "tok-1") << "the token stays";
  EXPECT_TRUE(server.requestsFor("push/post").empty()) << "nothing is sent before the close";

  closeAndWait(d);
  auto posts = server.requestsFor("push/post");
  // One post although the record was written on opening and on the change: writing is immediate,
  // sending waits for the close.
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].value("deviceToken").value_or(""), "tok-1");
  EXPECT_EQ(posts[0].value("pushSendFlag").value_or(""), "0");
  ASSERT_TRUE(gone(d));
  EXPECT_EQ(GlobalErrorHandler::lastDialog(), nullptr);

  // Stored 0 stays 0 when the dialog opens again.
  auto again = openFromHome();
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->check()->isSelected());
  EXPECT_EQ(record()["sendFlg"].toNumber(), 0);
}

TEST_F(PushNotificationSettingDialogTest, WithoutATokenNothingIsSentAndTheDialogClosesAfterASecond) {
  ASSERT_TRUE(quietHome());
  // A missing token and an empty one must be treated alike.
  for (const std::optional<std::string>& token : {std::optional<std::string>(), std::optional<std::string>("")}) {
    LessonResults::savePushNotificationInfo(std::string(hometest::kMember), token, 1);
    auto d = openFromHome();
    ASSERT_TRUE(d);
    tapClose(d);
    EXPECT_TRUE(LoadingIndicator::isShowing());
    EXPECT_EQ(ModalLayer::modalCount(), 1) << "the busy indicator comes without its dimming layer";
    // Steps of 0.9 and 0.2 put the checks at 0.9 and 1.1 seconds, on either side of the one-second
    // close.
    headless->step(0.9);
    EXPECT_FALSE(d->isDismissing() || d->isDismissed()) << "still open before the second";
    headless->step(0.2);
    EXPECT_TRUE(d->isDismissing() || d->isDismissed());
    EXPECT_FALSE(LoadingIndicator::isShowing());
    ASSERT_TRUE(gone(d));
  }
  EXPECT_TRUE(server.requestsFor("push/post").empty());
}

TEST_F(PushNotificationSettingDialogTest, OnlyASendThatGetsNoAnswerShowsTheSimpleDialog) {
  ASSERT_TRUE(quietHome());
  LessonResults::savePushNotificationInfo(std::string(hometest::kMember), std::string("tok-2"), 1);
  // A result code inside a reply is still an answer, so no dialog follows. The 503 further down is
  // the status of the HTTP reply itself and counts as a failed send.
  server.scriptResultCode("push/post", 500);
  auto d = openFromHome();
  ASSERT_TRUE(d);
  closeAndWait(d);
  ASSERT_TRUE(gone(d));
  headless->step(0.5);
  EXPECT_EQ(GlobalErrorHandler::lastDialog(), nullptr) << "an answer with any code counts as done";

  server.scriptStatus("push/post", 503);
  auto failing = openFromHome();
  ASSERT_TRUE(failing);
  closeAndWait(failing);
  auto error = errorDialog(2000);
  ASSERT_TRUE(error);
  EXPECT_EQ(labels(dialogButtons(error)), (std::vector<std::string>{"ホーム", "アプリを終了する"}));
  // The setting closes after the failed send too; the error does not keep it open.
  EXPECT_TRUE(failing->isDismissing() || failing->isDismissed());
}

}  // namespace
