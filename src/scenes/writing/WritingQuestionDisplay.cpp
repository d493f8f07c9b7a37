/*
 * Shows the lower half of a writing lesson: choice cards, sorting tables with their pieces, the
 * typing question's band and the OK button of a page. A perform method sets up its kind of
 * question and stores onAnswered_; the push methods then change the selection or the slots, and
 * pushOK hands the resulting list to onAnswered_. For sorting, performPartSortQuestion lays out
 * the passage before performSortQuestion puts table and pieces below it. The areas are built once
 * and shared by the questions, while cards_, slots_, pieces_ and pushed_ belong to one question
 * and are emptied by clear after its fade.
 */
#include "scenes/writing/WritingQuestionDisplay.h"

#include <algorithm>

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/text/TypeWriter.h"
#include "WyPlatform/stage/UIFactory.h"
#include "content/sound/SoundManager.h"
#include "platform/display/animation/Transitions.h"
#include "platform/display/text/FontRegistry.h"
#include "scenes/writing/WritingAnswers.h"
#include "scenes/writing/WritingAssets.h"

namespace lexoria {

using platform::Array;
using platform::Value;

namespace {
// A text card is as tall as a radio button, 132, so the buttons of neighbouring rows stay 12
// points apart.
constexpr double kPictureCardW = 644, kPictureCardH = 331, kTextCardW = 1771, kTextCardH = 132;
// A text card's text starts right of its radio button (132 wide at the card's left edge), so the
// button covers none of it.
constexpr double kTextCardTextX = 132 + 20;
// Text cards stand in rows from 120 points down above the button bar, their radio buttons apart;
// when they need more rows than fit there, they share the rows in columns across the picture
// cards' width.
constexpr double kCardsLeft = 60, kCardsWidth = 2106, kTextCardsTop = 120, kTextCardsGap = 20,
                 kTextCardsPitch = kTextCardH + 12;
// The two columns make a table 2090 wide; from its left edge at 20 it ends at 2110, inside the
// contents' width of 2140.
constexpr double kItemColumn = 420, kEnglishColumn = 1670, kTitleHeight = 70, kCellBorder = 2;
constexpr double kAreaWidth = 2180, kAreaHeightWD = 640, kAreaHeightWF = 770, kAreaContentsWidth = 2140,
                 kAreaBottomMargin = 30;
constexpr const char* kAreaContents = "contents";
// Where the display's parts stand: the question line, the typing question's band (its centre at
// the band's origin), the choice cards and their radio buttons, the passage and picture above a
// sorting table, the table's cells and the pieces below it.
constexpr struct {
  Placement questionText{109, 30};
  double typingBandHeight = 328, typingBandY = -164;
  Placement typingRule{-1024, 45 - 1};
  Box typingRuleBox{2048, 2};
  Placement typingMeaning{-1024, 90 - 30};
  Box typingMeaningBox{2048, 110};
  double frameX = 14;
  double pieceBandY = 315, pieceBandHeight = 160;
  double resetLeftOfOk = 330, backLeftOfOk = 660, sideButtonsBelowOk = 10;
  double giveUpRightMargin = 20, giveUpCentreBelowHeader = 105;
  double pictureCardsTop = 117, pictureCardsMinGap = 10, cardInset = 10;
  double textCardTextRightMargin = 30, textCardTextHeight = 120;
  Box pictureBox{624, 311};
  double pictureSlideX = 200, textSlideY = 100;
  int radioSize = 132;
  Placement textRadioMark{63, 67}, pictureRadioMark{64, 64};
  double radioOnScale = 0.9, pictureRadioCentreY = 500, radioHalf = 66;
  double passageWidthBesidePicture = 1350, passageRightMargin = 10, passageMaxHeight = 480;
  Placement passage{10, 10};
  // The picture centred in the room right of the passage.
  Placement passagePicture{10 + 1350 + 381, 0, Anchor::Top};
  // Half of this width is the 381 in passagePicture, which puts the box from 1360, the passage's
  // right end, to 2122. Change the two together.
  Box passagePictureBox{762, 374};
  double tableTopGap = 50, tableLeft = 20;
  double cellTextWidth = 1620, cellPaddingWD = 33, cellPaddingWF = 40, englishTextInset = 20, slotPadWF = 10;
  double cursorRiseWF = 4, cursorBorder = 9;
  double piecesTopGap = 50;
  Box wdPiece{400, 100};
  double wdPieceTextWidth = 380, wdPieceTextX = 10, wdPiecePivotX = 200;
  double wdPieceFirstX = 252, wdPiecePitch = 530, wdPieceY = 345;
  Box wfPieceTextMax{2010, 780};
  double wfPiecePadding = 20, wfPieceBorder = 4, wfPieceTextInset = 10, wfPiecesX = 40, wfPieceGap = 35;
} AT;

constexpr std::uint32_t kTitleBlue = 0x3A7BD5, kCursorColor = 0xFB7765, kPlacedGrey = 0xB9B8AE,
                        kBorderGrey = 0xC8C8C8, kWfInner = 0xFFFCE9, kWfPlacedInner = 0xFCFCFC;

// A texture that cannot be found is replaced by a plain 300 x 110 one, so the button still exists
// and can be pushed, and its users need no null test.
ActivatableButtonPtr atlasButton(const std::string& name, std::function<void()> onPush) {
  platform::TexturePtr t;
  try {
    t = AssetLookup::getTexture(name, writingassets::ATLAS);
  } catch (const std::exception&) {
    t = platform::Texture::fromColor(300, 110, 0xFFCCCCCC);
  }
  auto b = platform::make<ActivatableButton>(t);
  b->setListener(platform::makeListener([onPush](platform::Event&) { onPush(); }));
  return b;
}

// Draws an outline from four bars laid along the inside of the w x h box, so it adds nothing to a
// cell's size. It takes no touches itself.
std::shared_ptr<platform::Sprite> frameBox(double w, double h, std::uint32_t border, double size) {
  auto s = platform::make<platform::Sprite>();
  for (auto [x, y, bw, bh] : {std::tuple{0.0, 0.0, w, size}, std::tuple{0.0, h - size, w, size},
                              std::tuple{0.0, 0.0, size, h}, std::tuple{w - size, 0.0, size, h}}) {
    auto q = platform::make<platform::Quad>(bw, bh, border);
    q->setPosition(x, y);
    s->addChild(q);
  }
  s->setTouchable(false);
  return s;
}

// A cell's text, centred on its height and cut at its box (or shrunk to it).
platform::TextFieldPtr text(const std::string& t, double size, bool bold, double w, double h, const char* hAlign,
                            bool english, std::uint32_t color = 0x000000, Fit fit = Fit::Clip) {
  return UIFactory::label(t,
                          {.style = english ? &TypeWriter::STYLE_ENGLISH : &TypeWriter::STYLE_BASE,
                           .size = size, .color = color, .bold = bold, .hAlign = hAlign, .vAlign = "center"},
                          {w, h}, fit);
}

// Measures the wrapped height with a throwaway field that grows downwards. The result is never
// less than the type size, so a row with empty text still has a height.
double textHeightOf(const std::string& t, double size, double w, bool english) {
  auto f = TypeWriter::textField(t, english ? TypeWriter::STYLE_LONGTEXT_ENGLISH : TypeWriter::STYLE_BASE,
                                 Value{{"size", size}, {"bold", true}, {"autoSize", "vertical"}}, w, 100);
  return std::max(f->textBounds().height, size);
}
}  // namespace

// Rows are filled up to what fits above the button bar, and columns are added when the cards need
// more. With room for four rows, six cards take (6 + 3) / 4 = 2 columns, each (2106 - 20) / 2 =
// 1043 wide. Both counts are at least 1, so no later division is by zero, not even without cards.
WritingQuestionDisplay::TextCardGrid WritingQuestionDisplay::textCardGrid(int n) {
  TextCardGrid g;
  g.rows = std::max(1, static_cast<int>((BUTTON_BAR_Y - kTextCardsTop - kTextCardH) / kTextCardsPitch) + 1);
  g.columns = std::max(1, (n + g.rows - 1) / g.rows);
  g.cardWidth = g.columns == 1 ? kTextCardW : (kCardsWidth - (g.columns - 1) * kTextCardsGap) / g.columns;
  return g;
}

// In a grid of two columns 1043 wide, card 3 falls in row 1, column 1: x = 60 + 1043 + 20 = 1123
// and y = 120 + 144 = 264.
platform::Point WritingQuestionDisplay::textCardPlace(int i, const TextCardGrid& g) {
  // Row by row, as the choices read.
  const int row = i / g.columns, column = i % g.columns;
  return {kCardsLeft + column * (g.cardWidth + kTextCardsGap), kTextCardsTop + row * kTextCardsPitch};
}

// Builds the areas that all questions share and leaves them hidden, folded or transparent. The
// order of the addChild calls is the drawing order: the choices area lies over the sorting frames,
// and the give-up button over everything.
WritingQuestionDisplay::WritingQuestionDisplay(platform::JugglerPtr juggler) : juggler_(std::move(juggler)) {
  questionArea_ = platform::make<platform::Sprite>();
  questionArea_->setScaleY(0);
  textQuestionJp_ = TypeWriter::textField("", TypeWriter::STYLE_BASE, Value{{"size", 43}, {"vAlign", "center"}}, 1990, 60);
  textQuestionEn_ = TypeWriter::textField("", TypeWriter::STYLE_ENGLISH, Value{{"vAlign", "center"}}, 1990, 60);
  for (auto& t : {textQuestionJp_, textQuestionEn_}) {
    place(*t, AT.questionText);
    t->setVisible(false);
    questionArea_->addChild(t);
  }
  addChild(questionArea_);

  questionAreaTyping_ = platform::make<platform::Sprite>();
  questionAreaTyping_->setY(TYPING_HEADER_Y);
  questionAreaTyping_->setVisible(false);
  auto grey = platform::make<platform::Quad>(WIDTH, AT.typingBandHeight, 0xdcdcdc);
  grey->setPosition(-WIDTH / 2, AT.typingBandY);
  auto border = platform::make<platform::Quad>(AT.typingRuleBox.width, AT.typingRuleBox.height, 0xFFFFFF);
  place(*border, AT.typingRule);
  textQuestionJpTyping_ = UIFactory::label("", {.style = &TypeWriter::STYLE_AUTOBREAK, .size = 43, .touchable = true},
                                           AT.typingMeaningBox, Fit::Wrap);
  place(*textQuestionJpTyping_, AT.typingMeaning);
  textQuestionJpTyping_->setVisible(false);
  questionAreaTyping_->addChild(grey);
  questionAreaTyping_->addChild(border);
  questionAreaTyping_->addChild(textQuestionJpTyping_);
  // The band's origin is the middle of the view, which is why its parts have negative x values:
  // the grey quad starts at -1104.
  questionAreaTyping_->setX(WIDTH / 2);
  addChild(questionAreaTyping_);

  for (auto* frame : {&frameWD_, &frameWF_}) {
    // Both sorting frames have the same build and differ in height alone: 640 for WRITING_WD, 770
    // for the other.
    const bool wd = frame == &frameWD_;
    *frame = platform::make<platform::Sprite>();
    (*frame)->setPosition(AT.frameX, ORDER_AREA_Y);
    (*frame)->setVisible(false);
    (*frame)->setScaleY(0);
    const double h = wd ? kAreaHeightWD : kAreaHeightWF;
    auto area = ScrollField::create(kAreaWidth, h, kAreaContentsWidth, h, 0xFFFFFF, 0, juggler_);
    // The knob stands inside the frame, right of the contents.
    area->setKnobMargin(-area->knobSize());
    area->setVisible(false);
    auto contents = platform::make<platform::Sprite>();
    // performPartSortQuestion and performSortQuestion find this sprite by its name. Emptying it,
    // not the scroll field's content, leaves the rest of the field alone.
    contents->setName(kAreaContents);
    area->content()->addChild(contents);
    (*frame)->addChild(area);
    (wd ? areaWD_ : areaWF_) = area;
    addChild(*frame);
  }

  choicesArea_ = platform::make<platform::Sprite>();
  choicesArea_->setAlpha(0);
  itemBaseSprite_ = platform::make<platform::Sprite>();
  auto band = platform::make<platform::Quad>(WIDTH, AT.pieceBandHeight, 0xFFD441);
  band->setY(AT.pieceBandY);
  itemBaseSprite_->addChild(band);
  itemBaseSprite_->setVisible(false);
  choicesArea_->addChild(itemBaseSprite_);
  btnAreaImage_ = platform::make<platform::Sprite>();
  if (auto bar = writingassets::atlasImage("btnAreaBase")) {
    bar->setWidth(WIDTH);
    btnAreaImage_->addChild(bar);
  }
  btnAreaImage_->setY(BUTTON_BAR_Y);
  btnAreaImage_->setVisible(false);
  choicesArea_->addChild(btnAreaImage_);
  choicesSprite_ = platform::make<platform::Sprite>();
  choicesArea_->addChild(choicesSprite_);
  buttonOK_ = atlasButton("btnOK", [this] { pushOK(); });
  buttonReset_ = atlasButton("btnAllClear", UIFactory::tapped([this] { pushReset(); }));
  buttonBack_ = atlasButton("btnBack", UIFactory::tapped([this] { pushBack(); }));
  buttonOK_->setPosition(OK_X, OK_Y);
  buttonReset_->setPosition(OK_X - AT.resetLeftOfOk, OK_Y + AT.sideButtonsBelowOk);
  buttonBack_->setPosition(OK_X - AT.backLeftOfOk, OK_Y + AT.sideButtonsBelowOk);
  for (auto& b : {buttonOK_, buttonReset_, buttonBack_}) {
    b->setVisible(false);
    choicesArea_->addChild(b);
  }
  addChild(choicesArea_);

  // The listener does nothing until performTypingQuestion puts in the one for its question; clear
  // takes that one out again.
  giveUpBtn_ = atlasButton("btn_next", [] {});
  giveUpBtn_->setPosition(WIDTH - AT.giveUpRightMargin - giveUpBtn_->width(),
                          TYPING_HEADER_Y + AT.giveUpCentreBelowHeader - giveUpBtn_->height() / 2);
  giveUpBtn_->setVisible(false);
  addChild(giveUpBtn_);
}

// A done callback is bound to the question_ object in force at the time of the call. clear
// replaces that object before it starts its own tweens, so its callbacks hang on the new object
// and those of the question before on the old one.
void WritingQuestionDisplay::tween(const std::shared_ptr<platform::DisplayObject>& target, double time,
                                   const Value& props, std::function<void()> done, double delay,
                                   const char* transition) {
  // The props are copied so that adding the transition leaves the caller's value as it was.
  Value p = props;
  if (transition) p.set("transition", transition);
  auto t = juggler_->tween(target, time, p);
  if (delay > 0) t->setDelay(delay);
  if (done) t->setOnComplete(question_->guard(std::move(done), weak_from_this()));
}

void WritingQuestionDisplay::later(double seconds, std::function<void()> f) {
  juggler_->delayedCall(question_->guard(std::move(f), weak_from_this()), seconds);
}

// Hides the frames at once instead of folding them. The slots stay in slots_ until clear's fade
// ends; just their cursors are taken out of the table here.
void WritingQuestionDisplay::closeOrderingFrames() {
  for (auto& f : {frameWD_, frameWF_}) {
    f->setVisible(false);
    f->setScaleY(0);
  }
  for (auto& s : slots_) {
    if (s.cursor) s.cursor->removeFromParent();
  }
}

// Takes the question down in two steps: frames, typing band and give-up button go at once, the
// rest after the fade of the choices area. With nothing displayed, onDone runs inside this call.
void WritingQuestionDisplay::clear(std::function<void()> onDone) {
  if (!displayed_) {
    if (onDone) onDone();
    return;
  }
  hasReveal_ = false;
  displayed_ = false;
  // This has to come before the tweens below: their callbacks must be bound to the new object, as
  // the old one goes away here.
  question_ = std::make_unique<Lifetime>();
  tween(questionArea_, TRANSITION, Value{{"scaleY", 0}});
  questionAreaTyping_->setVisible(false);
  giveUpBtn_->deactivate();
  giveUpBtn_->setVisible(false);
  giveUpBtn_->setListener(nullptr);
  closeOrderingFrames();
  tween(choicesArea_, TRANSITION, Value{{"alpha", 0}}, [this, onDone] {
    textQuestionJp_->setVisible(false);
    textQuestionEn_->setVisible(false);
    itemBaseSprite_->setVisible(false);
    btnAreaImage_->setVisible(false);
    for (auto& b : {buttonOK_, buttonReset_, buttonBack_}) {
      b->deactivate();
      b->setVisible(false);
    }
    // The sprites go first and the records holding them after, all before onDone, so a question
    // started from there begins with empty lists.
    choicesSprite_->removeChildren(0, -1, true);
    cards_.clear();
    pieces_.clear();
    slots_.clear();
    pushed_.clear();
    selection_.reset();
    if (onDone) onDone();
  });
}

// Gives the x of item i of n, each w wide, in a width W. With W 2106, w 644 and g 10, three items
// leave 174, which makes four gaps of 43.5 and the positions 43.5, 731 and 1418.5. When such gaps
// would be narrower than g, the outer items go to the edges and the room is shared between them.
// When there is no room left, the items overlap at steps of W / n: four items stand 526.5 apart.
double WritingQuestionDisplay::spreadPosition(int i, int n, double W, double w, double g) {
  if (W == 0 || n <= 0) return 0;
  const double F = W - n * w;
  if (F > 0 && F / (n + 1) >= g) return (w + F / (n + 1)) * i + F / (n + 1);
  if (F > 0) return n > 1 ? (w + F / (n - 1)) * i : 0;
  return i * W / n;
}

// Adds cards to cards_ without emptying it and does not call clear itself, so the question before
// must have been cleared. OK stays off until pushRadio has made a selection.
void WritingQuestionDisplay::performChoiceQuestion(int, const std::string& enText, const std::string& jpText,
                                                   const Value& choices, int choiceOrder, const Array& answers,
                                                   std::function<void()> onStarted, Answered onAnswered) {
  SoundManager::play("questions_b");
  displayed_ = true;
  hasReveal_ = true;
  answers_ = answers;
  onAnswered_ = std::move(onAnswered);
  textQuestionEn_->setText(enText);
  textQuestionJp_->setText(jpText);
  textQuestionEn_->setVisible(!enText.empty());
  textQuestionJp_->setVisible(!jpText.empty());
  selection_.reset();
  btnAreaImage_->setVisible(true);
  buttonOK_->setVisible(true);
  buttonOK_->setX(OK_X);
  buttonOK_->deactivate();
  // Shuffling changes the places alone: the answer is taken from a card's choiceNo, not from its
  // position.
  Value list = choiceOrder == 2 ? Util::shuffleArray(choices) : choices;
  const int n = static_cast<int>(list.size());
  const TextCardGrid grid = textCardGrid(n);
  for (int i = 0; i < n; ++i) {
    const Value& choice = list[static_cast<std::size_t>(i)];
    // A choice with any text becomes a text card, even if it names a picture too; that picture
    // then affects nothing but the background colour.
    const bool isText = !choice["choice"]["text"].asString().empty();
    const double cw = isText ? grid.cardWidth : kPictureCardW, ch = isText ? kTextCardH : kPictureCardH;
    const platform::Point place = textCardPlace(i, grid);
    // Text cards follow the grid, while picture cards share a single row spread over the same
    // width.
    const double left = isText ? place.x : kCardsLeft + spreadPosition(i, n, kCardsWidth, cw, AT.pictureCardsMinGap);
    const double top = isText ? place.y : AT.pictureCardsTop;
    Card c;
    c.choice = choice;
    // The button's own texture is fully transparent; it gives the card its touch area, and the
    // visible parts are added to its contents.
    c.card = platform::make<ActivatableButton>(platform::Texture::fromColor(static_cast<int>(cw), static_cast<int>(ch), 0x00FFFFFF));
    c.card->setScaleWhenDown(1);
    auto bg = platform::make<platform::Quad>(cw - 2 * AT.cardInset, ch - 2 * AT.cardInset,
                                             isText && choice["choice"]["imageFile"].isNullish() ? 0xFFFCE8 : 0xFFFFFF);
    bg->setPosition(AT.cardInset, AT.cardInset);
    c.card->contents()->addChild(bg);
    const std::string picture = choice["choice"]["imageFile"].asString();
    if (isText) {
      const std::string label = choice["choice"]["text"].asString();
      const bool japanese = TypeWriter::isIncludeJapanese(label);
      // The text gets what is left beside the radio button: in a card 1771 wide, 1771 - 152 - 30 =
      // 1589. Longer text is shrunk to fit.
      auto t = text(label, japanese ? 43 : 49.6, true, cw - kTextCardTextX - AT.textCardTextRightMargin,
                    AT.textCardTextHeight, "left", !japanese, 0x000000, Fit::Shrink);
      t->setPosition(kTextCardTextX, (ch - AT.textCardTextHeight) / 2);
      c.card->contents()->addChild(t);
    } else if (auto img = writingassets::lessonImage(picture)) {
      writingassets::fit(*img, AT.pictureBox.width, AT.pictureBox.height);
      img->setPosition((cw - img->width()) / 2, (ch - img->height()) / 2);
      c.card->contents()->addChild(img);
    }
    // A card chooses like its radio button: the pictures have no zoom control of their own.
    const std::size_t index = cards_.size();
    // The listener keeps an index, not a reference: cards_ moves its entries when it grows. The
    // index is the place this card takes at the push_back below.
    c.card->setListener(platform::makeListener([this, index](platform::Event&) { pushRadio(index); }));
    // The cards start off their places, pictures 200 to the right and texts 100 below, and slide
    // in while they fade in.
    c.card->setPosition(left + (isText ? 0 : AT.pictureSlideX), top + (isText ? AT.textSlideY : 0));
    c.card->setAlpha(0);
    choicesSprite_->addChild(c.card);
    c.card->activate();
    const bool last = i == n - 1;
    // Starts are 0.1 seconds apart, so the third card begins 0.2 seconds after the first.
    tween(c.card, 0.2, Value{{"x", left}, {"y", top}, {"alpha", 1}}, last ? onStarted : nullptr, 0.1 * i,
          platform::Transitions::EASE_OUT);
    // The radio button.
    c.radio = platform::make<ActivatableButton>(platform::Texture::fromColor(AT.radioSize, AT.radioSize, 0xFFFFFFFF));
    c.radio->setScaleWhenDown(1);
    const Placement& mark = isText ? AT.textRadioMark : AT.pictureRadioMark;
    // The pictures are stacked in this order with the "on" mark last, so it covers the base once
    // pushRadio shows it.
    for (const char* name : {"radioBaseOn", "radio1Base"})
      if (auto img = writingassets::atlasImage(name)) {
        img->setPivot(img->width() / 2, img->height() / 2);
        lexoria::place(*img, mark);
        c.radio->contents()->addChild(img);
      }
    if (auto on = writingassets::atlasImage("radio1On")) {
      on->setPivot(on->width() / 2, on->height() / 2);
      lexoria::place(*on, mark);
      on->setScale(AT.radioOnScale);
      on->setVisible(false);
      c.radio->contents()->addChild(on);
      c.radioOn = on;
    }
    // Each radio button stands on its own card: text cards are rows, so their radios follow the
    // rows down (one shared height would stack every radio on one point).
    c.radio->setPosition(left, (isText ? top + ch / 2 : AT.pictureRadioCentreY) - AT.radioHalf);
    c.radio->setAlpha(0);
    c.radio->setListener(platform::makeListener([this, index](platform::Event&) { pushRadio(index); }));
    choicesSprite_->addChild(c.radio);
    c.radio->activate();
    tween(c.radio, 0.2, Value{{"alpha", 1}}, last ? onStarted : nullptr, 0.1 * i, platform::Transitions::EASE_OUT);
    cards_.push_back(std::move(c));
  }
  questionArea_->setScaleY(0);
  tween(questionArea_, TRANSITION, Value{{"scaleY", 1}});
  tween(choicesArea_, TRANSITION, Value{{"alpha", 1}});
}

// Behaves as a radio group: the other cards lose their mark first. A push on the chosen card
// changes nothing, so a choice can be changed but not taken back.
void WritingQuestionDisplay::pushRadio(std::size_t index) {
  if (index >= cards_.size() || cards_[index].selected) return;
  for (auto& c : cards_) {
    c.selected = false;
    if (c.radioOn) c.radioOn->setVisible(false);
  }
  cards_[index].selected = true;
  if (cards_[index].radioOn) cards_[index].radioOn->setVisible(true);
  selection_ = cards_[index].choice["choiceNo"];
  buttonOK_->activate();
}

// Builds the answer from the state of the question: the choiceNo of the slots from top to bottom
// for a sorting question, otherwise a list of one entry.
void WritingQuestionDisplay::pushOK() {
  if (!onAnswered_) return;
  Array answered;
  if (!slots_.empty() || !pieces_.empty()) {
    for (const auto& s : slots_) answered.push_back(s.choiceNo);
  } else {
    // Without a selection the entry is 0. That happens on a page, whose callback ignores the list.
    answered.push_back(selection_ ? *selection_ : Value(0));
  }
  onAnswered_(answered);
}

// Shows the right choice in place of the learner's: the marks go off, the right one comes on after
// REVEAL_DELAY, and next runs REVEAL_NEXT later. hasReveal_ is set by choice questions alone;
// after the other kinds next runs at once.
void WritingQuestionDisplay::performAnswer(std::function<void()> next) {
  if (!hasReveal_) {
    if (next) next();
    return;
  }
  buttonOK_->deactivate();
  for (auto& c : cards_) {
    c.selected = false;
    if (c.radioOn) c.radioOn->setVisible(false);
    // Taps must not reach pushRadio any more, as it would move the mark and turn OK on again
    // during the reveal.
    c.card->setTouchable(false);
    c.radio->setTouchable(false);
  }
  later(REVEAL_DELAY, [this, next] {
    // As in WritingAnswers::judge, the first answer is the one that counts, and the comparison is
    // loose: a choiceNo of "2" matches the answer 2.
    const Value right = answers_.empty() ? Value() : answers_[0];
    for (auto& c : cards_)
      if (WritingAnswers::looseEquals(c.choice["choiceNo"], right)) {
        c.selected = true;
        if (c.radioOn) c.radioOn->setVisible(true);
      }
    later(REVEAL_NEXT, [next] {
      if (next) next();
    });
  });
}

// Takes the touch away from the cards and turns OK off. Nothing gives it back to these cards; the
// next choice question makes new ones.
void WritingQuestionDisplay::touchableBtnTextChoices() {
  buttonOK_->deactivate();
  for (auto& c : cards_) {
    c.card->setTouchable(false);
    c.radio->setTouchable(false);
  }
}

// Prepares a sorting part: picks the scroll area, empties it and lays out the passage with its
// picture. The area stays hidden until performSortQuestion shows it. What carries over is
// passageBottom_, from which layoutTable takes the table's top.
void WritingQuestionDisplay::performPartSortQuestion(const Value&, SubType subType, int,
                                                     const std::string& directiveText,
                                                     const std::optional<std::string>& imageFile) {
  currentArea_ = subType == SubType::WRITING_WD ? areaWD_ : areaWF_;
  areaContents_ = std::static_pointer_cast<platform::Sprite>(currentArea_->content()->getChildByName(kAreaContents));
  areaContents_->removeChildren(0, -1, true);
  currentArea_->setVisible(false);
  passageBottom_ = 0;
  // Without a directive passageBottom_ is 0, and the table starts at tableTopGap, 50.
  if (directiveText.empty()) return;
  auto picture = imageFile ? writingassets::lessonImage(*imageFile) : nullptr;
  const double width = picture ? AT.passageWidthBesidePicture : kAreaContentsWidth - currentArea_->knobSize() - AT.passageRightMargin;
  auto passage = UIFactory::label(
      directiveText, {.style = &TypeWriter::STYLE_LONGTEXT, .size = 40, .bold = true, .leading = 1, .touchable = true},
      {width, AT.passageMaxHeight}, Fit::Wrap);
  place(*passage, AT.passage);
  areaContents_->addChild(passage);
  // A passage 300 high gives 10 + 300 = 310. Anything above 480 counts as 480, so the table starts
  // at 540 at the latest unless a picture reaches further down.
  passageBottom_ = AT.passage.y + std::min(AT.passageMaxHeight, passage->textBounds().height);
  if (picture) {
    writingassets::fit(*picture, AT.passagePictureBox.width, AT.passagePictureBox.height);
    place(*picture, AT.passagePicture);
    areaContents_->addChild(picture);
    passageBottom_ = std::max(passageBottom_, picture->height());
  }
}

// Clears the question before by itself, so the setup may run at once or after a fade. The
// arguments are captured by value because the caller's may be gone by then.
void WritingQuestionDisplay::performSortQuestion(SubType subType, const Value& question, const Array& answers,
                                                 std::function<void()> onStarted, Answered onAnswered) {
  clear([this, subType, question, answers, onStarted, onAnswered] {
    SoundManager::play("questions_b");
    displayed_ = true;
    hasReveal_ = false;
    subType_ = subType;
    answers_ = answers;
    onAnswered_ = onAnswered;
    // When no sorting part has been prepared yet, the area is chosen here by the sub type.
    if (!currentArea_) {
      currentArea_ = subType == SubType::WRITING_WD ? areaWD_ : areaWF_;
      areaContents_ = std::static_pointer_cast<platform::Sprite>(currentArea_->content()->getChildByName(kAreaContents));
    }
    // The table has to come first: layoutPieces reads the passageBottom_ that layoutTable moves
    // down to the table's foot.
    layoutTable(subType, question);
    layoutPieces(subType, question);
    for (auto& p : pieces_) {
      // Painting needs the pieceColor_ that layoutPieces has set for this sub type.
      paintPiece(p, false);
      p.button->activate();
    }
    auto frame = subType == SubType::WRITING_WD ? frameWD_ : frameWF_;
    frame->setVisible(true);
    tween(frame, TRANSITION, Value{{"scaleY", 1}});
    tween(choicesArea_, TRANSITION, Value{{"alpha", 1}});
    if (onStarted) onStarted();
    for (auto& b : {buttonOK_, buttonReset_, buttonBack_}) {
      b->setVisible(true);
      b->deactivate();
    }
    buttonOK_->setX(OK_X);
    pushed_.clear();
    // Tall tables and long piece lists scroll: every piece and slot can be reached.
    currentArea_->setContentsHeight(contentsBottom_ + kAreaBottomMargin);
    currentArea_->setScrollY(0);
    currentArea_->setVisible(true);
    showCursor(0);
  });
}

// Draws the title row and then the rows, where WRITING_WD asks for the left column and the other
// type for the sentence on the right. A row is either fixed, with its text shown, or a slot to be
// filled from the pieces.
void WritingQuestionDisplay::layoutTable(SubType subType, const Value& question) {
  const bool wd = subType == SubType::WRITING_WD;
  auto& area = *areaContents_;
  double y = passageBottom_ + AT.tableTopGap;
  const double x0 = AT.tableLeft;
  auto titleItem = platform::make<platform::Quad>(kItemColumn, kTitleHeight, kTitleBlue);
  auto titleEn = platform::make<platform::Quad>(kEnglishColumn, kTitleHeight, kTitleBlue);
  titleItem->setPosition(x0, y);
  titleEn->setPosition(x0 + kItemColumn, y);
  area.addChild(titleItem);
  area.addChild(titleEn);
  auto t1 = text("項目", 42, false, kItemColumn, kTitleHeight, "center", false, 0xFFFFFF);
  t1->setPosition(x0, y);
  auto t2 = text("英文", 42, false, kEnglishColumn, kTitleHeight, "center", false, 0xFFFFFF);
  t2->setPosition(x0 + kItemColumn, y);
  area.addChild(t1);
  area.addChild(t2);
  y += kTitleHeight;
  const Value& rows = question["placeHolder"]["text"];
  const Value& choices = question["choices"];
  slots_.clear();
  // Placeholder i belongs to choice i, and the table ends with the shorter of the two lists.
  for (std::size_t i = 0; i < rows.size() && i < choices.size(); ++i) {
    const std::string placeholder = rows[i].asString();
    const Value& choice = choices[i];
    const std::string choiceText = choice["choice"]["text"].asString();
    // The same flag makes the choice a piece in layoutPieces, so the text missing here is offered
    // there.
    const bool slot = choice["choice"]["bool"].truthy();
    // The row takes its height from the English sentence, which is the placeholder for WRITING_WD
    // and the choice otherwise. A sentence measuring 33 gives 33 + 33 + 2 = 68 or 33 + 40 + 2 =
    // 75.
    const double h = (wd ? textHeightOf(placeholder, 33, AT.cellTextWidth, true) + AT.cellPaddingWD
                         : textHeightOf(choiceText, 33, AT.cellTextWidth, true) + AT.cellPaddingWF) + kCellBorder;
    const double cellX = wd ? x0 : x0 + kItemColumn, cellW = wd ? kItemColumn : kEnglishColumn;
    area.addChild(frameBox(kItemColumn, h, kBorderGrey, kCellBorder));
    area.getChildAt(-1)->setPosition(x0, y);
    area.addChild(frameBox(kEnglishColumn, h, kBorderGrey, kCellBorder));
    area.getChildAt(-1)->setPosition(x0 + kItemColumn, y);
    auto box = platform::make<platform::Quad>(cellW - 2 * kCellBorder, h - 2 * kCellBorder, 0xFFFCE9);
    box->setPosition(cellX + kCellBorder, y + kCellBorder);
    // In a fixed row the filled background shows from the start; in a slot pushPiece turns it on
    // and showSlotNumber off.
    box->setVisible(!slot);
    area.addChild(box);
    if (wd) {
      auto en = text(placeholder, 33, true, AT.cellTextWidth, h, "left", true);
      en->setPosition(x0 + kItemColumn + AT.englishTextInset, y);
      area.addChild(en);
    } else {
      auto item = text(placeholder, 33, true, kItemColumn, h, "center", false);
      item->setPosition(x0, y);
      area.addChild(item);
    }
    if (slot) {
      Slot s;
      // Counted from 1 over all rows, fixed ones included: a slot in the third row writes 3 when
      // showSlotNumber empties it.
      s.rowNumber = static_cast<int>(i) + 1;
      s.choiceNo = choice["choiceNo"];
      // A "WF" slot shows its sentence left-aligned once filled: 10 points in, as a fixed row's.
      const double pad = wd ? 0 : AT.slotPadWF;
      s.label = text(choice["choiceNo"].toString(), wd ? 32 : 33, true, cellW - 2 * pad, h, "center", !wd);
      s.label->setPosition(cellX + pad, y);
      area.addChild(s.label);
      s.filledBox = box;
      // Outside WRITING_WD the cursor begins 4 points higher and is 4 points taller, so its lower
      // edge still meets the row's.
      auto cursor = frameBox(cellW, h + (wd ? 0 : AT.cursorRiseWF), kCursorColor, AT.cursorBorder);
      cursor->setPosition(cellX, y - (wd ? 0 : AT.cursorRiseWF));
      cursor->setVisible(false);
      area.addChild(cursor);
      s.cursor = cursor;
      slots_.push_back(std::move(s));
    } else {
      auto fixed = text(choiceText, wd ? 32 : 33, true, wd ? kItemColumn : AT.cellTextWidth, h, wd ? "center" : "left", !wd);
      fixed->setPosition(wd ? x0 : x0 + kItemColumn + AT.slotPadWF, y);
      area.addChild(fixed);
    }
    y += h;
  }
  // From here on passageBottom_ means the table's foot, where layoutPieces begins. contentsBottom_
  // is the same until pieces laid inside the area push it further down.
  passageBottom_ = y;
  contentsBottom_ = y;
}

// WRITING_WD pieces stand side by side on the yellow band, outside the scroll area. The other type
// has whole sentences, which are stacked under the table and scroll with it.
void WritingQuestionDisplay::layoutPieces(SubType subType, const Value& question) {
  const bool wd = subType == SubType::WRITING_WD;
  pieceColor_ = wd ? 0xFFFCE9 : 0xFFD441;
  if (wd) itemBaseSprite_->setVisible(true);
  btnAreaImage_->setVisible(true);
  Value list = question["choiceOrder"].toNumber() == 2 ? Util::shuffleArray(question["choices"]) : question["choices"];
  pieces_.clear();
  double wfY = passageBottom_ + AT.piecesTopGap;
  for (const Value& choice : list.arr()) {
    // Choices without the flag already stand in the table as fixed rows.
    if (!choice["choice"]["bool"].truthy()) continue;
    Piece p;
    p.choice = choice;
    const std::string label = choice["choice"]["text"].asString();
    if (wd) {
      p.button = platform::make<ActivatableButton>(platform::Texture::fromColor(
          static_cast<int>(AT.wdPiece.width), static_cast<int>(AT.wdPiece.height), 0xFFFFFFFF));
      auto t = text(label, 33, true, AT.wdPieceTextWidth, AT.wdPiece.height, "center", true);
      t->setAutoScale(true);
      t->setX(AT.wdPieceTextX);
      p.button->contents()->addChild(t);
      p.button->setPivotX(AT.wdPiecePivotX);
      // The pivot is the middle of the piece, so x is its centre: the first stands at 252 and
      // covers 52 to 452, the second at 782.
      p.button->setPosition(AT.wdPieceFirstX + AT.wdPiecePitch * static_cast<double>(pieces_.size()), AT.wdPieceY);
      choicesSprite_->addChild(p.button);
    } else {
      auto t = UIFactory::label(label,
                                {.style = &TypeWriter::STYLE_AUTOBREAK,
                                 .size = 33,
                                 .bold = true,
                                 .leading = 1,
                                 .font = platform::FontRegistry::kEnglish,
                                 .touchable = true},
                                AT.wfPieceTextMax, Fit::Wrap);
      const auto b = t->textBounds();
      // The piece is as large as its text plus 20, not as the 2010 x 780 box the text was laid out
      // in; that box is just the upper limit.
      const double w = std::min(AT.wfPieceTextMax.width, b.width) + AT.wfPiecePadding,
                   h = std::min(AT.wfPieceTextMax.height, b.height) + AT.wfPiecePadding;
      p.button = platform::make<ActivatableButton>(platform::Texture::fromColor(static_cast<int>(w), static_cast<int>(h), 0xFFFFFFFF));
      p.inner = platform::make<platform::Quad>(w - 2 * AT.wfPieceBorder, h - 2 * AT.wfPieceBorder, kWfInner);
      p.inner->setPosition(AT.wfPieceBorder, AT.wfPieceBorder);
      p.button->contents()->addChild(p.inner);
      // The text's box is the widest a piece may be; clipped to the piece, it leaves the piece's
      // bounds (and so where a tap lands) those of the piece that shows.
      auto clipped = platform::make<platform::Sprite>();
      clipped->setClipRect(platform::Rectangle{0, 0, w, h});
      clipped->setTouchable(false);
      t->setPosition(AT.wfPieceTextInset, AT.wfPieceTextInset);
      t->setTouchable(false);
      clipped->addChild(t);
      p.button->contents()->addChild(clipped);
      p.button->setPosition(AT.wfPiecesX, wfY);
      areaContents_->addChild(p.button);
      currentArea_->addCancelTargetOnScroll(p.button);
      // The foot of the last piece, without the gap that wfY adds for the next. A piece 60 high at
      // 500 leaves 560 here and puts the next at 595.
      contentsBottom_ = wfY + h;
      wfY += h + AT.wfPieceGap;
    }
    p.button->setScaleWhenDown(1.03);
    p.button->setAvoidFilter(!wd);
    // Counts the pieces as shown, after any shuffle and without the fixed rows. pushed_ holds
    // these numbers, so pieces_ must keep its order while the question is up.
    const std::size_t index = pieces_.size();
    p.button->setListener(platform::makeListener([this, index](platform::Event&) { pushPiece(index); }));
    pieces_.push_back(std::move(p));
  }
  slotOfPiece_.assign(pieces_.size(), static_cast<std::size_t>(-1));
}

// inner is null for WRITING_WD pieces, whose whole surface is the background. For the others the
// background shows as a border around inner.
void WritingQuestionDisplay::paintPiece(Piece& p, bool placed) {
  p.button->background()->setColor(placed ? kPlacedGrey : pieceColor_);
  if (p.inner) p.inner->setColor(placed ? kWfPlacedInner : kWfInner);
}

// Shows the cursor of one slot and hides the rest. An index past the last slot hides them all,
// which is what pushPiece relies on when the table is full.
void WritingQuestionDisplay::showCursor(std::size_t slot) {
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].cursor) slots_[i].cursor->setVisible(i == slot);
}

