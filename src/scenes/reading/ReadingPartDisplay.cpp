/*
 * Builds the passage side of a reading lesson once, with three stacked panes, and then swaps
 * content through them part by part. A new part goes through performPart, which first has clear
 * fade out and empty the old pane, then fills the pane for the new sub-type and fades it in
 * through showPane. The caller's completion travels along that chain and runs last, after a delay
 * on the scene's scheduler. _subType and somethingDisplayed_ carry the state between parts: clear
 * reads them to find what to take down, so they may change only once it has done so. In the
 * picture pane, two buttons switch between the reduced and the enlarged view without involving
 * that chain.
 */
#include "scenes/reading/ReadingPartDisplay.h"

#include <algorithm>
#include <cmath>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/sound/SoundManager.h"
#include "platform/display/Engine.h"
#include "platform/display/animation/Tween.h"
#include "platform/display/objects/Quad.h"
#include "scenes/reading/PanelMotion.h"

namespace lexoria {

using namespace platform;
using namespace panelmotion;

namespace {

constexpr double kBandY = 149, kBandHeight = 76;

// Where the display's parts stand: the part number's box and the directive on the band; the
// passage field of "A"; the tab, its title and the passage field of "B"; the enlarged picture,
// its close button and the enlarge button on the blue strip of "C".
constexpr struct {
  Placement partNo{0, kBandY, Anchor::TopLeft, Box{172, kBandHeight}};
  Placement directive{202, kBandY};
  double directiveWidth = 1900;
  Placement passageA{30, 234};
  Placement tabBase{726.5, 225, Anchor::Top};
  // Anchored at its bottom on y 325, just above the passage field, which starts at y 330.
  Placement tab{110.5, 325, Anchor::Bottom};
  // Centred on 101, the middle of its box.
  Placement tabTitle{101 - 50, 270, Anchor::Left, Box{100, 60}};
  Placement passageB{70, 330};
  Box enlargedPicture{1450, 990};
  double enlargedKnobSize = 20;
  Placement enlarged{1, 250};
  Placement close{1374, 285, Anchor::Top};
  double enlargeX = 1069, enlargeCentreAboveBottom = 82.5;
} AT;

// Index 0 stays valid because each removal shifts the remaining children down; counting an index
// upwards would skip every second child.
void emptyOf(DisplayObjectContainer& c) {
  while (c.numChildren() > 0) c.getChildAt(0)->removeFromParent(true);
}

}  // namespace

ReadingPartDisplay::ReadingPartDisplay(JugglerPtr scheduler) : scheduler_(std::move(scheduler)) {
  const double viewWidth = ApplicationView::kLogicalWidth, viewHeight = ApplicationView::kLogicalHeight;
  // Children are drawn in the order they are added, so the grey band goes in first, then the
  // yellow box, then the two texts over them.
  addChild(make<Quad>(viewWidth, kBandHeight, 0x747474))->setPosition(0, kBandY);
  place(*addChild(make<Quad>(AT.partNo.box->width, kBandHeight, 0xFFD441)), AT.partNo);
  partNoTextField = UIFactory::label("", {.style = &TypeWriter::STYLE_CENTERINBOX, .bold = true, .touchable = true},
                                     *AT.partNo.box, Fit::Shrink);
  place(*partNoTextField, AT.partNo);
  addChild(partNoTextField);
  directiveTextField = TypeWriter::textField("", TypeWriter::STYLE_DIRECTIVETEXT_JAPANESE, {}, AT.directiveWidth, kBandHeight);
  place(*directiveTextField, AT.directive);
  addChild(directiveTextField);

  partMainA = make<Sprite>();
  scrollFieldA = ScrollField::create(SCROLL_FIELDA_AREA_WIDTH_A, SCROLL_FIELDA_AREA_HEIGHT_A, SCROLL_FIELDA_AREA_WIDTH_A,
                                     SCROLL_FIELDA_AREA_HEIGHT_A, 0xFFFFFF, 0, scheduler_);
  scrollFieldA->setKnobColor(0xFFD441);
  place(*scrollFieldA, AT.passageA);
  partMainA->addChild(scrollFieldA);
  addChild(partMainA);

  partMainB = make<Sprite>();
  tabBasePartTitleB = AssetLookup::getImage("tabBase");
  place(*tabBasePartTitleB, AT.tabBase);
  partMainB->addChild(tabBasePartTitleB);
  tabPartTitleB = AssetLookup::getImage("tab");
  place(*tabPartTitleB, AT.tab);
  partMainB->addChild(tabPartTitleB);
  partTitleB = UIFactory::label(
      "英文", {.style = &TypeWriter::STYLE_QUESTION_BASE, .hAlign = "center", .touchable = true}, *AT.tabTitle.box, Fit::Wrap);
  place(*partTitleB, AT.tabTitle);
  partMainB->addChild(partTitleB);
  scrollFieldB = ScrollField::create(SCROLL_FIELDA_AREA_WIDTH_B, SCROLL_FIELDA_AREA_HEIGHT_B, SCROLL_FIELDA_AREA_WIDTH_B,
                                     SCROLL_FIELDA_AREA_HEIGHT_B, 0xFFFFFF, 0, scheduler_);
  scrollFieldB->setKnobColor(0xFFD441);
  place(*scrollFieldB, AT.passageB);
  partMainB->addChild(scrollFieldB);
  addChild(partMainB);

  partMainC = make<Sprite>();
  reductionImageC = make<Sprite>();
  partMainC->addChild(reductionImageC);
  enlargementImageC = ScrollField::create(AT.enlargedPicture.width, AT.enlargedPicture.height, AT.enlargedPicture.width,
                                          AT.enlargedPicture.height, 0xFFFFFF, 0, scheduler_);
  // A knob alpha of 0 lets the enlarged picture be panned without a visible knob over it.
  enlargementImageC->setKnobAlpha(0);
  enlargementImageC->setKnobSize(AT.enlargedKnobSize);
  enlargementImageC->setKnobMargin(0);
  place(*enlargementImageC, AT.enlarged);
  partMainC->addChild(enlargementImageC);
  closeBtnC = make<ActivatableButton>(AssetLookup::getTexture("closeBtn"));
  place(*closeBtnC, AT.close);
  closeBtnC->setListener(listenerOf([this] { reductionImage(); }));
  partMainC->addChild(closeBtnC);
  enlargementBtnAreaC = make<Sprite>();
  auto blue = AssetLookup::getImage("blueBase");
  blue->setPosition(0, viewHeight - blue->height());
  enlargementBtnAreaC->addChild(blue);
  enlargementBtnC = make<ActivatableButton>(AssetLookup::getTexture("expansionBtn"));
  // Places the button by its centre, 82.5 above the bottom of the view: a button 65 high gets its
  // top at viewHeight - 115.
  enlargementBtnC->setPosition(AT.enlargeX, viewHeight - AT.enlargeCentreAboveBottom - enlargementBtnC->height() / 2);
  enlargementBtnC->setListener(listenerOf([this] { enlargementImage(); }));
  enlargementBtnAreaC->addChild(enlargementBtnC);
  partMainC->addChild(enlargementBtnAreaC);
  addChild(partMainC);

  // Panes start both invisible and transparent, because showPane fades from the current alpha up
  // to 1. clear leaves a pane in the same state.
  for (const auto& pane : {partMainA, partMainB, partMainC}) {
    pane->setVisible(false);
    pane->setAlpha(0);
  }
  scrollFieldA->setVisible(false);
  scrollFieldB->setVisible(false);
  reductionImageC->setVisible(false);
  enlargementImageC->setVisible(false);
  closeBtnC->setVisible(false);
  enlargementBtnAreaC->setVisible(false);
}


// Taking the smaller ratio makes the whole picture fit: 2800 x 1000 gives min(0.5, 0.83) = 0.5,
// while 700 x 400 gives min(2, 2.075) = 2, so small pictures grow. A side that truncates to 0
// returns 1 instead of dividing by zero. Call it before scaling the picture, since it works from
// the current size.
double ReadingPartDisplay::calcImageRatio(const DisplayObject& picture) {
  const double w = std::trunc(picture.width()), h = std::trunc(picture.height());
  if (w <= 0 || h <= 0) return 1;
  return std::min(REDUCED_WIDTH / w, REDUCED_HEIGHT / h);
}

// A reduced scale of 0.5 gives max(2, 1) = 2; a reduced scale of 1.5 gives max(2, 3) = 3.
double ReadingPartDisplay::enlargedScale(double reducedScale) {
  // Scale 2 enlarges a picture made larger than the pane; a small one is already shown at 2 when
  // reduced, so enlarging doubles what the member saw.
  return std::max(ENLARGED_SCALE, ENLARGED_SCALE * reducedScale);
}

// Any sub-type other than RA and RB, Unknown included, maps to the picture pane. The branches in
// clear and performPart divide the sub-types the same way and must stay in step with this.
std::shared_ptr<Sprite> ReadingPartDisplay::paneOf(SubType subType) const {
  switch (subType) {
    case SubType::READING_RA: return partMainA;
    case SubType::READING_RB: return partMainB;
    default: return partMainC;
  }
}

void ReadingPartDisplay::emptyContent(ScrollField& field) {
  field.setVisible(false);
  // Back to the origin, so that the next passage doesn't open at the position where the last one
  // was left.
  field.setScrollX(0);
  field.setScrollY(0);
  emptyOf(*field.content());
}

// With nothing displayed, as for the first part, completion runs at once, inside this call;
// otherwise it runs when the fade ends. It is called without a check, so it must not be empty.
void ReadingPartDisplay::clear(std::function<void()> completion) {
  if (!somethingDisplayed_) {
    completion();
    return;
  }
  somethingDisplayed_ = false;
  auto pane = paneOf(_subType);
  // The pane and its sub-type are captured now, so the cleanup after the fade acts on the pane
  // that was faded, whatever _subType holds by then.
  const SubType shown = _subType;
  fade(pane, 0, TIME_TO_TRANSITION, guard([this, pane, shown, completion = std::move(completion)] {
    pane->setVisible(false);
    if (shown == SubType::READING_RA) {
      emptyContent(*scrollFieldA);
    } else if (shown == SubType::READING_RB) {
      emptyContent(*scrollFieldB);
    } else {
      closeBtnC->setVisible(false);
      reductionImageC->setVisible(false);
      emptyOf(*reductionImageC);
      emptyContent(*enlargementImageC);
    }
    // Must come after the emptying: performPart's completion fills these same containers, and the
    // new passage would be wiped if the order were reversed.
    completion();
  }));
}

// Text and picture share one content area and both start near its top, so the height is the larger
// of the two, not their sum: text 500 high counts as 500 + 2 * 36 = 572, and a picture 600 high
// beside it makes 600. With neither, the field is shown empty at height 0.
void ReadingPartDisplay::fillScrollField(ScrollField& field, double textWidth, const std::optional<std::string>& text,
                                         const std::optional<std::string>& picture) {
  double height = 0;
  if (text) {
    auto t = UIFactory::label(*text, {.style = &TypeWriter::STYLE_LONGTEXT_ENGLISH, .touchable = true},
                              {textWidth, 100}, Fit::Wrap);
    t->setPosition(0, LONG_TEXT_MARGIN);
    field.content()->addChild(t);
    height = t->height() + 2 * LONG_TEXT_MARGIN;
  }
  if (picture) {
    auto img = AssetLookup::getImage(SoundManager::soundNameFromPath(*picture));
    field.content()->addChild(img);
    height = std::max(height, img->height());
  }
  field.setContentsHeight(height);
  field.setVisible(true);
}

// The fade changes alpha alone, so the pane has to be made visible first. Completion comes about
// 1.2 s after the call: 0.2 s of fade, then 1 s on the scheduler. Without a scheduler it runs as
// soon as the fade ends.
void ReadingPartDisplay::showPane(const std::shared_ptr<Sprite>& pane, std::function<void()> completion) {
  pane->setVisible(true);
  JugglerPtr scheduler = scheduler_;
  fade(pane, 1, TIME_TO_TRANSITION, guard([scheduler, completion = std::move(completion)] {
    if (scheduler) scheduler->delayedCall(completion, DELAY_AFTER_NOSPEECH);
    else completion();
  }));
}

void ReadingPartDisplay::performPart(SubType subType, int partNo, const std::string& directiveText,
                                     const std::optional<std::string>& passageText,
                                     const std::optional<std::string>& picturePath, std::function<void()> completion) {
  // The arguments are captured by value because clear may finish only after its fade, when the
  // caller's references could be gone.
  clear(guard([this, subType, partNo, directiveText, passageText, picturePath, completion = std::move(completion)] {
    SoundManager::play("questions_a");
    // Part number 0 stands for no number and leaves the box blank.
    partNoTextField->setText(partNo == 0 ? "" : std::to_string(partNo));
    directiveTextField->setText(directiveText);
    // Centred anew for each part, since the height depends on the text just set: a directive 40
    // high lands at 149 + (76 - 40) / 2 = 167.
    directiveTextField->setY(kBandY + (kBandHeight - directiveTextField->height()) / 2);
    // Set only here, after clear has used the old value to choose the pane to take down.
    _subType = subType;
    somethingDisplayed_ = true;
    if (subType == SubType::READING_RA) {
      fillScrollField(*scrollFieldA, SCROLL_FIELDA_AREA_WIDTH_A, passageText, picturePath);
      showPane(partMainA, completion);
    } else if (subType == SubType::READING_RB) {
      fillScrollField(*scrollFieldB, SCROLL_FIELDA_AREA_WIDTH_B + 6, passageText, picturePath);
      tabBasePartTitleB->setVisible(true);
      tabPartTitleB->setVisible(true);
      partTitleB->setVisible(true);
      showPane(partMainB, completion);
    } else {
      // A part without a picture shows the empty pane with its buttons inert.
      if (picturePath) {
        // Two images of the same picture, because the reduced and enlarged views each hold their
        // own at a different scale.
        auto big = AssetLookup::getImage(SoundManager::soundNameFromPath(*picturePath));
        auto small = AssetLookup::getImage(SoundManager::soundNameFromPath(*picturePath));
        const double reduced = calcImageRatio(*small);
        big->setScale(enlargedScale(reduced));
        enlargementImageC->content()->addChild(big);
        enlargementImageC->setContentsWidth(big->width());
        enlargementImageC->setContentsHeight(big->height());
        small->setScale(reduced);
        // Scaled first, as the centring needs the final size: 2800 x 1000 at 0.5 is 1400 x 500 and
        // goes to x 32, y 400.
        small->setPosition(REDUCED_CENTER_X - small->width() / 2, REDUCED_CENTER_Y - small->height() / 2);
        reductionImageC->addChild(small);
      }
      reductionImageC->setVisible(true);
      enlargementImageC->setVisible(false);
      closeBtnC->setVisible(false);
      closeBtnC->deactivate();
      enlargementBtnAreaC->setVisible(true);
      if (picturePath) enlargementBtnC->activate();
      else enlargementBtnC->deactivate();
      showPane(partMainC, completion);
    }
  }));
}

// Swaps views inside the picture pane and starts at the picture's top left corner each time.
// Exactly one of the two buttons is left active, the one belonging to the view on screen.
void ReadingPartDisplay::enlargementImage() {
  reductionImageC->setVisible(false);
  enlargementImageC->setScrollX(0);
  enlargementImageC->setScrollY(0);
  enlargementImageC->setVisible(true);
  closeBtnC->setVisible(true);
  enlargementBtnAreaC->setVisible(false);
  enlargementBtnC->deactivate();
  closeBtnC->activate();
}

// Reverses enlargementImage but leaves the scroll position alone, as the next enlargement resets
// it.
void ReadingPartDisplay::reductionImage() {
  reductionImageC->setVisible(true);
  enlargementImageC->setVisible(false);
  closeBtnC->setVisible(false);
  enlargementBtnAreaC->setVisible(true);
  enlargementBtnC->activate();
  closeBtnC->deactivate();
}

}  // namespace lexoria
