// The read-aloud construction display, its check-up and the pull-down explanation panel: the
// part picture and its scroll field, the scope toggle, the check-up record, the quit question,
// the panel's open and close, the error codes, and how each looks with the sample art.
#include "ReadAloudDisplayFixture.h"
#include "scenes/speakingPart/readAloud/ReadAloudCommonDisplay.h"
#include "scenes/speakingPart/readAloud/ReadAloudConstructionCheckDisplay.h"
#include "scenes/speakingPart/readAloud/ReadAloudConstructionDisplay.h"

using namespace lexoria;
using platform::Value;

namespace {

using Construction = ReadAloudConstructionDisplay;
using Check = ReadAloudConstructionCheckDisplay;

// Drives the construction display, its check-up variant and the pull-down panel by real taps and
// direct calls, then reads back what is visible, what was stored and what was sent. The fixture
// makes a player over these three parts and registers plain pictures; show() creates a display,
// puts it on the stage and keeps it for disposal. Displays report to their scene through the
// recorder, which fills "sent", while error codes gather in "codes". No scene runs here, so the
// tests themselves make the reset, update and activate calls that a scene would make.
constexpr const char* kParts = R"([
  {"displayNum": 1, "partType": 1, "directiveText": "Look at the parts.", "part": {"imageFile": "%/images/plain.png"}},
  {"displayNum": 1, "partType": 2, "part": {"imageFile": "%/images/plain.png", "scopeImageFile": "%/images/scope.png"}},
  {"displayNum": 2, "partType": 3, "part": {}}])";

Value json(const std::string& text) { return platform::parseJson(text).value; }

// A display without a title field.
class Untitled : public Construction {
public:
  using Construction::Construction;

protected:
  // An empty list leaves the display with no title field to write to, which brings out the second
  // error code.
  Value lessonNameTextAreaList() override { return Value::array(); }
};

class ConstructionTest : public readaloudtest::ReadAloudDisplayTest {
protected:
  void SetUp() override {
    ReadAloudDisplayTest::SetUp();
    addReadAloudPictures();
    // The parts name files such as "%/images/plain.png", yet the pictures are registered by bare
    // name. The heights matter too: 500 fits the 640 frame, while 900 does not and needs the
    // scroll field.
    readAloudPicture("plain", 1800, 500, 0xFF40A060);
    readAloudPicture("scope", 1800, 900, 0xFFC04040);
    makePlayer(kParts);
  }
  // Displays are disposed while the pictures, scheduler and sound set up by the base fixture still
  // exist. The panel may already have been disposed by its own test, so its dispose must bear
  // being called again.
  void TearDown() override {
    for (auto& d : displays) d->dispose();
    if (pull) pull->dispose();
    ReadAloudDisplayTest::TearDown();
  }
  // Creates a display of type T wired to the shared scheduler, recorder and player. A test may
  // call it more than once; the displays then lie on one another, the latest on top.
  template <class T>
  std::shared_ptr<T> show() {
    auto d = Construction::create<T>(scheduler, recorder(), player);
    engine.stage().addChild(d);
    displays.push_back(d);
    return d;
  }
  Value checkUpPart() const { return *player->constructionCheckUpData()[0]; }
  // Checks that the button can be pressed before tapping it, so a dead button fails here and not
  // in a later expectation. Use tapOn directly where the button is meant to ignore the tap.
  void press(const ActivatableButtonPtr& b) {
    ASSERT_TRUE(b && b->visible() && b->isActive());
    tapOn(*b);
  }
  // Asks for exactly one child, so a picture left over from the previous part fails as surely as a
  // missing one. Only the holder's own visible flag is read, not that of its parents.
  static bool shows(const std::shared_ptr<platform::Sprite>& holder) {
    return holder && holder->visible() && holder->parent() && holder->numChildren() == 1;
  }

  std::vector<std::shared_ptr<Construction>> displays;
  std::shared_ptr<ReadAloudCommonDisplay> pull;
};

}  // namespace

