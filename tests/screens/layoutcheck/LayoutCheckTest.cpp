// Each rule of the layout check on a small made-up screen: one that breaks it and one that keeps
// it (often the intended case the rule allows: a scroll field, a dimmer, large text).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control/ScoreChart.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/objects/Polygon.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"
#include "support/engine/HeadlessEngine.h"
#include "support/layout/LayoutCheck.h"

using namespace platform;
using testsupport::HeadlessEngine;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
// Dark enough on kWhite to pass the contrast rule at full alpha, so cases about other rules can
// use it without a second finding.
constexpr std::uint32_t kInk = 0x222222;

// The handler is empty because nothing is ever touched here: the cases need only an object that
// listens for touches.
void listen(DisplayObject& o) {
  o.addEventListener(TouchEvent::TOUCH, [](Event&) {});
}

// A plain listening rectangle. With the default width, x 2100 puts the right edge at 2300, past
// the edge of the stage.
DisplayObjectPtr button(double x, double y, double w = 200, double h = 100) {
  auto q = make<Quad>(w, h, 0x3366CC);
  q->setPosition(x, y);
  listen(*q);
  return q;
}

// The box keeps the given size and the text its font size unless a case turns on scaling, so a
// text too long for its box really overflows.
TextFieldPtr text(double x, double y, double w, double h, const std::string& s, double size = 40,
                  std::uint32_t color = kInk) {
  auto t = make<TextField>(w, h, s, FontRegistry::kJapanese, size, color);
  t->setPosition(x, y);
  return t;
}

// A white screen.
void paper(Stage& s) { s.addChild(make<Quad>(HeadlessEngine::kStageWidth, HeadlessEngine::kStageHeight, kWhite)); }

// A clipped frame around a long text; with `scrolls` the content plane follows a finger.
void framedText(Stage& s, bool scrolls) {
  paper(s);
  auto frame = make<Sprite>();
  frame->setPosition(100, 100);
  // The frame is 200 high. Six lines at size 40 need at least 240, so the text is cut with and
  // without scrolling.
  frame->setClipRect(Rectangle{0, 0, 600, 200});
  auto plane = make<Sprite>();
  // The listener sits on the moving plane and not on the frame; this is the only difference
  // between the two cases.
  if (scrolls) listen(*plane);
  auto t = text(0, 0, 600, 10, "One line\nTwo lines\nThree lines\nFour lines\nFive lines\nSix lines");
  // Lets the field grow from its height of 10 to that of its lines, so it is the frame and not the
  // field's own box that cuts the text.
  t->setAutoSize(TextFieldAutoSize::VERTICAL);
  plane->addChild(t);
  frame->addChild(plane);
  s.addChild(frame);
}

// The score chip docked in a result board's header corner: made large for the count, then shrunk
// to a disc with a rim around it, the percentage on top.
constexpr double kChartRadius = 300, kChipRadius = 67;

// A full disc of radius 67 with a ring on it that begins at 67 * 0.94, about 63, leaving a rim 4
// wide.
void chipDisc(Sprite& chip) {
  chip.addChild(make<PolygonSector>(lexoria::ScoreChart::SIDES, kChipRadius, 0, 0, 360, 0xE5EEF8));
  chip.addChild(make<PolygonSector>(lexoria::ScoreChart::SIDES, kChipRadius, kChipRadius * 0.94, 0, 360, 0xB9D0EC));
}

void scoreChip(Stage& s, bool mended) {
  paper(s);
  std::shared_ptr<Sprite> chip;
  if (mended) {
    // Made at radius 300 and then shrunk to 67, the same path as in a result board, so the case
    // covers how the chart refits its label in setRadius().
    auto chart = make<lexoria::ScoreChart>(1, kChartRadius);
    chart->setRadius(kChipRadius);
    // Index 1 places the rim above the chart's first child and below the others, so it cannot
    // cover what is drawn after it.
    chart->addChildAt(make<PolygonSector>(lexoria::ScoreChart::SIDES, kChipRadius, kChipRadius * 0.94, 0, 360, 0xB9D0EC), 1);
    chip = chart;
  } else {
    // As the chip was drawn: the font followed the radius inside the box made for the large
    // chart, so "100%" fitted that box and ran over the rim.
    chip = make<Sprite>();
    chipDisc(*chip);
    // The box is 300 * 3.3 = 990 wide and the disc only 134. At a font size of 67 * 39.7 / 55,
    // about 48, the text already fits the box, so auto scaling has nothing to shrink.
    auto t = text(0, 0, kChartRadius * 3.3, kChartRadius * 0.9, "100%", kChipRadius * 39.7 / 55, 0x4A86C8);
    t->setAutoScale(true);
    t->setHAlign("center");
    t->setVAlign("center");
    // Half the box in each direction, which puts the middle of the text on the disc's centre.
    t->setPivot(kChartRadius * 3.3 / 2, kChartRadius * 0.9 / 2);
    chip->addChild(t);
  }
  // With a radius of 67 this leaves 8 units to the stage's left and top edges, so the stage does
  // not cut the disc.
  chip->setPosition(75, 75);
  s.addChild(chip);
}