// Empties a slot: the row number returns, centred, and choiceNo becomes a null value, so no
// piece's number stays behind.
void WritingQuestionDisplay::showSlotNumber(Slot& s) {
  s.label->setText(std::to_string(s.rowNumber));
  s.label->setHAlign("center");
  s.choiceNo = Value();
  if (s.filledBox) s.filledBox->setVisible(false);
}

// Slots are filled from top to bottom: pushed_ lists the pieces in slot order, so its size is the
// number of the next free slot. With pushed_ holding two pieces, the next goes into slot 2 and the
// cursor moves to slot 3. A full table takes no more.
void WritingQuestionDisplay::pushPiece(std::size_t index) {
  if (index >= pieces_.size() || pushed_.size() >= slots_.size()) return;
  const std::size_t slotIndex = pushed_.size();
  showCursor(slotIndex + 1);
  Slot& s = slots_[slotIndex];
  Piece& p = pieces_[index];
  if (s.filledBox) s.filledBox->setVisible(true);
  paintPiece(p, true);
  p.button->deactivate(subType_ == SubType::WRITING_WD);
  pushed_.push_back(index);
  buttonBack_->activate();
  buttonReset_->activate();
  s.label->setText(p.choice["choice"]["text"].asString());
  s.label->setColor(0x000000);
  // Sentences read from the left once placed; showSlotNumber centres the label again for the
  // number.
  if (subType_ != SubType::WRITING_WD) s.label->setHAlign("left");
  s.choiceNo = p.choice["choiceNo"];
  // When as many pieces are placed as there are answers or slots, OK comes on and the pieces left
  // over are turned off too. pushBack therefore has to turn them on again.
  if (pushed_.size() == answers_.size() || pushed_.size() == slots_.size()) {
    buttonOK_->activate();
    for (auto& q : pieces_) {
      q.button->deactivate(subType_ == SubType::WRITING_WD);
      if (q.inner) q.inner->setColor(kWfPlacedInner);
    }
  }
}

