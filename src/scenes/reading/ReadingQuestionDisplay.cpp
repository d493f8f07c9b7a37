/*
 * Builds both question layouts once, hidden, and refills one of them for each question.
 * performQuestion clears the old question first, then lays out the texts and choices and keeps the
 * closure that performAnswer later runs to reveal the expected choice. Taps go through select,
 * which keeps answer_ in step with the marked choice and enables OK; the OK listener hands answer_
 * to the caller once per question. _subType decides which panel and scroll field these methods
 * work on, so clear has to read it before a new question changes it.
 */
#include "scenes/reading/ReadingQuestionDisplay.h"

#include <algorithm>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/sound/SoundManager.h"
#include "platform/display/Engine.h"
#include "platform/display/animation/Transitions.h"
#include "platform/display/animation/Tween.h"
#include "platform/display/textures/Texture.h"
#include "scenes/reading/PanelMotion.h"

namespace lexoria {

using namespace platform;
using namespace panelmotion;

namespace {

constexpr double kRadioLeft = 63, kTextLeft = 112;
// The plate is 12 smaller than the picture button both ways, so centring it leaves a rim of 6 in
// which the button's own colour shows.
constexpr double kPictureWidth = 416, kPictureHeight = 332, kPicturePlateWidth = 404, kPicturePlateHeight = 320;
constexpr double kPictureX = 165, kPictureRowWidth = 1600, kPictureRow = 374;
constexpr double kSoundWidth = 745, kSoundHeight = 200;

// Where the display's parts stand: the "RA" question band above its choices; the "RB"/"RC"
// divider, question band and choices field right of the passage; the choices' insides.
constexpr struct {
  double bandY = 597, bandHeight = 109;
  Box questionTextA{2178, 60};
  double questionTextX = 30;
  Placement choicesA{0, 707};
  Placement dividerBC{1453, 149};
  double dividerWidth = 10;
  Placement bandBC{1463, 149};
  double bandHeightBC = 76;
  Placement choicesBC{1463, 225};
  Placement questionTextBC{10, 0, Anchor::TopLeft, Box{725, 60}};
  double selectedInset = 20;
  double choiceTextRoom = 120, choiceTextHeight = 60, choiceLeading = 5;
  double radioOnScale = 0.9, pictureRadioHalf = 32, soundRadioCentreY = 100;
  double choicesBelowQuestion = 50, pictureRowBottom = 371;
} AT;

// Makes a one-colour opaque texture: the alpha byte is filled in here, so callers pass plain RGB.
// Fractions of the size are cut off.
TexturePtr plain(double w, double h, std::uint32_t rgb) {
  return Texture::fromColor(static_cast<int>(w), static_cast<int>(h), 0xFF000000u | rgb);
}

}  // namespace

ReadingQuestionDisplay::ReadingQuestionDisplay(JugglerPtr scheduler, std::uint32_t panelColor)
    : scheduler_(std::move(scheduler)), bgColorARGB_(0xFF000000u | panelColor) {
  // The alpha byte of panelColor has no effect: the quads get the bare RGB, and bgColorARGB_ is
  // forced opaque.
  const double viewWidth = ApplicationView::kLogicalWidth, viewHeight = ApplicationView::kLogicalHeight;
  const std::uint32_t rgb = panelColor & 0xFFFFFF;

  questionA = make<Sprite>();
  questionA->addChild(make<Quad>(viewWidth, AT.bandHeight, rgb))->setPosition(0, AT.bandY);
  enQuestionTextA =
      UIFactory::label("", {.style = &TypeWriter::STYLE_QUESTION_ENGLISH, .touchable = true}, AT.questionTextA, Fit::Wrap);
  jpQuestionTextA =
      UIFactory::label("", {.style = &TypeWriter::STYLE_QUESTION_BASE, .touchable = true}, AT.questionTextA, Fit::Wrap);
  // These two fields live as long as the display and are only refilled, shown and hidden. The
  // right-hand column makes its question text anew for each question instead.
  for (const auto& t : {enQuestionTextA, jpQuestionTextA}) {
    t->setX(AT.questionTextX);
    t->setVisible(false);
    questionA->addChild(t);
  }
  choicesScrollA = ScrollField::create(CHOICES_SCROLL_FIELDA_AREA_WIDTH_A, CHOICES_SCROLL_FIELDA_AREA_HEIGHT_A,
                                       CHOICES_SCROLL_FIELDA_AREA_WIDTH_A, 0, rgb, 1, scheduler_, true);
  choicesScrollA->setKnobMargin(0);
  place(*choicesScrollA, AT.choicesA);
  questionA->addChild(choicesScrollA);
  addChild(questionA);

  questionBC = make<Sprite>();
  // The divider's height is the view height less its own top, so it runs down to the bottom edge.
  place(*questionBC->addChild(make<Quad>(AT.dividerWidth, viewHeight - AT.dividerBC.y, 0x3F3430)), AT.dividerBC);
  place(*questionBC->addChild(make<Quad>(CHOICES_SCROLL_FIELDA_AREA_WIDTH_BC, AT.bandHeightBC, rgb)), AT.bandBC);
  choicesScrollBC = ScrollField::create(CHOICES_SCROLL_FIELDA_AREA_WIDTH_BC, CHOICES_SCROLL_FIELDA_AREA_HEIGHT_BC,
                                        CHOICES_SCROLL_FIELDA_AREA_WIDTH_BC, 0, 0xFFFFFF, 1, scheduler_, true);
  choicesScrollBC->setKnobMargin(0);
  choicesScrollBC->setKnobColor(rgb);
  place(*choicesScrollBC, AT.choicesBC);
  questionBC->addChild(choicesScrollBC);
  addChild(questionBC);

  btnAreaBaseA = AssetLookup::getImage("btnAreaBase132");
  btnAreaBaseBC = AssetLookup::getImage("btnAreaBase133");
  for (const auto& base : {btnAreaBaseA, btnAreaBaseBC}) {
    base->setPosition(viewWidth - base->width(), viewHeight - base->height());
    base->setVisible(false);
    addChild(base);
  }
  buttonOK = make<ActivatableButton>(AssetLookup::getTexture("btnOK"));
  buttonOK->setVisible(false);
  buttonOK->setListener(listenerOf([this] {
    // answered_ lets one tap through per question. somethingDisplayed_ drops taps made while the
    // old question still fades, when OK may already stand there for the next one.
    if (answered_ || !somethingDisplayed_) return;
    answered_ = true;
    buttonOK->deactivate();
    // The callback is moved out before it is called, so it may start the next question, which
    // stores a new onAnswer_, without overwriting the function that is running.
    auto onAnswer = std::move(onAnswer_);
    if (onAnswer) onAnswer(answer_.isArray() ? answer_.arr() : Array{});
  }));
  addChild(buttonOK);

  for (const auto& p : {questionA, questionBC}) {
    p->setAlpha(0);
    p->setVisible(false);
  }
}


// Every sub-type other than READING_RA, Unknown included, falls to the right-hand column, here and
// in panel().
ScrollField& ReadingQuestionDisplay::choicesField() const { return _subType == SubType::READING_RA ? *choicesScrollA : *choicesScrollBC; }
std::shared_ptr<Sprite> ReadingQuestionDisplay::panel() const { return _subType == SubType::READING_RA ? questionA : questionBC; }

// Centres OK on the area image of the current sub-type and leaves it inactive, since nothing is
// chosen yet; select activates it. performQuestion calls this twice, because the end of clear's
// fade hides both area images again.
void ReadingQuestionDisplay::buttonLayout() {
  const auto& base = _subType == SubType::READING_RA ? btnAreaBaseA : btnAreaBaseBC;
  base->setVisible(true);
  buttonOK->setPosition(base->x() + (base->width() - buttonOK->width()) / 2,
                        base->y() + (base->height() - buttonOK->height()) / 2);
  buttonOK->setVisible(true);
  buttonOK->deactivate();
}

// Fills in the question text. In the bottom layout each text is centred in the band by its own
// height: one 60 high stands at 597 + (109 - 60) / 2 = 621.5. In the column the texts become part
// of the scrolled content, above the choices.
void ReadingQuestionDisplay::layoutQuestion(const std::optional<std::string>& enText,
                                            const std::optional<std::string>& jpText) {
  if (_subType == SubType::READING_RA) {
    const double bandY = AT.bandY, bandHeight = AT.bandHeight;
    if (enText) {
      enQuestionTextA->setText(*enText);
      enQuestionTextA->setY(bandY + (bandHeight - enQuestionTextA->height()) / 2);
      enQuestionTextA->setVisible(true);
    }
    if (jpText) {
      jpQuestionTextA->setText(*jpText);
      jpQuestionTextA->setY(bandY + (bandHeight - jpQuestionTextA->height()) / 2);
      jpQuestionTextA->setVisible(true);
    }
    return;
  }
  // Without the reset, a question that has no text would still push its choices down by the height
  // of the previous question's text.
  questionTextField.reset();
  auto add = [this](const std::string& text, const Value& style) {
    auto t = UIFactory::label(text, {.style = &style, .touchable = true}, *AT.questionTextBC.box, Fit::Wrap);
    place(*t, AT.questionTextBC);
    choicesScrollBC->content()->addChild(t);
    // clear takes the text out of the field through extras_; a child left off that list would stay
    // under the next question.
    extras_.push_back(t);
    questionTextField = t;
  };
  if (enText) add(*enText, TypeWriter::STYLE_QUESTION_ENGLISH);
  if (jpText) add(*jpText, TypeWriter::STYLE_QUESTION_BASE);
  choicesScrollBC->setScrollY(0);
}

// Shows a choice as marked or unmarked without raising its change event, so select can call it for
// every choice and not be entered again. A marked text or sound choice gets a plate 20 smaller and
// centred, which bares a rim of 10 of the button's colour: a sound plate goes from 745 x 200 to
// 725 x 180 at (10, 10). A picture keeps its plate and changes only the radio mark and the button
// state.
void ReadingQuestionDisplay::setOn(Choice& c, bool on) {
  c.button->setSelectedWithIgnoreEvent(on);
  if (c.radioOn) c.radioOn->setVisible(on);
  if (c.kind == ChoiceKind::Text) {
    const double w = on ? c.width - AT.selectedInset : c.width, h = on ? c.height - AT.selectedInset : c.height;
    c.plate->setWidth(w);
    c.plate->setHeight(h);
    c.plate->setPosition((c.width - w) / 2, (c.height - h) / 2);
  } else if (c.kind == ChoiceKind::Sound) {
    const double w = on ? kSoundWidth - AT.selectedInset : kSoundWidth, h = on ? kSoundHeight - AT.selectedInset : kSoundHeight;
    c.plate->setWidth(w);
    c.plate->setHeight(h);
    c.plate->setPosition((kSoundWidth - w) / 2, (kSoundHeight - h) / 2);
    c.audioOn->setVisible(on);
    c.audioOff->setVisible(!on);
  }
}

// Calls done once the speech reports back, whatever result it gives, or at once for a choice
// without a sound name. The reveal counts on done coming in both cases.
void ReadingQuestionDisplay::play(const Choice& c, std::function<void()> done) {
  const std::string name = c.button->properties()["soundName"].asString();
  if (name.empty()) {
    if (done) done();
    return;
  }
  SoundManager::playSpeech(name, [done = std::move(done)](bool) {
    if (done) done();
  });
}

// Makes one choice the answer. The buttons know nothing of each other, so the others are switched
// off here. answer_ becomes an array holding just this choiceNo, and is set before OK can be
// tapped.
void ReadingQuestionDisplay::select(std::size_t index) {
  Choice& chosen = choices_[index];
  play(chosen);
  for (std::size_t i = 0; i < choices_.size(); ++i)
    if (i != index) setOn(choices_[i], false);
  setOn(chosen, true);
  answer_ = Value::array({chosen.button->properties()["choiceNo"]});
  buttonOK->activate();
}

// Builds one choice and places it in the current field. position is the running offset that the
// caller starts at 0 and hands from choice to choice, so they must be made in display order. index
// sets the delay of the appearance, and the choice with index + 1 == count carries onLast.
ActivatableToggleButtonPtr ReadingQuestionDisplay::createAnswerButton(std::size_t index, std::size_t count,
                                                                      const LessonChoice& choice, double& position,
                                                                      std::function<void()> onLast) {
  const bool ra = _subType == SubType::READING_RA;
  const double fieldWidth = ra ? CHOICES_SCROLL_FIELDA_AREA_WIDTH_A : CHOICES_SCROLL_FIELDA_AREA_WIDTH_BC;
  Choice c;
  auto contentSprite = make<Sprite>();
  std::string soundName;
  DisplayObjectPtr inner;
  c.kind = choice.kind;
  if (c.kind == ChoiceKind::Picture) {
    c.width = kPictureWidth;
    c.height = kPictureHeight;
  } else if (c.kind == ChoiceKind::Sound) {
    c.width = kSoundWidth;
    c.height = kSoundHeight;
    soundName = SoundManager::soundNameFromPath(choice.media.soundFile);
  } else {
    const std::string& text = choice.text;
    const Value& style = TypeWriter::isIncludeJapanese(text) ? TypeWriter::STYLE_SELECT_JAPANESE : TypeWriter::STYLE_SELECT_ENGLISH;
    auto t = UIFactory::label(
        text, {.style = &style, .leading = ra ? std::optional<double>(AT.choiceLeading) : std::nullopt, .touchable = true},
        {fieldWidth - AT.choiceTextRoom, AT.choiceTextHeight}, Fit::Wrap);
    c.width = fieldWidth;
    c.height = t->height();
    inner = t;
  }

  const std::uint32_t rgb = bgColorARGB_ & 0xFFFFFF;
  auto button = make<ActivatableToggleButton>(plain(c.width, c.height, rgb), plain(c.width, c.height, COLOR_SELECTED),
                                              "", nullptr, plain(c.width, c.height, COLOR_PRESSED));
  button->setScaleWhenDown(1);
  // An answer can move to another choice but can't be taken back by a second tap.
  button->setIgnoreDeselect(true);
  c.button = button;
  auto& box = *button->contents();
  if (c.kind == ChoiceKind::Picture) {
    c.plate = make<Quad>(kPicturePlateWidth, kPicturePlateHeight, 0xFFFFFF);
    c.plate->setPosition((c.width - kPicturePlateWidth) / 2, (c.height - kPicturePlateHeight) / 2);
    box.addChild(c.plate);
    auto img = AssetLookup::getImage(SoundManager::soundNameFromPath(choice.media.imageFile));
    // A picture without a size would divide by zero. Others keep their proportions and fill 90% of
    // the plate in the tighter direction: 808 x 320 gives min(0.5, 1) * 0.9 = 0.45, so 363.6 x
    // 144.
    if (img->width() > 0 && img->height() > 0)
      img->setScale(0.9 * std::min(kPicturePlateWidth / img->width(), kPicturePlateHeight / img->height()));
    // The scale has to be set first, since the centring uses the scaled width and height.
    img->setPosition((c.width - img->width()) / 2, (c.height - img->height()) / 2);
    box.addChild(img);
  } else if (c.kind == ChoiceKind::Sound) {
    c.plate = make<Quad>(kSoundWidth, kSoundHeight, COLOR_PLATE);
    box.addChild(c.plate);
    c.audioOff = AssetLookup::getImage("audioOff");
    c.audioOn = AssetLookup::getImage("audioOn");
    for (const auto& a : {c.audioOff, c.audioOn}) {
      a->setPosition((c.width - a->width()) / 2, (c.height - a->height()) / 2);
      box.addChild(a);
    }
    c.audioOn->setVisible(false);
  } else {
    c.plate = make<Quad>(c.width, c.height, COLOR_PLATE);
    box.addChild(c.plate);
    inner->setPosition(kTextLeft, (c.height - inner->height()) / 2);
    box.addChild(inner);
  }
  auto radio = AssetLookup::getImage("radio1Base");
  c.radioOn = AssetLookup::getImage("radio1On");
  c.radioOn->setScale(AT.radioOnScale);
  double radioLeft = kRadioLeft, radioTop = (c.height - radio->height()) / 2;
  if (c.kind == ChoiceKind::Picture) {
    // A picture button stands 165 into the field, so its radio hangs outside it at 63 - 165 =
    // -102, which lines it up with the radios of the other kinds. Its top, 374 / 2 - 32 = 155, is
    // measured on the row and not on the lower button.
    radioLeft = kRadioLeft - kPictureX;
    radioTop = kPictureRow / 2 - AT.pictureRadioHalf;
  } else if (c.kind == ChoiceKind::Sound) {
    radioTop = AT.soundRadioCentreY - radio->height() / 2;
  }
  radio->setPosition(radioLeft, radioTop);
  c.radioOn->setPosition(radioLeft + (radio->width() - c.radioOn->width()) / 2,
                         radioTop + (radio->height() - c.radioOn->height()) / 2);
  c.radioOn->setVisible(false);
  box.addChild(radio);
  box.addChild(c.radioOn);

  // select and the reveal read the number back from here; play does the same with the sound name.
  button->properties().set("choiceNo", choice.choiceNo);
  if (!soundName.empty()) button->properties().set("soundName", soundName);

  // Placement in the field.
  ScrollField& field = choicesField();
  double y = 0, endY = 0;
  if (ra) {
    y = position;
    button->setPosition(0, y);
    endY = y + c.height;
    position += c.height + CHOICE_LINE_HEIGHT;
  } else {
    // position counts only the choices, so the question's height and the gap of 50 are added every
    // time. With a question and text choices 60 high, the first line is at 110 and its button
    // covers 116 to 176; position is then 66, and the next line starts at 66 + 60 + 50 = 176,
    // right under the button.
    const double y0 = position + (questionTextField ? questionTextField->height() : 0) + AT.choicesBelowQuestion;
    auto line = make<Quad>(c.kind == ChoiceKind::Picture ? kPictureRowWidth : c.width, CHOICE_LINE_HEIGHT, rgb);
    line->setPosition(0, y0);
    if (c.kind == ChoiceKind::Picture) {
      // The band is 374 high but starts 6 below the line, so it reaches 6 past the row. The next
      // row's line is added later and covers that strip.
      auto band = make<Quad>(kPictureRowWidth, kPictureRow, COLOR_PLATE);
      band->setPosition(0, y0 + CHOICE_LINE_HEIGHT);
      field.content()->addChild(band);
      extras_.push_back(band);
    }
    field.content()->addChild(line);
    extras_.push_back(line);
    y = y0 + CHOICE_LINE_HEIGHT;
    if (c.kind == ChoiceKind::Picture) {
      button->setPosition(kPictureX, y);
      endY = y0 + AT.pictureRowBottom;
      position += kPictureRow;
    } else {
      button->setPosition(0, y);
      endY = y + c.height;
      position += c.height + CHOICE_LINE_HEIGHT;
    }
  }
  field.addCancelTargetOnScroll(button);
  field.content()->addChild(button);
  // Each choice sets the height to its own bottom edge, so the last one made decides how far the
  // field scrolls.
  field.setContentsHeight(endY);

  // The listeners keep an index, as references into choices_ would break when the vector grows.
  // The range checks make a late tap do nothing after clear has emptied it.
  const std::size_t at = choices_.size();
  button->setChangeListener(guard([this, at](Event&) {
    if (at < choices_.size()) select(at);
  }));
  // Replays the sound only; answer_ and the marks stay as they are.
  button->setReselectListener(guard([this, at] {
    if (at < choices_.size()) play(choices_[at]);
  }));
  button->activate();
  button->setAlpha(0);
  auto appear = make<Tween>(button, TIME_TO_TRANSITION, Transitions::EASE_OUT);
  appear->fadeTo(1);
  // Pictures also slide down by 18 while they fade in, so they come to rest below the position set
  // above.
  if (c.kind == ChoiceKind::Picture) appear->animate("y", y + 18);
  // Each choice starts 0.1 s after the one before: the third waits 0.2 s. The last one therefore
  // ends last, which is why its tween carries onLast.
  appear->setDelay(0.1 * static_cast<double>(index));
  if (index + 1 == count) appear->setOnComplete(std::move(onLast));
  if (scheduler_) scheduler_->add(appear);
  choices_.push_back(std::move(c));
  buttons_.push_back(button);
  return button;
}

// Makes the choices and returns the reveal, which performAnswer runs later. Only the first
// expected number counts. An empty list has no last tween, so onLast isn't called then.
std::function<void(std::function<void()>)> ReadingQuestionDisplay::layoutAnswersChooseSingle(const LessonChoices& choices, const Array& expected,
                                                                        std::function<void()> onLast) {
  double position = 0;
  for (std::size_t i = 0; i < choices.size(); ++i) createAnswerButton(i, choices.size(), choices[i], position, onLast);
  const Value first = expected.empty() ? Value() : expected.front();
  return guard([this, first](std::function<void()> next) {
    // The learner's own mark goes first and taps are shut off; the expected choice is marked after
    // the wait. answer_ is left alone, so answer() still tells what was chosen.
    buttonOK->deactivate();
    for (auto& c : choices_) {
      setOn(c, false);
      c.button->deactivate(false);
    }
    // The reveal needs a scheduler for its waits; without one it is skipped and next runs at once.
    if (!scheduler_) return next();
    scheduler_->delayedCall(
        guard([this, first, next] {
          // next waits for both the sound and the 2 s delay. A sound of 3 s holds it for 3 s, one
          // of 1 s or none for 2 s.
          auto pending = std::make_shared<int>(2);
          auto release = [pending, next] {
            if (--*pending == 0) next();
          };
          const Choice* correct = nullptr;
          // Every choice with the expected number is marked, but only the first of them is played.
          for (auto& c : choices_) {
            if (c.button->properties()["choiceNo"].toNumber() != first.toNumber()) continue;
            setOn(c, true);
            if (!correct) correct = &c;
          }
          if (correct) play(*correct, release);
          else release();
          scheduler_->delayedCall(release, DELAY_AFTER_SHOW_ANSWER);
        }),
        DELAY_BEFORE_SHOW_ANSWER);
  });
}

// Replaces whatever is shown. The new question is laid out in clear's completion, so it comes at
// once on an empty display and after the fade otherwise. onStart is tied to the last choice's
// appearance, onAnswer to the OK button.
void ReadingQuestionDisplay::performQuestion(SubType subType, const std::optional<std::string>& enText,
                                             const std::optional<std::string>& jpText, const LessonChoices& choices,
                                             const Array& expected, std::function<void()> onStart,
                                             AnswerCallback onAnswer) {
  answered_ = false;
  clear(guard([this, subType, enText, jpText, choices, expected, onStart = std::move(onStart), onAnswer = std::move(onAnswer)]() mutable {
    _subType = subType;
    SoundManager::play("questions_b");
    somethingDisplayed_ = true;
    onAnswer_ = std::move(onAnswer);
    layoutQuestion(enText, jpText);
    answer_ = Value::null();
    auto started = guard([this, onStart] {
      // OK works before the last choice has faded in, so a quick answer can come first; onStart is
      // dropped then.
      if (!answered_ && onStart) onStart();
    });
    _showAnswer = layoutAnswersChooseSingle(choices, expected, started);
    auto p = panel();
    p->setVisible(true);
    choicesField().setVisible(true);
    fade(p, 1, TIME_TO_TRANSITION, {});
    buttonLayout();
  }));
  // The OK button shows at once, whatever the clear still fades.
  _subType = subType;
  buttonLayout();
}

// Passes straight on to next when no question is up, including while one fades out, so a caller's
// sequence doesn't stall.
void ReadingQuestionDisplay::performAnswer(std::function<void()> next) {
  if (!somethingDisplayed_ || !_showAnswer) {
    next();
    return;
  }
  _showAnswer(std::move(next));
}

// Ends the question's state at once and its picture after the fade. Taps, answers and the reveal
// stop here, while the old objects remain visible until the callback removes them. With nothing
// displayed, completion runs before the call returns.
void ReadingQuestionDisplay::clear(std::function<void()> completion) {
  if (!somethingDisplayed_) {
    completion();
    return;
  }
  // Set before the fade starts: a second clear during it finds nothing displayed and completes
  // immediately.
  somethingDisplayed_ = false;
  _showAnswer = nullptr;
  onAnswer_ = nullptr;
  choicesField().setContentsHeight(0);
  buttonOK->deactivate();
  buttonOK->setVisible(false);
  auto p = panel();
  const bool ra = _subType == SubType::READING_RA;
  // The old objects move into the callback, which removes just these, even if the members have
  // been filled again by then.
  auto buttons = std::move(buttons_);
  auto extras = std::move(extras_);
  choices_.clear();
  buttons_.clear();
  extras_.clear();
  for (const auto& b : buttons) b->deactivate(false);
  fade(p, 0, TIME_TO_TRANSITION, guard([this, p, ra, buttons, extras, completion = std::move(completion)] {
    p->setVisible(false);
    ScrollField& field = ra ? *choicesScrollA : *choicesScrollBC;
    if (ra) {
      enQuestionTextA->setVisible(false);
      jpQuestionTextA->setVisible(false);
    }
    field.setVisible(false);
    for (const auto& b : buttons) {
      field.removeCancelTargetOnScroll(b.get());
      b->removeFromParent(true);
    }
    for (const auto& e : extras) e->removeFromParent(true);
    // Both are hidden because performQuestion may already have shown the next layout's image; its
    // completion puts that one back.
    btnAreaBaseA->setVisible(false);
    btnAreaBaseBC->setVisible(false);
    // Comes last, as it may fill the same field and show the same panel that the lines above empty
    // and hide.
    completion();
  }));
}

}  // namespace lexoria
