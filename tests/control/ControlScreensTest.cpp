// Screenshots of the common controls with the sample content's pictures (software renderer,
// 2208 x 1242), plus a few pixel probes where the look is the point.
#include <gtest/gtest.h>

#include <memory>

#include "WyPlatform/text/TypeWriter.h"
#include "content/sound/SoundFixture.h"
#include "control/CircleGauge.h"
#include "control/CommonSeekBarControl.h"
#include "control/SampleAtlases.h"
#include "control/ScoreChart.h"
#include "control/ScrollField.h"
#include "control/SeekBarControl.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/text/FontRegistry.h"
#include "support/engine/HeadlessEngine.h"

using namespace lexoria;
using namespace platform;

namespace {

// Each test here builds one picture on the stage, steps the engine once and saves a screenshot,
// then reads back pixels or a label. The fixture registers the fonts once for the suite and gives
// each test its own engine, sample atlases and a backdrop of the full stage size.
class ControlScreensTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { FontRegistry::shared().registerEmbeddedFaces(); }
  void SetUp() override {
    // load() puts each atlas in front of the earlier ones, so a name found in both is taken from
    // common1.
    atlases = testsupport::SampleAtlases::install({"images/common0", "images/common1"});
    h.stage().addChild(make<Quad>(2208, 1242, 0xFFF7C9));
  }
  // The lookup source is global, so it is cleared here to keep these atlases out of the next test.
  void TearDown() override { AssetLookup::setSource(nullptr); }

  void label(const std::string& text, double x, double y, double size = 48, std::uint32_t color = 0x3F3430) {
    auto t = TypeWriter::textField(text, {}, Value{{"size", size}, {"color", color}, {"bold", true}}, 1600, 80);
    t->setPosition(x, y);
    h.stage().addChild(t);
  }

  testsupport::HeadlessEngine h;
  std::shared_ptr<testsupport::SampleAtlases> atlases;
};

TEST_F(ControlScreensTest, ScrollFieldWithKnob) {
  label("スクロールフィールド", 204, 50);
  // The content is 3300 high in a frame of 960, which leaves a scroll range of 2340 and makes the
  // vertical knob appear.
  auto field = ScrollField::create(1700, 960, 1700, 110.0 * 30, 0xffffff, 1);
  field->setPosition(204, 160);
  h.stage().addChild(field);
  for (int i = 0; i < 30; ++i) {
    // Rows stand 110 apart but are 108 high, so a 2 px line stays open between them.
    auto row = make<Quad>(1700, 108, i % 2 ? 0xF4F4F4 : 0xFFFFFF);
    row->setY(110.0 * i);
    field->content()->addChild(row);
    auto text = TypeWriter::textField("レッスン " + std::to_string(i + 1) + "  Listening and Reading", {},
                                      Value{{"size", 46}, {"color", 0x333333}, {"vAlign", "center"}, {"autoSize", "none"}},
                                      1500, 108);
    text->setPosition(60, 110.0 * i);
    field->content()->addChild(text);
  }
  // 660 is six rows of 110, so the seventh row starts exactly at the top of the frame.
  field->setScrollY(660);
  h.step();
  ASSERT_TRUE(field->verticalKnob());
  ASSERT_TRUE(h.saveScreenshot(testsupport::screenshotPath("control_scroll_field")));
  // The knob (yellow) a third of the way down its grey track, right of the frame.
  double knobX = 204 + 1700 + 56 + 16, knobY = 160 + field->verticalKnob()->y() + 100;
  // The x is the frame's right edge, plus the bar's 56 px margin, plus 16 to land inside the bar.
  // The mask drops the top byte and leaves the plain RGB value.
  EXPECT_EQ(h.pixelAt(knobX, knobY) & 0xFFFFFF, 0xFED350u);
  // The scroll has moved the knob down, so 20 px below the top the bare track shows.
  EXPECT_EQ(h.pixelAt(knobX, 160 + 20) & 0xFFFFFF, 0xDCDCDCu);
}

