// The error dialogs on the running application: what they show and where their buttons lead.
#include "config/LessonResults.h"
#include "dialog/ButtonsModalDialog.h"
#include "dialog/ScrollableTextFieldModalDialog.h"
#include "platform/data/Error.h"
#include "shell/SceneLoginStandIn.h"
#include "shell/StartupFixture.h"
#include "support/dialog/DialogText.h"

using namespace lexoria;
using platform::Value;

namespace {

// Each test begins on the login scene of a started application, with APP_TOP registered so that
// "home" has somewhere to go once a mode is stored.
class ErrorDialogs : public shelltest::StartupFixture {
protected:
  void SetUp() override {
    StartupFixture::SetUp();
    shelltest::registerNamedScene(SceneNames::APP_TOP);
    start();
    ASSERT_TRUE(reachLogin());
  }
  // Null when no dialog was shown or the last one is of another type, so callers assert it before
  // use.
  std::shared_ptr<ScrollableTextFieldModalDialog> scrollDialog() {
    return std::dynamic_pointer_cast<ScrollableTextFieldModalDialog>(GlobalErrorHandler::lastDialog());
  }
  // The buttons the error dialogs put on the panel, left to right.
  std::vector<std::shared_ptr<StandardButton>> buttons(ModalDialog& d) {
    std::vector<std::shared_ptr<StandardButton>> out;
    auto panel = d.contents();
    for (int i = 0; i < panel->numChildren(); ++i)
      if (auto b = std::dynamic_pointer_cast<StandardButton>(panel->getChildAt(i))) out.push_back(b);
    return out;
  }
  void tap(const platform::DisplayObject& o) {
    headless->tapCentre(o);
  }
};

}  // namespace

TEST_F(ErrorDialogs, AnUncaughtErrorShowsItsCodeAndHomeFreesBothLocksAndGoesHome) {
  // With mode 1 stored, home is APP_TOP. Without it the button would lead to the login scene,
  // where the test already stands.
  LessonResults::saveUserSelectInfo(std::nullopt, Value::object({{"selectedModeId", 1}}));
  // Taken and not released here. Scene changes need these locks, so the test can reach APP_TOP
  // just when the home button frees them.
  ASSERT_TRUE(StoryBoard::mutexIn()->tryLock());
  ASSERT_TRUE(StoryBoard::mutexOut()->tryLock());
  int line = 0;
  headless->engine().juggler().delayedCall(
      [&line] {
        // The expected code names the line of the throw, which must stay directly below this one;
        // a line put between them makes the test fail.
        line = __LINE__ + 1;
        throw platform::Error("broken in a frame handler");
      },
      0);
  headless->stepFrames(3);
  auto d = scrollDialog();
  ASSERT_TRUE(d) << "the process goes on and shows the dialog";
  std::string text = testsupport::dialogText(d);
  // The code holds this file's name without its extension and the line of the throw, set below the
  // general message.
  EXPECT_EQ(text, std::string(GlobalErrorHandler::GENERAL_ERROR_MESSAGE) + "\n[AE99-ErrorDialogsTest-" +
                      std::to_string(line) + "]");
  EXPECT_EQ(d->headingField()->text(), "アプリケーションエラー");
  auto b = buttons(*d);
  ASSERT_EQ(b.size(), 2u) << "no close button outside debug";
  EXPECT_EQ(b[0]->labelField()->text(), "ホーム");
  EXPECT_EQ(b[1]->labelField()->text(), "アプリを終了する");
  // Gives the dialog thirty frames to come up before it is tapped, as the other tests here do.
  headless->stepFrames(30);
  tap(*b[0]);
  // Both locks were held: only their release lets the home come.
  ASSERT_TRUE(pumpUntil([] { return StoryBoard::getCurrentSceneName() == SceneNames::APP_TOP && stackIdle(); }));
  // The dialog may still be on its way out when the home scene has arrived, so either state will
  // do.
  EXPECT_TRUE(d->isDismissed() || d->isDismissing());
}

TEST_F(ErrorDialogs, ANonErrorThrowGivesUnknownAndOtherCallbacksStillRun) {
  int later = 0;
  // std::runtime_error carries no trace to take a frame from, which is why the dialog shows
  // "unknown" in place of a code.
  platform::RunLoop::main().post(0, [] { throw std::runtime_error("plain"); });
  platform::RunLoop::main().post(0, [&later] { ++later; });
  headless->stepFrames(3);
  auto d = scrollDialog();
  ASSERT_TRUE(d);
  EXPECT_EQ(testsupport::dialogText(d), std::string(GlobalErrorHandler::GENERAL_ERROR_MESSAGE) + "\nunknown");
  // The second callback was posted after the throwing one, so it counts only if the loop survived
  // the throw.
  EXPECT_EQ(later, 1);
}