TEST_F(ConstructionTest, APictureTallerThanTheFrameIsShownInTheScrollField) {
  auto d = show<Construction>();
  struct Case {
    int height;
    bool scrolls;
  } cases[] = {{640, false}, {641, true}, {300, false}, {1500, true}};
  // 640 is the last height that fits and 641 the first that scrolls. The 300 case follows a
  // scrolling one, so it also proves that the field is hidden again and the holder goes back to
  // the display.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    // The same name is registered again with a new height in each round, so this must come before
    // updateUI looks the picture up.
    readAloudPicture("piece", 1200, c.height);
    d->resetUI();
    d->updateUI(json(R"({"directiveText": "Read it.", "part": {"imageFile": "%/images/piece.jpg"}})"), "Lesson");
    auto field = d->textScrollField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->visible(), c.scrolls);
    auto holder = d->questionImage();
    ASSERT_EQ(holder->numChildren(), 1);
    // The picture keeps its own height, whether it scrolls or not.
    EXPECT_EQ(holder->getChildAt(0)->height(), c.height);
    if (c.scrolls) {
      EXPECT_EQ(holder->parent(), field->content().get());
      EXPECT_DOUBLE_EQ(field->contentsHeight(), c.height);
      EXPECT_DOUBLE_EQ(field->scrollY(), 0);
      // The picture's top centre at the middle of the content's top edge.
      auto b = holder->getBounds(field->content().get());
      EXPECT_DOUBLE_EQ(b.y, 0);
      EXPECT_DOUBLE_EQ(b.x + b.width / 2, field->frameWidth() / 2);
    } else {
      EXPECT_EQ(holder->parent(), d.get());
      auto b = holder->getBounds(d.get());
      EXPECT_DOUBLE_EQ(b.x + b.width / 2, 1104);
      // Centred on y 700, a picture of the full 640 runs from 380 to 1020.
      EXPECT_DOUBLE_EQ(b.y + b.height / 2, 700);
    }
  }
  EXPECT_TRUE(codes.empty());
}

TEST_F(ConstructionTest, TextsPicturesAndTheScopeButton) {
  auto d = show<Construction>();
  d->updateUI(*player->stockLessonQueueData()[0], player->lessonName());
  EXPECT_EQ(d->titleText()->text(), "Read aloud");
  EXPECT_EQ(d->messageText()->text(), "Look at the parts.");
  EXPECT_TRUE(shows(d->questionImage()));

  // A part without directiveText after a reset: a blank line; without a picture: none.
  d->resetUI();
  EXPECT_EQ(d->titleText()->text(), " ");
  d->updateUI(json(R"({"part": {"text": "no picture"}})"), "Read aloud");
  EXPECT_EQ(d->messageText()->text(), " ");
  EXPECT_EQ(d->questionImage()->numChildren(), 0);
  // Here the "part" object itself is absent, not just its picture.
  d->updateUI(json(R"({"directiveText": "Again."})"), "Read aloud");
  EXPECT_EQ(d->questionImage()->numChildren(), 0);
  EXPECT_TRUE(codes.empty()) << "a part without a picture is no error";

  press(d->button("btnScopeOff"));
  EXPECT_EQ(sent, std::vector<std::string>{"callCheckUp"});
  // The display only tells the scene about the press. Its own toggle stays in the off state,
  // unlike the check-up display, which switches by itself.
  EXPECT_TRUE(d->getById("btnScopeTxtOff")->visible());
  EXPECT_FALSE(d->getById("btnScopeTxtOn")->visible());
}

TEST_F(ConstructionTest, MissingPartsAndFieldsShowTheirCodes) {
  auto d = show<Construction>();
  // A null part is reported with its own code, different from the one for a missing title field.
  d->updateUI(Value(), "Read aloud");
  EXPECT_EQ(codes, std::vector<std::string>{"QV01E-0005-0001"});
  codes.clear();
  auto untitled = show<Untitled>();
  untitled->updateUI(*player->stockLessonQueueData()[0], "Read aloud");
  EXPECT_EQ(codes, std::vector<std::string>{"QV01E-0005-0002"});
  // The missing title field stops the update before the picture is placed.
  EXPECT_EQ(untitled->questionImage()->numChildren(), 0) << "the part is not shown";
}

TEST_F(ConstructionTest, TheQuitQuestion) {
  auto d = show<Construction>();
  d->updateUI(*player->stockLessonQueueData()[0], "Read aloud");
  press(d->button("btnClose"));
  ASSERT_TRUE(d->pauseDialog());
  EXPECT_TRUE(d->isDialog());
  // "つづける": the part stays as it was.
  d->pauseDialog()->buttons()[1]->dispatchEventWith("triggered", true);
  EXPECT_FALSE(d->pauseDialog());
  EXPECT_FALSE(d->isDialog());
  EXPECT_TRUE(shows(d->questionImage()));
  EXPECT_EQ(d->messageText()->text(), "Look at the parts.");
  EXPECT_TRUE(sent.empty());
  run(0.5);
  // "終了": "callClose" once.
  press(d->button("btnClose"));
  ASSERT_TRUE(d->pauseDialog());
  d->pauseDialog()->buttons()[0]->dispatchEventWith("triggered", true);
  EXPECT_FALSE(d->isDialog());
  EXPECT_FALSE(d->pauseDialog());
  // Time passes before the list is read, so a second "callClose" arriving late would show up too.
  run(0.5);
  EXPECT_EQ(sent, std::vector<std::string>{"callClose"});
}

