// The start popup of a timed question and the question area: the time lines, the picture views,
// and the question sound pair.
#include <cmath>
#include <filesystem>

#include "SpeakingScreenFixture.h"
#include "platform/data/Json.h"
#include "scenes/speakingPart/shared/DisplayQuestionArea.h"
#include "scenes/speakingPart/shared/LessonStartPopup.h"

using namespace lexoria;
using platform::Value;

namespace {

// Registers just the three pictures the popup needs here. The panel and button sizes matter,
// because the touch test taps at fixed stage positions.
class PopupTest : public speakingtest::SpeakingScreenTest {
protected:
  void SetUp() override {
    SpeakingScreenTest::SetUp();
    picture("base_n514", 1000, 700);
    picture("btn_end_hatsuon_lesson", 300, 100);
    picture("btn_start_hatsuon_lesson", 300, 100);
  }
};

class AreaTest : public speakingtest::SpeakingScreenTest {
protected:
  void SetUp() override {
    SpeakingScreenTest::SetUp();
    for (const char* b : {"btn_zoom", "btn_zoom_close", "btn_question_play_n227_n230", "btn_question_stop_n227_n230"})
      picture(b, 80, 80);
    // The two callbacks write to one log, so a test can check their order as well as their number.
    area = platform::make<DisplayQuestionArea>(
        1880, 480, engine.engine().jugglerPtr(), [this] { log.push_back("push"); }, [this] { log.push_back("complete"); });
    // Centres the area across the 2208-point stage, since 164 + 1880 + 164 = 2208.
    area->setPosition(164, 380);
    engine.stage().addChild(area);
  }
  static Value part(const std::string& json) { return platform::parseJson(json).value; }
  // The picture's bounds in the area's frame (scroll position included).
  platform::Rectangle pictureBounds() const { return area->questionImage()->getBounds(area.get()); }

  std::shared_ptr<DisplayQuestionArea> area;
  std::vector<std::string> log;
};

}  // namespace

TEST_F(PopupTest, TimeLinesOnlyForWholeNumbersAboveZero) {
  struct Case {
    const char* pre;
    const char* limit;
    bool preLine, limitLine;
    double instructionY;
  };
  // Zero, a negative number, letters and an empty string each drop their own line without touching
  // the other one. The instruction band's middle is at 570 when at least one line shows and moves
  // up to 450 when none does.
  const Case cases[] = {{"30", "45", true, true, 570}, {"20", "", true, false, 570}, {"0", "", false, false, 450},
                        {"", "12", false, true, 570},  {"abc", "-5", false, false, 450}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pre) + "/" + c.limit);
    auto popup = platform::make<LessonStartPopup>(c.pre, c.limit);
    EXPECT_EQ(popup->preTimeText() != nullptr, c.preLine);
    EXPECT_EQ(popup->limitTimeText() != nullptr, c.limitLine);
    // The upper band exists as long as either line does, so one valid time is enough to create it.
    EXPECT_EQ(popup->firstTextBg() != nullptr, c.preLine || c.limitLine);
    EXPECT_NEAR(popup->nextTextBg()->y() + popup->nextTextBg()->height() / 2, c.instructionY, 1e-9);
    if (c.preLine) {
      EXPECT_EQ(popup->preTimeText()->text(), std::string("準備時間は") + c.pre + "秒");
    }
    if (c.limitLine) {
      EXPECT_EQ(popup->limitTimeText()->text(), std::string("制限時間は") + c.limit + "秒です。");
    }
    // Only the "30" and "45" case gets here. The upper text ends at 347 and the lower one starts
    // at 348, so the pair meets around the band's middle with one point between them.
    if (c.preLine && c.limitLine) {
      // The lines' texts, not their boxes (a box is the room the text may shrink in).
      const auto& p = *popup->preTimeText();
      const auto& l = *popup->limitTimeText();
      EXPECT_NEAR(p.y() + p.textBounds().y + p.textBounds().height, 347, 1e-6)
          << "the preparation line sits above the band's middle";
      EXPECT_NEAR(l.y() + l.textBounds().y, 348, 1e-6);
    }
    popup->dispose();
  }
}

