// The progress strip of the speaking tasks: its geometry for every count, highlighting, turning
// boxes on, the button row, and numbers outside the strip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/manager/ResourcesSplitSpriteManager.h"
#include "lesson/speakingShared/SpeakingErrorDialog.h"
#include "platform/display/objects/Image.h"
#include "scenes/speakingPart/shared/PronounceQuestionNumber.h"
#include "scenes/speakingPart/shared/ReadAloudQuestionButton.h"
#include "support/engine/HeadlessEngine.h"

using namespace lexoria;

namespace {

// Builds progress strips on a headless stage and checks box positions, ink colours, highlighting
// and tap reports through the strip's accessors. The fixture fills one split-resource group with
// plain pictures, so box sizes follow from known picture sizes, and sends the error dialog's codes
// into a list. A strip is added to the stage, laid out by questionLength, and then driven by
// setBox, setNowQuesntionNumber or taps. The resource group and the dialog opener are shared by
// the whole program, so the fixture puts both back after each test.
constexpr const char* kGroup = "LexoriaPackage.speakingPart::SceneAnnouncement";

class StripTest : public ::testing::Test {
protected:
  // The reset comes first so that no group from an earlier test is reused. The group is then
  // loaded with an empty file list, so that assetManager has a group to hand out before the
  // textures go in.
  void SetUp() override {
    ResourcesSplitSpriteManager::reset();
    ResourcesSplitSpriteManager::loadAssetCore(kGroup, platform::Value::array(), 1, platform::Value());
    auto group = ResourcesSplitSpriteManager::assetManager(kGroup);
    // Dark pictures, on which the strip's own colours read.
    group->addTexture("progress_off", platform::Texture::fromColor(50, 40, 0xFF5A1010));
    group->addTexture("progress_on", platform::Texture::fromColor(50, 40, 0xFF0B3D91));
    // The sample's light pictures, on which they do not.
    group->addTexture("progress_off_light", platform::Texture::fromColor(50, 40, 0xFFF0C0C0));
    group->addTexture("progress_on_light", platform::Texture::fromColor(50, 40, 0xFFFFD441));
    SpeakingErrorDialog::setOpener([this](const std::string& c) { codes.push_back(c); });
  }
  // The opener captures this fixture, so it is replaced before the fixture and its code list go
  // away.
  void TearDown() override {
    SpeakingErrorDialog::setOpener({});
    ResourcesSplitSpriteManager::reset();
  }
  // Lays out n boxes over a width of 294, starting at number 1. The stage keeps the strip after
  // the caller drops its pointer, so strips from repeated calls pile up within a test.
  std::shared_ptr<PronounceQuestionNumber> strip(int n, bool buttons = false, PronounceQuestionNumber::PushCallback cb = {}) {
    auto s = platform::make<PronounceQuestionNumber>();
    engine.stage().addChild(s);
    s->questionLength(n, "progress_off", "progress_on", 294, buttons, 1, std::move(cb));
    return s;
  }
  static std::vector<double> xs(const PronounceQuestionNumber& s) {
    std::vector<double> v;
    for (const auto& b : s.boxes()) v.push_back(b->x());
    return v;
  }

  testsupport::HeadlessEngine engine{2208, 1242};
  std::vector<std::string> codes;
};

}  // namespace

TEST_F(StripTest, BoxesTakeFivePictureWidthsAndGapsShareTheRest) {
  struct Case {
    int n;
    double width;
    std::vector<double> x;
  };
  // The boxes share five picture widths, 5 * 50 = 250, and the gaps share the remaining 44. With
  // five boxes a gap is 44 / 4 = 11, so box 2 starts at 50 + 11 = 61; with two it starts at 125 +
  // 44 = 169. A single box has no gap and takes the full 294.
  const Case cases[] = {{5, 50, {0, 61, 122, 183, 244}},
                        {2, 125, {0, 169}},
                        {10, 25, {0, 25 + 44.0 / 9, 2 * (25 + 44.0 / 9)}},
                        {1, 294, {0}}};
  for (const auto& c : cases) {
    auto s = strip(c.n);
    ASSERT_EQ(s->count(), c.n);
    auto x = xs(*s);
    // A case may list just the leading positions: for ten boxes the ten values are cut to the
    // three given.
    x.resize(c.x.size());
    for (std::size_t i = 0; i < c.x.size(); ++i) EXPECT_NEAR(x[i], c.x[i], 1e-9) << "n " << c.n << " box " << i;
    for (const auto& b : s->boxes()) {
      EXPECT_NEAR(b->width(), c.width, 1e-9) << c.n;
      EXPECT_EQ(b->y(), 4);
      EXPECT_EQ(b->height(), 40) << "the picture's height is kept";
    }
  }
  EXPECT_TRUE(codes.empty());
}

