// The pull-down list, the circle gauge and the score chart.
#include <gtest/gtest.h>

#include <vector>

#include "control/CircleGauge.h"
#include "control/FakeAssets.h"
#include "control/Pulldown.h"
#include "control/ScoreChart.h"
#include "platform/core/Trace.h"
#include "support/engine/HeadlessEngine.h"

using namespace lexoria;
using namespace platform;

namespace {

// Builds the three widgets on a headless engine with fake pictures and checks them through the
// child objects they expose. The pull-down is the one put on the stage and tapped; its choices
// reach the test through a callback that appends to a local vector, so the order and number of
// reports can be compared. The two dials are plain local objects: a rate goes in through the
// constructor or a setter, and the text, font and sector angles are read back at once, with no
// frame run in between.
class WidgetsTest : public ::testing::Test {
protected:
  // Declared before the assets, so the engine is built first and torn down last.
  testsupport::HeadlessEngine h;
  testsupport::ScopedFakeAssets assets;
};

const std::vector<Pulldown::Choice> kChoices{{"1", "合計"}, {"2", "リスニング"}, {"3", "リーディング"}};

TEST_F(WidgetsTest, ADefaultChoiceIsShownAndReportedBeforeTheConstructorReturns) {
  std::vector<std::string> reported;
  auto p = make<Pulldown>(kChoices, std::optional<std::string>("2"), Texture::fromColor(400, 80, 0xFFEEEEEE),
                          [&](const std::string& id, const std::string& label) { reported.push_back(id + label); },
                          Value{{"pulldownFontSize", 40}});
  // One report, made during make(): the vector was empty before and nothing has touched the button
  // yet.
  EXPECT_EQ(reported, std::vector<std::string>{"2リスニング"});
  EXPECT_EQ(p->button()->text(), "▼リスニング");
  EXPECT_DOUBLE_EQ(p->button()->fontSize(), 40);
  EXPECT_DOUBLE_EQ(p->options()["selectFontSize"].toNumber(), 30);

  reported.clear();
  auto none = make<Pulldown>(kChoices, std::nullopt, Texture::fromColor(400, 80, 0xFFEEEEEE),
                             [&](const std::string& id, const std::string&) { reported.push_back(id); });
  // Without a default the callback stays silent and the label is empty, without even the arrow.
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(none->button()->text(), "");
}

TEST_F(WidgetsTest, ThreeChoicesOpenAListOf400By239WithRowsEvery80) {
  std::vector<std::string> reported;
  auto p = make<Pulldown>(kChoices, std::nullopt, Texture::fromColor(400, 80, 0xFFEEEEEE),
                          [&](const std::string& id, const std::string&) { reported.push_back(id); });
  h.stage().addChild(p);
  ScopedTraceCapture traces;
  h.tap(200, 40);
  ASSERT_TRUE(p->list());
  EXPECT_FALSE(p->button()->isActive());
  EXPECT_DOUBLE_EQ(p->rowWidth(), 400);
  // One less than three rows of 80, 240 - 1.
  EXPECT_DOUBLE_EQ(p->listHeight(), 239);
  ASSERT_EQ(p->rows().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(p->rows()[i]->x(), 2);
    EXPECT_DOUBLE_EQ(p->rows()[i]->y(), 80.0 * static_cast<double>(i));
    // A separator on top of every row after the first.
    EXPECT_EQ(p->rows()[i]->contents()->numChildren(), i == 0 ? 2 : 3) << i;
  }
  EXPECT_TRUE(traces.contains("cnt:3"));

  // Row three starts at 160 inside the list, so a tap at y 200 finds it because the list opens
  // over the button; opened below, from y 80, the same tap would fall in row two.
  h.tap(200, 200);  // the third row
  EXPECT_FALSE(p->list());
  EXPECT_TRUE(p->button()->isActive());
  EXPECT_EQ(p->button()->text(), "▼リーディング");
  EXPECT_EQ(reported, std::vector<std::string>{"3"});
  p->dispose();
}

TEST_F(WidgetsTest, ScoreChartShowsTheRoundedPercentAndItsSector) {
  // A half rounds up: 12.5 becomes 13%, while the sector keeps the exact rate, 0.125 * 360 = 45.
  const std::tuple<double, const char*, double> cases[] = {{0.125, "13%", 45}, {0, "0%", 0}, {1, "100%", 360}};
  for (auto [rate, text, angle] : cases) {
    ScoreChart chart(rate);
    EXPECT_EQ(chart.text()->text(), text) << rate;
    EXPECT_DOUBLE_EQ(chart.sector()->endAngle(), angle) << rate;
  }
}

TEST_F(WidgetsTest, ScoreChartRadiusScalesTheFontButKeepsTheBox) {
  ScoreChart chart(0.5, 372.6);
  // Both radii give the same ratio: 268.95 / 372.6 and 39.7 / 55 are about 0.722.
  EXPECT_NEAR(chart.text()->fontSize(), 268.95, 0.01);
  EXPECT_DOUBLE_EQ(chart.text()->width(), 3.3 * 372.6);
  chart.setProperty("radius", Value(55));  // as a tween writes it
  EXPECT_NEAR(chart.text()->fontSize(), 39.7, 1e-9);
  EXPECT_DOUBLE_EQ(chart.text()->width(), 3.3 * 372.6);
  EXPECT_DOUBLE_EQ(chart.sector()->radius(), 55);
}

TEST_F(WidgetsTest, ScoreChartDockedInAHeaderCornerKeepsItsPercentInsideTheCircle) {
  // Made large for the count and shrunk into the corner: the box stays 3.3 large radii wide, so
  // only the font keeps "100%" off the rim; a shorter percentage keeps the font of its radius.
  const std::tuple<double, bool> cases[] = {{1, true}, {0.5, false}};
  for (auto [rate, shrinks] : cases) {
    ScoreChart chart(rate, 300);
    chart.setRadius(67);
    EXPECT_LE(chart.text()->textBounds().width, ScoreChart::TEXT_WIDTH_PER_RADIUS * 67 + 0.5) << rate;
    // At 100% the text is too wide for radius 67 and loses font size; 50% must not shrink at all.
    if (shrinks) EXPECT_LT(chart.text()->fontSize(), 67 * ScoreChart::FONT_SIZE_PER_RADIUS) << rate;
    else EXPECT_DOUBLE_EQ(chart.text()->fontSize(), 67 * ScoreChart::FONT_SIZE_PER_RADIUS) << rate;
    EXPECT_DOUBLE_EQ(chart.text()->width(), 3.3 * 300) << rate;
  }
}

TEST_F(WidgetsTest, CircleGaugeDrawsItsRateAsARing) {
  CircleGauge gauge(0.5, 164, 110, 0xFF0000);
  EXPECT_DOUBLE_EQ(gauge.sector()->endAngle(), 180);
  EXPECT_DOUBLE_EQ(gauge.sector()->innerRadius(), 110);
  gauge.setRate(1);
  EXPECT_DOUBLE_EQ(gauge.sector()->endAngle(), 360);
  EXPECT_EQ(gauge.color(), 0xFF0000u);
}

}  // namespace