// Takes back the piece placed last. If pushed_ holds pieces 2 and 0, piece 0 leaves slot 1, which
// shows its row number and gets the cursor, while piece 2 stays in slot 0.
void WritingQuestionDisplay::pushBack() {
  if (!pushed_.empty()) {
    pushed_.pop_back();
  }
  if (pushed_.empty()) {
    buttonBack_->deactivate();
    buttonReset_->deactivate();
  }
  // After the pop the size is the number of the slot that has just become free.
  const std::size_t emptied = pushed_.size();
  if (emptied < slots_.size()) showSlotNumber(slots_[emptied]);
  // All pieces not in a slot are woken, not just the one taken back, because a full table had
  // turned off the unused ones as well.
  std::vector<bool> held(pieces_.size(), false);
  for (std::size_t i : pushed_) held[i] = true;
  for (std::size_t i = 0; i < pieces_.size(); ++i)
    if (!held[i]) {
      paintPiece(pieces_[i], false);
      pieces_[i].button->activate();
    }
  buttonOK_->deactivate();
  showCursor(emptied);
}

// Returns to the state before the first piece was placed, whatever the number placed.
void WritingQuestionDisplay::pushReset() {
  buttonBack_->deactivate();
  buttonReset_->deactivate();
  pushed_.clear();
  for (auto& s : slots_) showSlotNumber(s);
  for (auto& p : pieces_) {
    paintPiece(p, false);
    p.button->activate();
  }
  buttonOK_->deactivate();
  showCursor(0);
}