TEST_F(PopupTest, ButtonsCallTheOwnerAndTheShadeTakesOtherTouches) {
  std::vector<std::string> calls;
  auto popup = platform::make<LessonStartPopup>("10", "20", [&] { calls.push_back("start"); },
                                                 [&] { calls.push_back("cancel"); });
  bool beneath = false;
  // A stage-sized quad is added before the popup, so it lies under it and would report any touch
  // that the popup let through.
  auto under = platform::make<platform::Quad>(2208, 1242, 0xFFFFFF);
  under->addEventListener("touch", [&](platform::Event&) { beneath = true; });
  engine.stage().addChild(under);
  engine.stage().addChild(popup);
  engine.step();
  // Taps the start button right of centre, then the cancel button left of it, then a corner of the
  // stage where only the shade can take the touch.
  engine.tap(1370, 797);
  engine.tap(836, 797);
  engine.tap(100, 100);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "cancel"}));
  EXPECT_FALSE(beneath);
  // Pressing start and cancel only runs the callbacks. The popup stays on the stage until it is
  // disposed, so an owner that forgets this leaves the shade blocking the screen.
  EXPECT_EQ(popup->parent(), &engine.stage()) << "removal is the owner's";
  popup->dispose();
  EXPECT_EQ(popup->parent(), nullptr);
}

