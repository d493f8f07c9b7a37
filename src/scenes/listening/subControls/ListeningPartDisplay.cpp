/*
 * Builds its display tree once, as a StageCarpenter plan, and then reuses it for one part after
 * another. performPart() sends every request through clear(), which folds the old part away and
 * empties the content holders before show() fills them again. The entrance ends in a callback that
 * enables the replay button and, one second later, reports to the scene. show(), clear() and
 * dispose() each raise generation_, and delayed callbacks compare it with the number they
 * captured, so those of a superseded part end without effect.
 */
#include "scenes/listening/subControls/ListeningPartDisplay.h"

#include <algorithm>

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/sound/SoundManager.h"
#include "platform/display/objects/Quad.h"
#include "scenes/listening/subControls/PanelPlan.h"

namespace lexoria {

using namespace platform;

namespace {
// The part number's and the directive's boxes on the bar, and the long text's field and box.
constexpr struct {
  double partNoHeight = 74, directiveWidth = 2060;
  double textFieldWidth = 1996, textHeight = 300;
} AT;
}  // namespace

// Construction takes two steps because init() hands out a shared pointer to this object through
// self(), which needs an owner that does not exist yet while the constructor runs.
std::shared_ptr<ListeningPartDisplay> ListeningPartDisplay::create(JugglerPtr scheduler, std::uint32_t accentColor) {
  auto p = make<ListeningPartDisplay>(std::move(scheduler), accentColor);
  p->init();
  return p;
}

ListeningPartDisplay::ListeningPartDisplay(JugglerPtr scheduler, std::uint32_t accentColor)
    : juggler_(std::move(scheduler)), accentColor_(accentColor) {}

void ListeningPartDisplay::init() {
  partNoTextField = UIFactory::label("", {.style = &TypeWriter::STYLE_CENTERINBOX, .bold = true, .touchable = true},
                                     {LABEL_WIDTH, AT.partNoHeight}, Fit::Shrink);
  directiveTextField =
      UIFactory::label("", {.style = &TypeWriter::STYLE_DIRECTIVETEXT_JAPANESE, .vAlign = "center", .touchable = true},
                       {AT.directiveWidth, BAR_HEIGHT}, Fit::Shrink);
  imageSprite = make<Sprite>();
  textScrollField = ScrollField::create(AT.textFieldWidth, partContentsHeight, AT.textFieldWidth, partContentsHeight,
                                        0xFFFFFF, 0, juggler_);
  soundButton = make<ActivatableButton>(AssetLookup::getTexture("btn_part_replay"));
  soundButton->setListener(panelplan::listener(guard([this] {
    replayButtonPushed();
  })));

  using panelplan::entry;
  using panelplan::Motion;
  using panelplan::state;
  // The bar texts unfold from scaleY 0 to 1 and the content fades from alpha 0 to 1. The third
  // member of each motion is the state they return to on dismissal, equal to the initial state
  // given in the plan below.
  const Motion fold{state({{"scaleY", 1}}), timeToTransition, state({{"scaleY", 0}})};
  const Motion fade{state({{"alpha", 1}}), timeToTransition, state({{"alpha", 0}})};
  // The three content objects start hidden. show() reveals those the part supplies and clear()
  // hides them all again, so a part without a picture or a sound leaves no empty object on the
  // panel.
  Value mainInner = Value::array(
      {entry("imageSprite", imageSprite,
             state({{"x", partContentsWidth / 2}, {"y", partContentsHeight / 2}, {"visible", false}})),
       entry("textScrollField", textScrollField, state({{"x", 66}, {"y", 0}, {"visible", false}}), {}, true),
       entry("soundButton", soundButton,
             state({{"x", partContentsWidth / 2}, {"y", partContentsHeight / 2}, {"visible", false}}), {}, true,
             "center", "center")});
  Value plan = Value::array(
      {Value::object({{"width", partContentsWidth}, {"height", BAR_HEIGHT}, {"color", 0x747474}}),
       Value::object({{"width", LABEL_WIDTH}, {"height", BAR_HEIGHT}, {"color", static_cast<double>(accentColor_)}}),
       entry("partNoTextField", partNoTextField, state({{"x", 0}, {"y", 37}, {"scaleY", 0}}), fold, false, nullptr,
             "center"),
       entry("directiveTextField", directiveTextField, state({{"x", 204}, {"y", 36}, {"scaleY", 0}}), fold, false,
             nullptr, "center"),
       panelplan::container("partMain", mainInner, state({{"x", 0}, {"y", BAR_HEIGHT}, {"alpha", 0}}), fade)});
  carpenter_ = std::make_unique<StageCarpenter>(plan);
  carpenter_->create(std::static_pointer_cast<DisplayObjectContainer>(self()));
  carpenter_->start();
  // The plan itself makes this container, so it has to be fetched by its id after create() has
  // run.
  partMain = std::dynamic_pointer_cast<Sprite>(carpenter_->getById("partMain"));
}

ListeningPartDisplay::~ListeningPartDisplay() = default;

void ListeningPartDisplay::dispose() {
  // Raised first, so that a transition or timer callback still pending finds a different number
  // and leaves the disposed objects alone.
  ++generation_;
  carpenter_.reset();
  Sprite::dispose();
}

// Part 3 of "A" gives "A-3", part 0 of "A" gives "A", part 3 without a name gives "3", and part 0
// without a name gives an empty label.
std::string ListeningPartDisplay::labelText(std::int32_t partNo, const std::optional<std::string>& partName) {
  if (partName) return partNo == 0 ? *partName : *partName + "-" + std::to_string(partNo);
  return partNo == 0 ? std::string() : std::to_string(partNo);
}

std::string ListeningPartDisplay::directiveFor(const std::string& directiveText, bool isActual) {
  return isActual ? directiveText : std::string(PRACTICE_PREFIX) + directiveText;
}

// The x is the button's centre, 240 right of the picture's edge but never so far that the button
// leaves the panel. For a button 200 wide, a picture 600 wide gives 1104 + 300 + 240 = 1644, while
// one 2000 wide would give 2344 and is held at 2208 - 100 = 2108.
double ListeningPartDisplay::replayButtonX(double scaledPictureWidth, double buttonWidth) {
  return std::min(partContentsWidth / 2 + scaledPictureWidth / 2 + 240, partContentsWidth - buttonWidth / 2);
}

void ListeningPartDisplay::performPart(std::int32_t partNo, const std::string& directiveText,
                                       const std::optional<std::string>& text,
                                       const std::optional<std::string>& soundFile,
                                       const std::optional<std::string>& imageFile, std::function<void()> onCompleted,
                                       const std::optional<std::string>& partName, bool isActual) {
  // The arguments are captured by value because show() may run after the old part's fade, when the
  // caller's references could be gone. With nothing displayed, clear() calls back at once and
  // show() runs within this call.
  clear(guard([this, partNo, directiveText, text, soundFile, imageFile, onCompleted = std::move(onCompleted), partName, isActual]() mutable {
    show(partNo, directiveText, text, soundFile, imageFile, std::move(onCompleted), partName, isActual);
  }));
}

void ListeningPartDisplay::show(std::int32_t partNo, const std::string& directiveText,
                                const std::optional<std::string>& text, const std::optional<std::string>& soundFile,
                                const std::optional<std::string>& imageFile, std::function<void()> onCompleted,
                                const std::optional<std::string>& partName, bool isActual) {
  const std::uint64_t generation = ++generation_;
  SoundManager::play("questions_a");
  somethingDisplayed_ = true;
  partNoTextField->setText(labelText(partNo, partName));
  directiveTextField->setText(directiveFor(directiveText, isActual));

  if (text) {
    auto field = UIFactory::label(*text, {.style = &TypeWriter::STYLE_LONGTEXT_ENGLISH, .touchable = true},
                                  {AT.textFieldWidth, AT.textHeight}, Fit::Wrap);
    field->setPosition(0, longTextTopBottomMargin);
    textScrollField->content()->addChild(field);
    // The margin counts twice, above and below the text: a field 428 high gives contents of 500,
    // to be scrolled inside the 370 high view. The scroll position goes back to the top because
    // the previous text may have been left scrolled down.
    textScrollField->setContentsHeight(field->height() + 2 * longTextTopBottomMargin);
    textScrollField->setScrollY(0);
    textScrollField->setVisible(true);
  }
  if (soundFile) {
    soundForReplayButton_ = SoundManager::soundNameFromPath(*soundFile);
    // Only made visible here; it is activated once the content has faded in.
    soundButton->setVisible(true);
  } else {
    soundForReplayButton_.reset();
  }
  if (imageFile) {
    auto picture = AssetLookup::getImage(SoundManager::soundNameFromPath(*imageFile));
    const double w = picture->width(), h = picture->height();
    // The smaller ratio keeps the whole picture inside the panel: 1104 x 740 gives min(2, 0.5) =
    // 0.5. A picture without a size keeps scale 1, which avoids a division by zero.
    const double scale = (w > 0 && h > 0) ? std::min(partContentsWidth / w, partContentsHeight / h) : 1;
    picture->setScale(scale);
    // imageSprite stands at the middle of the content area, so shifting the picture by half its
    // scaled size centres it.
    picture->setPosition(-w * scale / 2, -h * scale / 2);
    imageSprite->addChild(picture);
    imageSprite->setVisible(true);
    // The button moves aside only when it shares the panel with a picture; a sound alone keeps it
    // in the middle.
    if (soundFile) soundButton->setX(replayButtonX(w * scale, soundButton->width()));
  }
  carpenter_->startById("partNoTextField");
  carpenter_->startById("directiveTextField");
  carpenter_->startById("partMain", std::nullopt, {}, guard([this, generation, onCompleted = std::move(onCompleted)] {
    if (generation_ != generation) return;
    if (soundForReplayButton_) soundButton->activate();
    if (!juggler_) return;
    juggler_->delayedCall(
        guard([this, generation, onCompleted] {
          if (generation_ != generation) return;
          if (onCompleted) onCompleted();
        }),
        1.0);
  }));
}

void ListeningPartDisplay::clear(std::function<void()> onComplete) {
  if (!somethingDisplayed_) {
    if (onComplete) onComplete();
    return;
  }
  const std::uint64_t generation = ++generation_;
  somethingDisplayed_ = false;
  carpenter_->dismissById("partNoTextField");
  carpenter_->dismissById("directiveTextField");
  // The emptying waits for the end of the fade so that the old content stays visible while it
  // goes. onComplete comes last because performPart() uses it to put the next part into these same
  // holders.
  carpenter_->dismissById("partMain", std::nullopt, {}, guard([this, generation, onComplete = std::move(onComplete)] {
    if (generation_ != generation) return;
    textScrollField->setVisible(false);
    // The loop takes child 0 until none is left, as each removal moves the remaining children down
    // by one index.
    auto content = textScrollField->content();
    while (content->numChildren() > 0) content->getChildAt(0)->removeFromParent(true);
    imageSprite->setVisible(false);
    while (imageSprite->numChildren() > 0) imageSprite->getChildAt(0)->removeFromParent(true);
    soundButton->setVisible(false);
    soundButton->deactivate();
    // Undoes the shift show() makes beside a picture, so a following part with sound alone finds
    // the button centred.
    soundButton->setX(partContentsWidth / 2);
    soundForReplayButton_.reset();
    if (onComplete) onComplete();
  }));
}

void ListeningPartDisplay::replayButtonPushed() {
  if (soundForReplayButton_) SoundManager::playSpeech(*soundForReplayButton_);
}

}  // namespace lexoria