// A role play's dialogue lines under the black veil of its intertitle (which takes every touch),
// the intertitle centred over them; `plate` puts an opaque band under the intertitle.
void intertitle(Stage& s, bool plate) {
  paper(s);
  const char* lines[] = {"What are you going to do this winter vacation?", "I'm going to visit my grandmother.",
                         "That sounds nice. Where does she live?"};
  // The line boxes begin at 250, 488 and 726. The second reaches from 488 to 726 and so encloses
  // the title's box, 521 to 721.
  for (int i = 0; i < 3; ++i) s.addChild(text(150, 250.0 + 238 * i, 1440, 238, lines[i], 50));
  auto veil = make<Quad>(HeadlessEngine::kStageWidth, HeadlessEngine::kStageHeight, 0x000000);
  // At 0.65 about a third of the lines' brightness difference still comes through, which is what
  // the rule looks for behind the title.
  veil->setAlpha(0.65);
  listen(*veil);
  s.addChild(veil);
  if (plate) {
    // Opaque, with the title's top and height, and added between veil and title: it hides the
    // lines there without covering the title.
    auto band = make<Quad>(HeadlessEngine::kStageWidth, 200, 0x2A2522);
    band->setPosition(0, 621 - 100);
    s.addChild(band);
  }
  auto title = text(0, 621 - 100, HeadlessEngine::kStageWidth, 200, "会話を聞きましょう。", 86, kWhite);
  title->setHAlign("center");
  title->setVAlign("center");
  s.addChild(title);
}

// A label on a plate of its own (a door card, a chip): `width` is the label's box.
void labelOnPlate(Stage& s, double width) {
  // The plate spans 100 to 500. A label box of 900 starts at 110 and ends at 1010, far past it;
  // one of 380 ends at 490, inside.
  paper(s);
  auto plate = make<Quad>(400, 120, 0x3366CC);
  plate->setPosition(100, 100);
  s.addChild(plate);
  auto label = text(110, 110, width, 100, "Listening lessons this week", 40, kWhite);
  label->setHAlign("left");
  // Scaling fits the text to the label's box and knows nothing of the plate, so only the narrower
  // box keeps the text on it.
  label->setAutoScale(true);
  s.addChild(label);
}

// One screen and its full verdict. The list is compared whole, so an additional, repeated or
// reordered finding fails the case, and an empty list means that nothing may be found. The name
// becomes part of the test's name and must be unique.
struct Case {
  const char* name;
  std::function<void(Stage&)> build;
  std::vector<std::string> rules;  // the rules found, in order
};

// Controls switched off are told by name here; the tour asks the application's buttons.
const testsupport::LayoutRules kRules{[](const DisplayObject& o) { return o.name() == "off"; }};

// GoogleTest uses this to print the parameter of a failing case by its name.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