TEST_F(StripTest, NumbersOnLightPicturesTakeTheDarkInk) {
  auto s = platform::make<PronounceQuestionNumber>();
  engine.stage().addChild(s);
  s->questionLength(3, "progress_off_light", "progress_on_light", 294, false, 1);
  EXPECT_EQ(s->currentLabel()->color(), 0x333333u) << "white does not read on yellow";
  EXPECT_EQ(s->labels()[1]->color(), 0x333333u) << "light blue does not read on pale pink";
  // Box 2 now lies on the yellow picture and must keep the dark ink, where the same step on the
  // dark pictures turns the number white.
  s->setNowQuesntionNumber(2);
  EXPECT_EQ(s->labels()[1]->color(), 0x333333u);
}

TEST_F(StripTest, StartBoxUnderTheHighlightAndBoxesTurnedOnStayOn) {
  auto s = strip(3);
  // Box 1 and its number are hidden because the highlight and the current label stand in their
  // place.
  EXPECT_FALSE(s->boxes()[0]->visible());
  EXPECT_FALSE(s->labels()[0]->visible());
  ASSERT_TRUE(s->highlight()->visible());
  EXPECT_EQ(s->highlight()->x(), 0);
  EXPECT_EQ(s->currentLabel()->text(), "1");
  EXPECT_EQ(s->currentLabel()->color(), 0xFFFFFFu);
  EXPECT_EQ(s->labels()[1]->color(), 0x99D4FFu);
  EXPECT_EQ(s->getChildIndex(s->currentLabel().get()), s->numChildren() - 1) << "the current number on top";

  s->setNowQuesntionNumber(2);
  auto on = std::dynamic_pointer_cast<platform::Image>(s->boxes()[1]);
  ASSERT_NE(on, nullptr);
  EXPECT_EQ(s->getChildIndex(on.get()), 0) << "turned-on boxes lie at the bottom";
  // With three boxes each is 250 / 3, about 83.33 wide, and the two gaps are 22 each, so box 2
  // starts at about 105.33.
  EXPECT_NEAR(on->x(), s->highlight()->width() + (294 - 3 * s->highlight()->width()) / 2, 1e-9);
  EXPECT_EQ(s->labels()[1]->color(), 0xFFFFFFu);
  EXPECT_EQ(s->highlight()->x(), 0) << "the highlight stays on box 1";

  // Numbers outside the strip only open the dialog.
  const auto children = s->numChildren();
  // 0 and 4 are the nearest numbers on either side of the range 1 to 3. Two calls for each of them
  // make the four codes expected below.
  for (int k : {0, 4}) {
    s->setBox(k);
    s->setNowQuesntionNumber(k);
  }
  EXPECT_EQ(codes, std::vector<std::string>(4, "QV01E-0008-0001"));
  EXPECT_EQ(s->numChildren(), children);
  EXPECT_EQ(s->highlight()->x(), 0);

  codes.clear();
  auto none = platform::make<PronounceQuestionNumber>();
  none->questionLength(0, "progress_off", "progress_on", 294, false, 1);
  EXPECT_EQ(none->count(), 0);
  EXPECT_EQ(none->numChildren(), 0);
  EXPECT_EQ(codes, std::vector<std::string>{"QV01E-0008-0001"});
}

TEST_F(StripTest, ButtonRowHighlightsTheTappedBoxAndReportsIt) {
  std::vector<int> pushed;
  auto s = strip(3, true, [&](int k) { pushed.push_back(k); });
  s->setPosition(100, 200);
  engine.step();
  // Takes a box number counted from 1 and taps the middle of that box. Box positions are relative
  // to the strip, so the strip's own offset of 100, 200 is added to get stage coordinates.
  auto tapBox = [&](int k) {
    const auto& b = s->boxes()[static_cast<std::size_t>(k - 1)];
    engine.tap(100 + b->x() + b->width() / 2, 200 + b->y() + b->height() / 2);
    engine.step();
  };
  tapBox(3);
  EXPECT_EQ(pushed, std::vector<int>{3});
  EXPECT_FALSE(s->boxes()[2]->visible());
  EXPECT_TRUE(s->boxes()[0]->visible());
  EXPECT_EQ(s->currentLabel()->text(), "3");
  // Box 3 is hidden by now but keeps its position, so this tap lands on the highlight.
  tapBox(3);
  EXPECT_EQ(pushed, std::vector<int>{3}) << "the highlighted box takes no tap";

  // The button alone reports the value it was made with.
  std::vector<int> values;
  auto button = platform::make<ReadAloudQuestionButton>(
      "progress_off", [&](const platform::Value& v) { values.push_back(static_cast<int>(v.toNumber())); },
      platform::Value(3));
  button->setPosition(1000, 800);
  engine.stage().addChild(button);
  engine.step();
  engine.tap(1010, 810);
  engine.step();
  EXPECT_EQ(values, std::vector<int>{3});
}
