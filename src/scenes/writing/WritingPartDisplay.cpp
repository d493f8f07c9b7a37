/*
 * Builds two kinds of header and a main area once, hidden, then fills and opens them part by part.
 * performPart asks layoutFor which header, directive and picture a part gets, adds the part's
 * contents to the holders and fades the main area in; clear folds the headers, fades the area out
 * and then empties the holders. As performPart adds picture, text and band without removing
 * earlier ones, clear has to finish before the next part is shown. displayed_ tells clear whether
 * there is anything to take down.
 */
#include "scenes/writing/WritingPartDisplay.h"

#include <algorithm>
#include <cmath>

#include "WyPlatform/text/TypeWriter.h"
#include "WyPlatform/stage/UIFactory.h"
#include "content/sound/SoundManager.h"
#include "scenes/writing/WritingAssets.h"

namespace lexoria {

using platform::Value;

namespace {
// kDirectiveX and kDirectiveWidth add up to 2208, the display's WIDTH, so the directive runs to
// the right edge; change them together.
constexpr double kHeaderHeight = 76, kStepHeaderMainTop = 120, kDirectiveX = 700, kDirectiveWidth = 1508,
                 kTextFieldX = 66, kTextFieldSize = 1996, kKnobGap = 10, kYellowBandTop = 274;
// The text parts' field ends where the yellow band behind the question begins: any taller, its
// lines would run on under the question and its choices.
constexpr double kTextFieldHeight = kYellowBandTop;

// Where the display's parts stand: the step header's band and its "answer" mark; the badge
// header's part number and sentence base; the pictures (their holder's origin on the view's middle
// line): beside the text (from x 1400), fitted to the view, or as they are; the yellow band.
constexpr struct {
  double stepHeaderHeight = 120;
  Placement answerMark{1994, 30};
  double badgeWidth = 300, badgeDirectiveGap = 20;
  double pictureTop = 50;
  double besidePictureLeft = 1400, besidePictureY = -50;
  Box besidePicture{762, 374};
  double fittedPictureHeight = 740, unscaledPictureY = -45;
  double yellowBandHeight = 680;
} AT;
}

// Everything starts folded or transparent: the headers at scaleY 0, the main area at alpha 0.
// performPart tweens from these values and clear returns to them.
WritingPartDisplay::WritingPartDisplay(platform::JugglerPtr juggler) : juggler_(std::move(juggler)) {
  partHeader_ = platform::make<platform::Sprite>();
  partHeader_->setVisible(false);
  partHeader_->setScaleY(0);
  processStepBase_ = platform::make<platform::Quad>(WIDTH, AT.stepHeaderHeight, 0xEEEEEE);
  processStepBase_->setVisible(false);
  partHeader_->addChild(processStepBase_);
  partNoSpriteField_ = platform::make<platform::Sprite>();
  partHeader_->addChild(partNoSpriteField_);
  directiveTextField_ = TypeWriter::textField("", TypeWriter::STYLE_BASE, Value{{"color", 0x000000}, {"vAlign", "center"}},
                                              kDirectiveWidth, AT.stepHeaderHeight);
  directiveTextField_->setPosition(kDirectiveX, 0);
  directiveTextField_->setVisible(false);
  partHeader_->addChild(directiveTextField_);
  answer_ = writingassets::atlasImage("answer");
  // answer_ stays null when the atlas has no such picture, which is why performPart and clear test
  // it before use.
  if (answer_) {
    answer_->setPivotX(answer_->width() / 2);
    place(*answer_, AT.answerMark);
    answer_->setVisible(false);
    partHeader_->addChild(answer_);
  }
  addChild(partHeader_);

  partHeaderCommentary_ = platform::make<platform::Sprite>();
  partHeaderCommentary_->setVisible(false);
  partHeaderCommentary_->setScaleY(0);
  if (auto base = writingassets::atlasImage("partNoBase")) partHeaderCommentary_->addChild(base);
  partNoTextField_ = UIFactory::label(
      "", {.style = &TypeWriter::STYLE_CENTERINBOX, .size = 30, .color = 0xFFFFFF, .bold = true, .touchable = true},
      {AT.badgeWidth, kHeaderHeight}, Fit::Shrink);
  partHeaderCommentary_->addChild(partNoTextField_);
  if (auto base = writingassets::atlasImage("sentenceBase")) {
    base->setX(AT.badgeWidth);
    partHeaderCommentary_->addChild(base);
  }
  directiveCommentaryTextField_ = TypeWriter::textField(
      "", TypeWriter::STYLE_BASE, Value{{"color", 0xFFFFFF}, {"vAlign", "center"}}, kDirectiveWidth, kHeaderHeight);
  directiveCommentaryTextField_->setX(AT.badgeWidth + AT.badgeDirectiveGap);
  directiveCommentaryTextField_->setVisible(false);
  partHeaderCommentary_->addChild(directiveCommentaryTextField_);
  addChild(partHeaderCommentary_);

  partMain_ = platform::make<platform::Sprite>();
  partMain_->setY(kStepHeaderMainTop);
  partMain_->setAlpha(0);
  questionAreaBackground_ = platform::make<platform::Sprite>();
  questionAreaBackground_->setVisible(false);
  partMain_->addChild(questionAreaBackground_);
  imageSprite_ = platform::make<platform::Sprite>();
  // The holder's origin lies at x 1104, the middle of the view, so a picture is centred by giving
  // it minus half its own width as x.
  imageSprite_->setPosition(WIDTH / 2, AT.pictureTop);
  imageSprite_->setVisible(false);
  partMain_->addChild(imageSprite_);
  textScrollField_ = ScrollField::create(kTextFieldSize, kTextFieldHeight, kTextFieldSize, kTextFieldHeight, 0xFFFFFF, 0,
                                         juggler_);
  textScrollField_->setPosition(kTextFieldX, 0);
  // Its knob stands inside the field, so that it stays in view and off the picture beside it.
  textScrollField_->setKnobMargin(-textScrollField_->knobSize());
  textScrollField_->setVisible(false);  // shown with a text part's directive
  // The text lies in a holder of its own: emptying it keeps the field's background, on which
  // drags between the lines scroll.
  textHolder_ = platform::make<platform::Sprite>();
  textScrollField_->content()->addChild(textHolder_);
  partMain_->addChild(textScrollField_);
  addChild(partMain_);
}

void WritingPartDisplay::tween(const std::shared_ptr<platform::DisplayObject>& target, double time, const Value& props,
                               std::function<void()> done) {
  auto t = juggler_->tween(target, time, props);
  if (done) {
    t->setOnComplete(guard([done] {
      done();
    }));
  }
}

// The tests run from the special to the general, and the early returns matter. WRITING_WA with
// type 6 gets the badge header and never reaches the answer label test; with type 7 it gets the
// text with a picture beside it, while WRITING_WC with type 7 falls through to the picture fitted
// to the view. A sub type outside the six named here keeps an empty stepPicture.
WritingPartDisplay::Layout WritingPartDisplay::layoutFor(SubType s, int t) {
  const bool ab = s == SubType::WRITING_WA || s == SubType::WRITING_WB;
  Layout l{Header::Step, Directive::Header, Picture::None, false, false, false, {}};
  if (s == SubType::WRITING_WA || s == SubType::WRITING_WD) l.stepPicture = "processStep1";
  else if (s == SubType::WRITING_WB || s == SubType::WRITING_WE) l.stepPicture = "processStep2";
  else if (s == SubType::WRITING_WC || s == SubType::WRITING_WF) l.stepPicture = "processStep3";
  l.greyBand = s == SubType::WRITING_WC && t == 8;
  if ((ab && t == 6) || (s == SubType::WRITING_WD && t == 8)) {
    l.header = Header::Badge;
    l.directive = Directive::Badge;
    l.picture = Picture::Unscaled;
    return l;
  }
  // Type 9 keeps the step header but shows neither directive nor picture.
  if (t == 9) {
    l.directive = Directive::None;
    return l;
  }
  if (ab && (t == 3 || t == 7)) {
    l.directive = Directive::ScrollingText;
    l.picture = t == 7 ? Picture::FittedBeside : Picture::None;
    l.yellowBand = true;
    return l;
  }
  l.answerLabel = (s == SubType::WRITING_WD || s == SubType::WRITING_WF) && t == 6;
  if (t == 1 || t == 7) l.picture = Picture::FittedView;
  else if (t == 5 || t == 6 || t == 8) l.picture = Picture::Unscaled;
  return l;
}

// The scale is set to 0 again before the tween, so the header unfolds from nothing whatever scale
// it was left at.
void WritingPartDisplay::open(const std::shared_ptr<platform::Sprite>& header) {
  header->setVisible(true);
  header->setScaleY(0);
  tween(header, TRANSITION, Value{{"scaleY", 1}});
}

// Fills the parts the layout names, opens one of the two headers and calls onDone once the main
// area has faded in and DONE_DELAY has passed: 0.2 + 1 seconds after the call. A missing picture
// or an empty directive leaves its place hidden and does not stop the sequence.
void WritingPartDisplay::performPart(SubType subType, int partNo, int partType,
                                     const std::string& directiveText, const std::string&,
                                     const std::optional<std::string>& imageFile, std::function<void()> onDone) {
  SoundManager::play("questions_a");
  displayed_ = true;
  const Layout l = layoutFor(subType, partType);
  // The main contents.
  platform::ImagePtr picture = imageFile && l.picture != Picture::None ? writingassets::lessonImage(*imageFile) : nullptr;
  if (picture) {
    if (l.picture == Picture::FittedBeside) {
      writingassets::fit(*picture, AT.besidePicture.width, AT.besidePicture.height);
      // The picture is centred in its 762 wide box, then moved from view to holder coordinates.
      // One 562 wide gets 1400 + (762 - 562) / 2 - 1104 = 396.
      picture->setPosition(AT.besidePictureLeft + (AT.besidePicture.width - picture->width()) / 2 - WIDTH / 2,
                           AT.besidePictureY);
    } else if (l.picture == Picture::FittedView) {
      writingassets::fit(*picture, WIDTH, AT.fittedPictureHeight);
      picture->setPosition(-picture->width() / 2, 0);
    } else {
      picture->setPosition(-picture->width() / 2, AT.unscaledPictureY);
    }
    imageSprite_->addChild(picture);
    imageSprite_->setVisible(true);
  }
  if (l.yellowBand) {
    auto band = platform::make<platform::Quad>(WIDTH, AT.yellowBandHeight, 0xFFD441);
    band->setY(kYellowBandTop);
    questionAreaBackground_->addChild(band);
    questionAreaBackground_->setVisible(true);
    imageSprite_->setVisible(true);
  }
  processStepBase_->setVisible(l.greyBand);
  // The header.
  if (l.header == Header::Badge) {
    partNoTextField_->setText("STEP" + std::to_string(partNo));
    if (!directiveText.empty()) {
      directiveCommentaryTextField_->setText(directiveText);
      directiveCommentaryTextField_->setVisible(true);
    }
    open(partHeaderCommentary_);
    // The main area starts right under the header in use: at 76 below the badge header, at 120
    // below the step header.
    partMain_->setY(kHeaderHeight);
  } else {
    // clear does not touch this holder, so the step picture of an earlier part is taken out here.
    partNoSpriteField_->removeChildren(0, -1, true);
    if (auto step = writingassets::atlasImage(l.stepPicture)) partNoSpriteField_->addChild(step);
    if (l.directive == Directive::ScrollingText && !directiveText.empty()) {
      // The text's column: the view less the field's margins, or the room left of the picture.
      const double column = partType == 3 ? WIDTH - 2 * kTextFieldX : AT.besidePictureLeft - kTextFieldX;
      // The wrapping width leaves room for the knob, which lies inside the field, and a gap before
      // it.
      const platform::Rectangle box{0, 0, column - textScrollField_->knobSize() - kKnobGap, kTextFieldHeight};
      auto passage = [&box](const std::string& t) {
        return UIFactory::label(t, {.style = &TypeWriter::STYLE_QUESTION_BASE, .touchable = true},
                                {box.width, box.height}, Fit::Wrap);
      };
      auto text = passage(directiveText);
      textHolder_->addChild(text);
      // The window shows whole lines: the room above the yellow band less what a last line
      // would leave cut in half.
      const platform::Rectangle one = passage("あ")->textBounds(), two = passage("あ\nあ")->textBounds();
      // Two lines less one line gives the distance between lines, leading included, which the
      // height of a single line would not show.
      const double line = two.height - one.height;
      const double frame =
          line > 0 ? one.y + one.height + std::floor((kTextFieldHeight - one.y - one.height) / line) * line
                   : kTextFieldHeight;
      textScrollField_->setWidth(column);
      textScrollField_->setHeight(std::min(frame, kTextFieldHeight));
      textScrollField_->setContentsWidth(column);
      // The contents are at least as tall as the window, even when the text is shorter.
      textScrollField_->setContentsHeight(std::max(textScrollField_->height(), text->height()));
      // The field is reused from part to part, so it is wound back to the top of the new text.
      textScrollField_->setScrollY(0);
      textScrollField_->setVisible(true);
    } else if (l.directive == Directive::Header && !directiveText.empty()) {
      directiveTextField_->setText(directiveText);
      directiveTextField_->setVisible(true);
    }
    if (answer_) answer_->setVisible(l.answerLabel);
    open(partHeader_);
    partMain_->setY(kStepHeaderMainTop);
  }
  tween(partMain_, TRANSITION, Value{{"alpha", 1}}, [this, onDone] {
    juggler_->delayedCall(guard([onDone] {
      if (onDone) onDone();
    }), DONE_DELAY);
  });
}

// With nothing displayed, onDone runs inside this call; otherwise it runs after the fade. Callers
// must be ready for both.
void WritingPartDisplay::clear(std::function<void()> onDone) {
  if (!displayed_) {
    if (onDone) onDone();
    return;
  }
  displayed_ = false;
  processStepBase_->setVisible(false);
  if (answer_) answer_->setVisible(false);
  directiveTextField_->setVisible(false);
  directiveCommentaryTextField_->setVisible(false);
  // The headers are the display's own: its guarded tweens find them there.
  for (auto& header : {partHeader_, partHeaderCommentary_})
    tween(header, TRANSITION, Value{{"scaleY", 0}}, [h = header.get()] { h->setVisible(false); });
  // The holders are emptied when the fade has ended, not before, so the old contents stay in view
  // while they fade. onDone comes last, so a part started from it finds empty holders.
  tween(partMain_, TRANSITION, Value{{"alpha", 0}}, [this, onDone] {
    textHolder_->removeChildren(0, -1, true);
    textScrollField_->setVisible(false);
    imageSprite_->removeChildren(0, -1, true);
    imageSprite_->setVisible(false);
    questionAreaBackground_->removeChildren(0, -1, true);
    questionAreaBackground_->setVisible(false);
    if (onDone) onDone();
  });
}

}  // namespace lexoria