TEST_F(ControlScreensTest, SeekBars) {
  // With openDevice false the mixer runs without a sound device, so the test does not depend on
  // the machine's audio.
  auto mixer = std::make_unique<SoundMixer>(SoundMixer::Options{.openDevice = false});
  mixer->update();
  auto library = std::make_shared<soundtest::FakeLibrary>();
  library->sounds = {{"voice", soundtest::flat(95)}};
  SoundManager::setMixer(mixer.get());
  SoundManager::setLibrary(library);
  SoundManager::init();

  label("解説の音声", 304, 300);
  auto plain = SeekBarControl::create(1600, SoundManager::createSeekableSpeechPlayer("voice"), h.engine().jugglerPtr());
  plain->setPosition(304, 420);
  h.stage().addChild(plain);
  plain->activate();
  plain->seekTo(0.4);

  label("お手本の音声", 304, 620);
  auto common = make<CommonSeekBarControl>(1600, SoundManager::createSeekableSpeechPlayer("voice"), nullptr);
  // The configurable bar with the speaking tasks' result-row pictures.
  atlases->load("images/qv_pela/QV_APP_N227_N235/QV_APP_N227_N235");
  // The names, size and colour are filled in before createUI; the bar's parts are made from them.
  common->seekBarBGTextureName = "sound_indi_base_co";
  common->seekBarPlayedTextureName = "sound_indi_co";
  common->buttonPlayTextureName = "btn_question_play_n227_n230";
  common->buttonStopTextureName = "btn_question_stop_n227_n230";
  common->seekBarCursorTextureName = "sound_indi_grip";
  common->fontSize = 44;
  common->color = 0x3F3430;
  common->createUI();
  common->setPosition(304, 800);
  h.stage().addChild(common);
  common->activate();
  common->seekTo(0.7);
  h.step();
  // 40 percent of the 95 seconds is 38, which leaves 57 on the label.
  EXPECT_EQ(plain->timeLabel()->text(), "00:57");
  ASSERT_TRUE(h.saveScreenshot(testsupport::screenshotPath("control_seek_bars")));
  // The bars go first, while the sound system they play through is still set up.
  plain->removeFromParent(true);
  common->removeFromParent(true);
  SoundManager::resetSpeeches(true);
  // SoundManager was given a plain pointer to a mixer this test owns, so it must let go before the
  // mixer is destroyed at the end of the scope.
  SoundManager::setMixer(nullptr);
  SoundManager::setLibrary(nullptr);
}

TEST_F(ControlScreensTest, ScoreChartAndGauges) {
  label("スコア", 204, 60);
  auto panel = make<Quad>(1000, 900, 0xFFFFFF);
  // A panel of 1000 x 900 at (200, 190) has its centre at (700, 640), the point where the chart is
  // placed.
  panel->setPosition(200, 190);
  h.stage().addChild(panel);
  auto chart = make<ScoreChart>(0.72, 300);
  chart->setPosition(700, 640);
  h.stage().addChild(chart);
  // Gauges over a full grey ring, as the short-term home shows its progress.
  const std::pair<double, std::uint32_t> gauges[] = {{0.25, 0xF39800}, {0.6, 0x8CC63F}, {1, 0x508CCE}};
  double y = 260;
  for (auto [rate, color] : gauges) {
    // The full grey ring is added before the coloured one and so lies under it. Equal sizes make
    // the two cover the same band.
    for (auto& g : {make<CircleGauge>(1, 164, 110, 0xE5E5E5), make<CircleGauge>(rate, 164, 110, color)}) {
      g->setPosition(1600, y);
      h.stage().addChild(g);
    }
    y += 360;
  }
  h.step();
  ASSERT_TRUE(h.saveScreenshot(testsupport::screenshotPath("control_score_chart")));
  // Inside the chart's sector (the first quarter, right of the top) and outside it (left).
  EXPECT_EQ(h.pixelAt(700 + 150, 640 - 200) & 0xFFFFFF, 0xE5EEF8u);
  // Both probes are 250 px from the centre. The right one lies about 37 degrees clockwise from the
  // top, within the 259 degrees that 0.72 of a turn covers; this one lies at about 323 degrees, so
  // the panel's white shows.
  EXPECT_EQ(h.pixelAt(700 - 150, 640 - 200) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