TEST_F(ConstructionTest, TheCheckUpTogglesBetweenScopeAndPlain) {
  auto d = show<Check>();
  struct Case {
    const char* name;
    const char* part;
    bool plain, scope;
  } cases[] = {
      {"both", R"({"imageFile": "%/images/plain.png", "scopeImageFile": "%/images/scope.png"})", true, true},
      {"no plain picture", R"({"scopeImageFile": "%/images/scope.png"})", false, true},
      {"no scope picture", R"({"imageFile": "%/images/plain.png"})", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    d->resetUI();
    d->updateUI(json(std::string(R"({"part": )") + c.part + "}"), "Read aloud");
    // Opens in the scope state.
    EXPECT_TRUE(d->isScopeShown());
    // The scope state does not depend on there being a scope picture: without one the state is
    // still on and the holder is simply not showing anything.
    EXPECT_EQ(shows(d->questionScopeImage()), c.scope);
    EXPECT_FALSE(d->questionImage()->visible());
    EXPECT_EQ(d->textScrollField()->visible(), c.scope) << "the scope picture is taller than the frame";
    EXPECT_TRUE(d->getById("btnScopeTxtOn")->visible());
    EXPECT_FALSE(d->button("btnScopeOff")->visible());
    // Each state has its own button: btnScopeDown is there while the scope is shown and leads to
    // the plain picture, and btnScopeOff leads back.
    press(d->button("btnScopeDown"));
    EXPECT_FALSE(d->isScopeShown());
    EXPECT_EQ(shows(d->questionImage()), c.plain);
    EXPECT_FALSE(d->questionScopeImage()->visible());
    // The plain picture is 500 high, so it needs no scroll field, and the field used for the scope
    // picture must be gone.
    EXPECT_FALSE(d->textScrollField()->visible());
    EXPECT_TRUE(d->getById("btnScopeTxtOff")->visible());
    EXPECT_FALSE(d->button("btnScopeDown")->visible());
    press(d->button("btnScopeOff"));
    EXPECT_TRUE(d->isScopeShown());
    EXPECT_EQ(shows(d->questionScopeImage()), c.scope);
  }
  EXPECT_TRUE(sent.empty()) << "the toggle stays within the display";
}

TEST_F(ConstructionTest, CheckUpOkStoresOneRecordAndBackMarksARetryUntilTheReset) {
  auto d = show<Check>();
  d->updateUI(checkUpPart(), "Read aloud");
  auto ok = d->button("btnOk");
  auto back = d->button("btnBack");
  speakingtest::TapCount taps;
  press(ok);
  // These two taps use tapOn because OK has already switched both buttons off; press would fail on
  // its active check.
  tapOn(*ok);
  tapOn(*back);
  EXPECT_EQ(sent, std::vector<std::string>{"nextLesson"}) << "OK and back wait for the scene";
  EXPECT_EQ(taps.count, 1) << "only the one OK that went through taps";
  ASSERT_EQ(player->readAloudResultModelList().size(), 1u);
  auto record = player->readAloudResultModelList()[0];
  EXPECT_EQ(record->partNo(), 1);
  // Number and type are those of the first entry in kParts, displayNum 1 and partType 1, not the
  // type 2 of the scope entry that shares its number.
  EXPECT_EQ(record->partType(), 1);
  ASSERT_TRUE(record->constructionCheckModel());
  EXPECT_FALSE(record->constructionCheckModel()->retryFlg());

  // Back, then the check-up again as the scene opens it (reset, show, activate), then OK.
  sent.clear();
  // Both buttons stay off after OK until someone turns them on again; here the test does it in the
  // scene's place.
  d->activeButtons(true);
  press(back);
  EXPECT_TRUE(d->retryFlg());
  EXPECT_EQ(sent, std::vector<std::string>{"callConstruction"});
  EXPECT_EQ(taps.count, 2) << "back taps once";
  // The reset clears the retry flag set by back, which is why the second record below says false
  // although back was pressed before it.
  d->resetUI();
  d->updateUI(checkUpPart(), "Read aloud");
  d->activeButtons(true);
  press(ok);
  ASSERT_EQ(player->readAloudResultModelList().size(), 2u);
  EXPECT_FALSE(player->readAloudResultModelList()[1]->constructionCheckModel()->retryFlg());

  // Quitting after back without a reset keeps the flag.
  d->activeButtons(true);
  press(back);
  // Stores a record without OK being pressed. No reset has come between back and this call, so the
  // third record carries the retry flag.
  d->lastAddModel();
  EXPECT_TRUE(player->readAloudResultModelList()[2]->constructionCheckModel()->retryFlg());
}

TEST_F(ConstructionTest, ThePullDownOpensAndCloses) {
  pull = ReadAloudCommonDisplay::create(scheduler, recorder());
  engine.stage().addChild(pull);
  readAloudPicture("step1", 1200, 500);
  readAloudPicture("step2", 1000, 400);
  // The panel takes a bare texture name as well as a content path, and a second call replaces the
  // first picture instead of adding to it.
  pull->updateImage("step1");
  pull->updateImage("%/images/step2.png");
  ASSERT_EQ(pull->pictureHolder()->numChildren(), 1);
  EXPECT_EQ(pull->pictureHolder()->getChildAt(0)->width(), 1000) << "only the second picture";
  EXPECT_FALSE(pull->isActive());
  EXPECT_FALSE(pull->veil()->visible());

  // The resting position is read before opening, as the button travels with the panel: it must
  // move down by 640 and later return to exactly this value.
  const double checkY = pull->btnCheck()->y();
  tapOn(*pull->btnCheck());
  EXPECT_TRUE(pull->isActive());
  EXPECT_TRUE(pull->veil()->visible());
  EXPECT_TRUE(pull->imageArea()->visible());
  EXPECT_DOUBLE_EQ(pull->imageArea()->y(), 0);
  EXPECT_DOUBLE_EQ(pull->btnCheck()->y(), checkY + 640);
  EXPECT_DOUBLE_EQ(pull->buttonArea()->y(), 640);
  auto b = pull->pictureHolder()->getBounds(pull.get());
  EXPECT_DOUBLE_EQ(b.x + b.width / 2, 356 + 750);
  // 320 is half of the 640 that the panel slides down, so the picture is centred in its height.
  EXPECT_DOUBLE_EQ(b.y + b.height / 2, 320);
  // While open the veil takes the touches meant for what lies beneath.
  EXPECT_EQ(engine.stage().hitTest({100, 1100}, true), pull->veil().get());

  tapOn(*pull->btnCheck());
  EXPECT_FALSE(pull->isActive());
  EXPECT_FALSE(pull->veil()->visible());
  EXPECT_DOUBLE_EQ(pull->btnCheck()->y(), checkY);
  EXPECT_DOUBLE_EQ(pull->buttonArea()->y(), 0);
  EXPECT_EQ(sent, (std::vector<std::string>{"CommonDisplay_open", "CommonDisplay_close"}));
  // Disposing twice must do no harm, and TearDown disposes this panel once more.
  pull->dispose();
  pull->dispose();
  EXPECT_EQ(pull->parent(), nullptr);
}

// Each display with the sample read-aloud art and the sample lesson's parts.
TEST_F(ConstructionTest, Screenshots) {
  const std::string images = std::string(kSampleLesson) + "images/";
  // Loading the sample art unloads the group first, so the plain coloured pictures from SetUp no
  // longer serve here. The test stops if the files do not load, since the screenshots would mean
  // nothing.
  ASSERT_TRUE(loadSampleArt({images + "construction.png", images + "check_plain.png", images + "check_scope.png",
                             images + "step_construction.png"}));
  const std::string title = "音読にチャレンジ";

  auto construction = show<Construction>();
  construction->updateUI(samplePart(1), title);
  EXPECT_TRUE(shows(construction->questionImage()));
  EXPECT_TRUE(screenshot("read_aloud_construction_display"));
  // Hidden so that it does not show behind the check-up display in the next screenshot.
  construction->setVisible(false);

  auto check = show<Check>();
  check->updateUI(samplePart(2), title);
  EXPECT_TRUE(check->isScopeShown());
  EXPECT_TRUE(shows(check->questionScopeImage()));
  EXPECT_TRUE(screenshot("read_aloud_check_up_display_scope"));

  pull = ReadAloudCommonDisplay::create(scheduler, recorder());
  engine.stage().addChild(pull);
  pull->updateImage(samplePart(1)["stepExplanationImageFile"].asString());
  // Opens the panel by calling the button's handler directly. The check-up display is still
  // visible beneath it in this screenshot.
  pull->onPushBtnCheck();
  ASSERT_EQ(pull->pictureHolder()->numChildren(), 1);
  EXPECT_TRUE(screenshot("read_aloud_pull_down_open"));
  EXPECT_TRUE(codes.empty());
}