// Shows the band with the meaning and the give-up button; the typing itself is not handled here.
// hasReveal_ is false, so performAnswer goes straight on after this question.
void WritingQuestionDisplay::performTypingQuestion(const std::optional<std::string>& jpText,
                                                   std::function<void()> onGiveUp) {
  SoundManager::play("questions_b");
  displayed_ = true;
  hasReveal_ = false;
  questionAreaTyping_->setVisible(true);
  // A question without a meaning shows none, not the meaning of the typing question before it.
  textQuestionJpTyping_->setText(jpText.value_or(""));
  textQuestionJpTyping_->setVisible(jpText.has_value() && !jpText->empty());
  giveUpBtn_->setVisible(true);
  giveUpBtn_->activate();
  // The listener is set for this question's onGiveUp. It turns the button off before the callback,
  // so a second push does not give up twice.
  giveUpBtn_->setListener(platform::makeListener([this, onGiveUp](platform::Event&) {
    giveUpBtn_->deactivate();
    if (onGiveUp) onGiveUp();
  }));
  questionAreaTyping_->setScaleY(0);
  tween(questionAreaTyping_, TRANSITION, Value{{"scaleY", 1}});
}

// A page has nothing to choose, so OK is active from the start and stands at PAGE_OK_X. The choice
// and sorting questions move it back to OK_X themselves.
void WritingQuestionDisplay::performNonQuesion(const Value&, std::function<void()> onAnswered) {
  SoundManager::play("questions_b");
  displayed_ = true;
  hasReveal_ = false;
  buttonOK_->setX(PAGE_OK_X);
  buttonOK_->setVisible(true);
  buttonOK_->activate();
  // Fits the page's plain callback to pushOK, which passes a list; the list is dropped, and OK
  // goes off before the callback runs.
  onAnswered_ = [this, onAnswered](const Array&) {
    buttonOK_->deactivate();
    if (onAnswered) onAnswered();
  };
  tween(questionArea_, TRANSITION, Value{{"scaleY", 1}});
  tween(choicesArea_, TRANSITION, Value{{"alpha", 1}});
}

}  // namespace lexoria