TEST_F(AreaTest, PicturesFitOrZoomByTheirSize) {
  struct Case {
    int w, h;
    bool zoom;
    double scale;
  };
  // The area is 1880 by 480, and the smaller of the two ratios decides the scale: 940x960 gives
  // 480/960 = 0.5 and 3760x480 gives 1880/3760 = 0.5. A picture that fits exactly counts as
  // fitting, and a small one is not enlarged.
  const Case cases[] = {{1880, 480, false, 1}, {300, 200, false, 1}, {940, 960, true, 0.5}, {3760, 480, true, 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    picture("q", c.w, c.h);
    area->updateUI(part(R"({"imageFile": "%/images/q.png"})"));
    EXPECT_EQ(area->btnZoom()->visible(), c.zoom);
    EXPECT_EQ(area->imageScrollField()->visible(), c.zoom);
    EXPECT_FALSE(area->btnZoomClose()->visible());
    auto b = pictureBounds();
    EXPECT_NEAR(b.width, c.w * c.scale, 1e-6);
    EXPECT_NEAR(b.x + b.width / 2, 940, 1e-6) << "centred";
    EXPECT_NEAR(b.y + b.height / 2, 240, 1e-6);
  }

  // Twice the area's height: the natural view from the picture's top with a vertical scroll bar.
  picture("q", 940, 960);
  // The picture was registered again under the same name, so the update is needed to show the new
  // one. A bare file name finds it just as the path with a prefix does.
  area->updateUI(part(R"({"imageFile": "q.png"})"));
  tapOn(*area->btnZoom());
  EXPECT_TRUE(area->btnZoomClose()->visible());
  EXPECT_FALSE(area->btnZoom()->visible());
  auto b = pictureBounds();
  EXPECT_NEAR(b.height, 960, 1e-6);
  // The fitted view is centred, but the natural view starts at the picture's top edge, so 480 of
  // the 960 points lie below the visible part until it is scrolled.
  EXPECT_NEAR(b.y, 0, 1e-6);
  EXPECT_NEAR(b.x + b.width / 2, 940, 1e-6);
  EXPECT_EQ(area->imageScrollField()->contentsHeight(), 960);
  ASSERT_NE(area->imageScrollField()->verticalKnob(), nullptr);
  EXPECT_EQ(area->imageScrollField()->verticalKnob()->alpha(), 1);
  tapOn(*area->btnZoomClose());
  // Closing the zoom brings back the fitted scale of 0.5, so 960 becomes 480 again.
  EXPECT_NEAR(pictureBounds().height, 480, 1e-6);

  // Wider than the area: no scroll bar in either view.
  picture("q", 3760, 480);
  area->updateUI(part(R"({"imageFile": "q.png"})"));
  // Calls the view directly, without the zoom button. The horizontal knob still exists in this
  // view, so its alpha has to be checked as well as its presence.
  area->naturalSizeView();
  EXPECT_EQ(area->imageScrollField()->knobAlpha(), 0);
  ASSERT_NE(area->imageScrollField()->horizontalKnob(), nullptr);
  EXPECT_EQ(area->imageScrollField()->horizontalKnob()->alpha(), 0);

  // Text wins over a picture and a sound of the same part.
  area->updateUI(part(R"({"text": "What do you do on Sundays?", "imageFile": "q.png", "soundFile": "%/sounds/s.mp3"})"));
  EXPECT_EQ(area->questionTextField()->text(), "What do you do on Sundays?");
  EXPECT_EQ(area->questionImage()->numChildren(), 0);
  EXPECT_FALSE(area->_btnQuestionPlay->visible());
  EXPECT_TRUE(area->soundFileURL().empty());
}

TEST_F(AreaTest, TheQuestionSoundCompletesOnceForAStopOrAnEnd) {
  sound("s", 2);
  area->updateUI(part(R"({"soundFile": "%/sounds/s.mp3"})"));
  ASSERT_TRUE(area->_btnQuestionPlay->visible());
  EXPECT_FALSE(area->_btnQuestionPlay->isActive()) << "the owner activates it";
  // Updating the area shows the play button but leaves it inactive, so the test activates it as an
  // owner would. A tap before that would not start the sound.
  area->_btnQuestionPlay->activate();
  tapOn(*area->_btnQuestionPlay);
  EXPECT_EQ(log, std::vector<std::string>{"push"});
  EXPECT_TRUE(area->_btnQuestionPlayStop->visible());
  tapOn(*area->_btnQuestionPlayStop);
  EXPECT_EQ(log, (std::vector<std::string>{"push", "complete"}));
  EXPECT_TRUE(area->_btnQuestionPlay->visible());

  log.clear();
  // The play button is still active after a stop, so it can be tapped again without another
  // activation. This time the 2-second sound runs out within the 2.5 seconds.
  tapOn(*area->_btnQuestionPlay);
  run(2.5);
  EXPECT_EQ(log, (std::vector<std::string>{"push", "complete"})) << "played to its end";

  // A sound that is not loaded completes at once instead of holding the stop button.
  log.clear();
  area->updateUI(part(R"({"soundFile": "%/sounds/missing.mp3"})"));
  area->_btnQuestionPlay->activate();
  // Both callbacks come within the one tap. An owner waiting for the completion would otherwise
  // hang on a sound that has no end to report.
  tapOn(*area->_btnQuestionPlay);
  EXPECT_EQ(log, (std::vector<std::string>{"push", "complete"}));
  EXPECT_TRUE(area->_btnQuestionPlay->visible());

  // With true the button is both hidden and deactivated, so nothing remains that could start the
  // sound.
  area->soundStopState(true);
  EXPECT_FALSE(area->_btnQuestionPlay->visible());
  EXPECT_FALSE(area->_btnQuestionPlay->isActive());
}

// For the screens tour: the popup over the question area with the speaking tasks' own pictures.
TEST_F(PopupTest, Screenshot) {
  const std::string root = std::string(LEXORIA_SOURCE_DIR) + "/resources/Lexoria-QV-resources/contents_root/";
  bool loaded = false;
  // Drops the group made by SetUp together with its plain pictures, so the names resolve to the
  // real atlases loaded next.
  ResourcesSplitSpriteManager::reset();
  ResourcesSplitSpriteManager::loadAssetCore(
      speakingtest::kGroup,
      Value::array({Value(root + "images/qv_pela/QV_APP_N227_N235/QV_APP_N227_N235.xml"),
                    Value(root + "images/qv_pela/QV_APP_N227_N235/QV_APP_N227_N235.atf")}),
      1, Value(), [&] { loaded = true; });
  // Gives the load up to 2000 steps of a millisecond. The assertion after it stops the test early
  // when the atlases are not there, before any image is asked for.
  for (int i = 0; i < 2000 && !loaded; ++i) engine.step(0.001);
  ASSERT_TRUE(loaded);
  auto bg = ResourcesSplitSpriteManager::getImage("bg-1_n228_n231_n232_n229_n233_n235");
  bg->setWidth(2208);
  bg->setHeight(1242);
  engine.stage().addChild(bg);
  auto area = platform::make<DisplayQuestionArea>(1880, 480, engine.engine().jugglerPtr());
  area->setPosition(164, 380);
  engine.stage().addChild(area);
  area->updateUI(platform::parseJson(R"({"text": "Tell your class about the school trip."})").value);
  // Added last so that it covers the background and the question area, as it would in a lesson.
  engine.stage().addChild(platform::make<LessonStartPopup>("10", "30"));
  engine.stepFrames(5);
  const auto out = std::filesystem::path(LEXORIA_SOURCE_DIR) / "build" / "screens";
  std::filesystem::create_directories(out);
  EXPECT_TRUE(engine.saveScreenshot((out / "60_01_start_popup.png").string()));
}