// Each builder lays the paper first, because later children are drawn over earlier ones.
// Neighbouring cases often differ in one property, which then explains the verdict: the same grey
// is reported at size 30 and accepted at 48.
const Case kCases[] = {
    {"TextFitsItsBox", [](Stage& s) { paper(s); s.addChild(text(100, 100, 600, 80, "Fits well")); }, {}},
    {"TextTallerThanItsBox",
     [](Stage& s) { paper(s); s.addChild(text(100, 100, 300, 60, "Far too many words for a small box")); },
     {"text-overflow"}},
    {"AutoScaledTextShrinksIntoItsBox",
     [](Stage& s) {
       paper(s);
       // The same words and box as in the case before; scaling alone removes the finding.
       auto t = text(100, 100, 300, 60, "Far too many words for a small box");
       t->setAutoScale(true);
       s.addChild(t);
     },
     {}},
    {"WordBrokenInTheMiddle",
     [](Stage& s) { paper(s); s.addChild(text(100, 100, 150, 200, "Extraordinarily")); }, {"text-overflow"}},
    {"AutoScaledWordKeptWhole",
     [](Stage& s) {
       paper(s);
       // The box has height to spare but is too narrow for the word, so without scaling the word
       // would be split over two lines.
       auto t = text(100, 100, 150, 200, "Extraordinarily");
       t->setAutoScale(true);
       s.addChild(t);
     },
     {}},
    {"TextCutByAFrameThatDoesNotScroll", [](Stage& s) { framedText(s, false); }, {"text-overflow"}},
    {"TextInAScrollField", [](Stage& s) { framedText(s, true); }, {}},
    {"TextCutByTheStageEdge",
     [](Stage& s) { paper(s); s.addChild(text(2100, 100, 300, 80, "Edge")); }, {"text-overflow"}},

    {"TouchableOnTheStage", [](Stage& s) { paper(s); s.addChild(button(100, 100)); }, {}},
    {"TouchablePartlyOutsideTheStage", [](Stage& s) { paper(s); s.addChild(button(2100, 100)); }, {"touch-outside"}},
    {"TouchableUnderAnotherTouchable",
     [](Stage& s) {
       // The second button spans 50 to 450 by 50 to 350 and lies on top, so it covers the first
       // one completely. Just the lower one is reported.
       paper(s);
       s.addChild(button(100, 100));
       s.addChild(button(50, 50, 400, 300));
     },
     {"touch-covered"}},
    {"TouchableUnderAnUntouchablePicture",
     [](Stage& s) {
       paper(s);
       s.addChild(button(100, 100));
       auto glass = make<Quad>(400, 300, 0xEEEEEE);
       glass->setPosition(50, 50);
       glass->setAlpha(0.2);
       // Lets touches through to the button below, although the glass covers it as fully as the
       // second button did in the case before.
       glass->setTouchable(false);
       s.addChild(glass);
     },
     {}},
    {"TouchablesUnderADimmerDoNotCount",
     [](Stage& s) {
       // The first three buttons repeat the faults of the cases above. The listening dimmer over
       // the whole stage puts them out of reach, so only the button added after it counts, and
       // that one is free and inside.
       paper(s);
       s.addChild(button(2100, 100));
       s.addChild(button(100, 100));
       s.addChild(button(50, 50, 400, 300));
       auto dimmer = make<Quad>(HeadlessEngine::kStageWidth, HeadlessEngine::kStageHeight, 0x000000);
       dimmer->setAlpha(0.5);
       listen(*dimmer);
       s.addChild(dimmer);
       s.addChild(button(900, 500));
     },
     {}},

    {"DarkTextOnWhite", [](Stage& s) { paper(s); s.addChild(text(100, 100, 600, 80, "Readable", 30)); }, {}},
    {"PaleTextOnWhite",
     [](Stage& s) { paper(s); s.addChild(text(100, 100, 600, 80, "Pale label", 30, 0xBBBBBB)); }, {"contrast"}},
    {"MidGreySmallTextOnWhite",
     [](Stage& s) { paper(s); s.addChild(text(100, 100, 600, 80, "Mid grey", 30, 0x888888)); }, {"contrast"}},
    {"MidGreyLargeTextOnWhite",
     [](Stage& s) { paper(s); s.addChild(text(100, 100, 600, 120, "Mid grey", 48, 0x888888)); }, {}},
    {"DarkTextFadedByItsParent",
     [](Stage& s) {
       paper(s);
       auto faded = make<Sprite>();
       // The alpha belongs to the parent, so the check has to take it into account: 0x22 at a
       // quarter over white comes out near 0xC8, a pale grey.
       faded->setAlpha(0.25);
       faded->addChild(text(100, 100, 600, 80, "Faded label", 30));
       s.addChild(faded);
     },
     {"contrast"}},
    {"TextOnAPictureOfItsOwnColour",
     [](Stage& s) {
       paper(s);
       // The band lies under the whole text, so the colour to compare with is the band's and not
       // the paper's. The two reds differ by just 17 in each channel.
       auto band = make<Quad>(800, 200, 0xCC2222);
       band->setPosition(50, 50);
       s.addChild(band);
       s.addChild(text(100, 100, 600, 80, "Red on red", 30, 0xDD3333));
     },
     {"contrast"}},

    {"PaleTextOfASwitchedOffControl",
     [](Stage& s) {
       paper(s);
       auto control = make<Sprite>();
       // The name is what kRules asks for. It is set on the parent and not on the text, which has
       // the same pale colour and size that is reported elsewhere.
       control->setName("off");
       listen(*control);
       control->addChild(text(100, 100, 600, 80, "Not yet", 30, 0xBBBBBB));
       s.addChild(control);
     },
     {}},
    {"TextInputShowingTheEndOfALongText",
     [](Stage& s) {
       paper(s);
       auto input = make<Sprite>();
       input->setPosition(100, 100);
       input->setClipRect(Rectangle{0, 0, 300, 80});
       listen(*input);
       // The box runs from -400 to 300 inside a clip 300 wide. Aligned right, the text shows its
       // end while its beginning is cut, as in a field being typed into.
       auto t = text(-400, 0, 700, 80, "https://example.com/a/long/address");
       t->setHAlign("right");
       input->addChild(t);
       s.addChild(input);
     },
     {}},

    {"SiblingTextsSideBySide",
     [](Stage& s) {
       // The first box ends at 400 and the second begins at 420.
       paper(s);
       s.addChild(text(100, 100, 300, 80, "Left"));
       s.addChild(text(420, 100, 300, 80, "Right"));
     },
     {}},
    {"SiblingTextsOverlapping",
     [](Stage& s) {
       // The boxes share the area from 150 to 400 by 110 to 180, and both words begin at the left,
       // so their letters collide.
       paper(s);
       s.addChild(text(100, 100, 300, 80, "First"));
       s.addChild(text(150, 110, 300, 80, "Second"));
     },
     {"text-overlap"}},
    {"SiblingBoxesOverlapButNotTheirText",
     [](Stage& s) {
       // Both boxes are identical, but the short words stand at opposite ends: the rule must
       // measure the drawn text and not the box.
       paper(s);
       auto a = text(100, 100, 600, 80, "Left");
       a->setHAlign("left");
       auto b = text(100, 100, 600, 80, "Right");
       b->setHAlign("right");
       s.addChild(a);
       s.addChild(b);
     },
     {}},

    {"ScoreChipPercentSpillingOffItsDisc", [](Stage& s) { scoreChip(s, false); }, {"text-off-shape"}},
    {"ScoreChipPercentOnItsDisc", [](Stage& s) { scoreChip(s, true); }, {}},
    {"LabelRunningOffItsPlate", [](Stage& s) { labelOnPlate(s, 900); }, {"text-off-shape"}},
    {"LabelOnItsPlate", [](Stage& s) { labelOnPlate(s, 380); }, {}},

    {"IntertitleOverLinesShowingThroughItsVeil", [](Stage& s) { intertitle(s, false); }, {"text-through-veil"}},
    {"IntertitleOnAPlateOverItsVeil", [](Stage& s) { intertitle(s, true); }, {}},
};

class LayoutCheckRule : public testing::TestWithParam<Case> {};

TEST_P(LayoutCheckRule, FindsWhatTheScreenBreaks) {
  // A new engine for each case, so nothing is left on the stage from another.
  HeadlessEngine h;
  GetParam().build(h.stage());
  // Draws one frame first, because the check reads pixels as well as the objects.
  h.step();
  // The half added to each coordinate aims at the middle of a pixel, away from the border with its
  // neighbour.
  auto found =
      testsupport::checkLayout(h.stage(), [&](int x, int y) { return h.pixelAt(x + 0.5, y + 0.5); }, kRules);
  std::vector<std::string> rules;
  std::string told;
  for (const auto& o : found) {
    rules.push_back(o.rule);
    told += testsupport::describe(o) + "\n";
  }
  // On a mismatch the descriptions collected above tell which objects were found, which the rule
  // names alone do not.
  EXPECT_EQ(rules, GetParam().rules) << told;
}

// GoogleTest takes letters, digits and underscores in such names, so the case names have to keep
// to them.
INSTANTIATE_TEST_SUITE_P(Screens, LayoutCheckRule, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
