/*
 * Stacks the parts of one commentary in a single column, skipping those without content. build()
 * runs an offset down the column: each part is placed at it and moves it on, and its last value
 * becomes the height by which the popup sizes its scroll area. create() joins construction and
 * build(), so a view made by the constructor alone stays empty. dispose() ends the seek bar and
 * its player along with the sprite.
 */
#include "scenes/result/CommentaryView.h"

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/sound/SoundManager.h"
#include "platform/display/objects/Quad.h"

namespace lexoria {

using namespace platform;

namespace {

// A value of another type, or none, reads as empty text, and build() then leaves that part out.
std::string textOf(const Value& v) { return v.isString() ? v.asString() : std::string(); }

}  // namespace

std::shared_ptr<CommentaryView> CommentaryView::create(const Value& commentary, JugglerPtr scheduler,
                                                       std::function<void()> onSeekStart,
                                                       std::function<void()> onSeekEnd) {
  auto v = make<CommentaryView>(std::move(scheduler), std::move(onSeekStart), std::move(onSeekEnd));
  v->build(commentary);
  return v;
}

CommentaryView::CommentaryView(JugglerPtr scheduler, std::function<void()> onSeekStart,
                               std::function<void()> onSeekEnd)
    : juggler_(std::move(scheduler)), onSeekStart_(std::move(onSeekStart)), onSeekEnd_(std::move(onSeekEnd)) {}

CommentaryView::~CommentaryView() = default;

void CommentaryView::build(const Value& commentary) {
  double offset = 0;
  bool first = true;
  // Called only once a part is known to have content, so a skipped part leaves no double spacing
  // and the first one starts at 0.
  auto gap = [&] {
    if (!first) offset += SPACING_CONTENT;
    first = false;
  };
  const std::string image = textOf(commentary["imageFile"]);
  if (!image.empty()) {
    gap();
    auto picture = AssetLookup::getImage(SoundManager::soundNameFromPath(image));
    // Only shrinks: a picture 3520 wide gets scale 0.5, a narrower one keeps its size. The sizes
    // read below depend on this scale, so it has to be set first.
    if (picture->width() > WIDTH_VIEW) picture->setScale(WIDTH_VIEW / picture->width());
    auto band = make<Quad>(WIDTH_VIEW, picture->height(), 0xFFFFFF);
    band->setPosition(0, offset);
    addChild(band);
    picture->setPosition((WIDTH_VIEW - picture->width()) / 2, offset);
    addChild(picture);
    offset += picture->height();
  }
  const std::string sound = textOf(commentary["soundFile"]);
  if (!sound.empty()) {
    gap();
    seekablePlayer_ = SoundManager::createSeekableSpeechPlayer(SoundManager::soundNameFromPath(sound));
    seekBar_ = SeekBarControl::create(WIDTH_VIEW, seekablePlayer_, juggler_);
    seekBar_->setPosition(0, offset);
    seekBar_->setTouchable(true);
    // The listeners hold copies of the callbacks and not the view, so the seek bar has no
    // reference back to its owner.
    auto start = onSeekStart_;
    auto end = onSeekEnd_;
    seekBar_->setOnTouchStartListener([start](Event&) {
      if (start) start();
    });
    seekBar_->setOnTouchEndListener([end](Event&) {
      if (end) end();
    });
    seekBar_->activate();
    addChild(seekBar_);
    offset += seekBar_->height();
  }
  const Value& script = commentary["script"];
  // The order here is the order on screen.
  const std::pair<const char*, std::string> blocks[] = {
      {"label_commentary_question", textOf(commentary["questionText"])},
      {"label_commentary_explanation", textOf(commentary["explanationText"])},
      {"label_commentary_entext", textOf(script["enText"])},
      {"label_commentary_jptext", textOf(script["jpText"])},
  };
  for (const auto& [label, text] : blocks) {
    if (text.empty()) continue;
    gap();
    offset = addText(label, text, offset);
  }
  height_ = offset;
}

// Returns the offset below the text box, where the next block's gap begins. With a heading 40 high
// and a field 100 high, offset 0 puts the box at 52, makes it 156 high and returns 208.
double CommentaryView::addText(const char* label, const std::string& text, double offset) {
  auto heading = AssetLookup::getImage(label);
  heading->setPosition(0, offset);
  addChild(heading);
  labels_.emplace_back(label);
  offset += heading->height() + SPACING_LABEL;
  const double textWidth = WIDTH_VIEW - 2 * MARGIN_TEXT_HORIZONTAL;
  auto field = TypeWriter::textField(text, TypeWriter::STYLE_LONGTEXT, Value::object({{"isHtmlText", true}}), textWidth,
                                     60);
  field->setIsHtmlText(true);
  const double boxHeight = field->height() + 2 * MARGIN_TEXT_VERTICAL;
  auto box = make<Quad>(WIDTH_VIEW, boxHeight, 0xFFFFFF);
  box->setPosition(0, offset);
  addChild(box);
  field->setPosition(MARGIN_TEXT_HORIZONTAL, offset + MARGIN_TEXT_VERTICAL);
  addChild(field);
  return offset + boxHeight;
}

// The bar is deactivated before the player it works on is disposed of. The reset keeps a second
// call from disposing of the same player again.
void CommentaryView::dispose() {
  if (seekBar_) seekBar_->deactivate();
  if (seekablePlayer_) SoundManager::disposeSeekableSpeechPlayer(seekablePlayer_);
  seekablePlayer_.reset();
  Sprite::dispose();
}

}  // namespace lexoria