TEST_F(ErrorDialogs, RetryDialogCutsTheMessageAndKeepsTheCodeWhole) {
  std::string answer;
  // One character over the limit. The code is added after the cut and does not count towards the
  // 1800, so it stays readable however long the message is.
  GlobalErrorHandler::retryErrorDialog(std::string(1801, 'x'), "[AE02-LexoriaPackage.SceneAppTop-300]",
                                       [&](const std::string& a) { answer = a; });
  auto d = scrollDialog();
  ASSERT_TRUE(d);
  EXPECT_EQ(testsupport::dialogText(d), std::string(1800, 'x') + "\n\n[AE02-LexoriaPackage.SceneAppTop-300]");
  auto b = buttons(*d);
  // The retry button comes last, after the two that lead away from the scene.
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[2]->labelField()->text(), "やりなおす");
  headless->stepFrames(30);
  tap(*b[2]);
  // The answer is there as soon as the tap returns, with no frame in between.
  EXPECT_EQ(answer, "SCENECHANGE_RETRY");
  // Left to right in the heading row, right of the title.
  EXPECT_LT(b[0]->x(), b[1]->x());
  EXPECT_GT(b[0]->x(), d->headingField()->x() + 600);
}

TEST_F(ErrorDialogs, SceneChangeDialogAnswersAbortAndGoesHomeOrRetries) {
  std::vector<std::string> answers;
  GlobalErrorHandler::sceneChangeErrorDialog("R201604LRLA03", [&](const std::string& a) { answers.push_back(a); });
  auto d = scrollDialog();
  ASSERT_TRUE(d);
  EXPECT_EQ(testsupport::dialogText(d),
            std::string(GlobalErrorHandler::NO_CONNECTION_MESSAGE) + "\n\n[AE03-R201604LRLA03-0001]");
  headless->stepFrames(30);
  // The first button is home: it tells the caller that the scene change is given up and then
  // leaves by itself.
  tap(*buttons(*d)[0]);
  // Comparing the whole list also shows that the callback ran once.
  EXPECT_EQ(answers, std::vector<std::string>{"SCENECHANGE_ABORT"});
  // No stored mode: "home" is the login scene, entered afresh.
  ASSERT_TRUE(reachLogin());
}

TEST_F(ErrorDialogs, CommonDialogWithoutAnErrorPostsNothingAndOkGoesToLogin) {
  GlobalErrorHandler::commonErrorDialog("QV01E-0013-0001");
  auto d = scrollDialog();
  ASSERT_TRUE(d);
  EXPECT_EQ(testsupport::dialogText(d), "エラーが発生しました。\n\n\nQV01E-0013-0001");
  auto b = buttons(*d);
  // OK is the single way out of this dialog, so it is highlighted and placed in the middle below
  // the text.
  ASSERT_EQ(b.size(), 1u);
  EXPECT_TRUE(b[0]->highLighted());
  EXPECT_DOUBLE_EQ(b[0]->x(), 0);
  EXPECT_DOUBLE_EQ(b[0]->y(), d->scrollField()->frameHeight() / 2);
  headless->stepFrames(30);
  tap(*b[0]);
  // The tap switches the button off, so a second tap can't start another change to the login
  // scene.
  EXPECT_FALSE(b[0]->isActive());
  ASSERT_TRUE(reachLogin());
}

TEST_F(ErrorDialogs, DialogTextsCarryNoSecret) {
  // The cookie has to be set first: the masking can only cover a value that the application knows
  // as its cookie.
  ResourceDownloader::setCookie("SESSIONCOOKIE123");
  GlobalErrorHandler::fatalErrorDialog("failed with cookie SESSIONCOOKIE123 and device " + LessonResults::getApiDeviceId());
  // A fatal error uses the plain button dialog, so scrollDialog() would return null here.
  auto d = std::dynamic_pointer_cast<ButtonsModalDialog>(GlobalErrorHandler::lastDialog());
  ASSERT_TRUE(d);
  const std::string text = testsupport::dialogText(d);
  EXPECT_EQ(text.find("SESSIONCOOKIE123"), std::string::npos) << text;
  EXPECT_EQ(text.find(LessonResults::getApiDeviceId()), std::string::npos) << text;
  // Shows that the message did reach the dialog with the values masked; an empty text would pass
  // the two checks above as well.
  EXPECT_NE(text.find("********"), std::string::npos);
}
