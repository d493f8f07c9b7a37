/*
 * Draws one token and, if it is to be typed, follows the typing through its boxes. Each box holds
 * its own letter, and a separate highlight with a copy of that letter is laid over the current
 * one. Typing changes the letter in the box, while a miss shows only the copy. The index moves
 * forward one box at a time, and equal to the box count it means the token is finished.
 */
#include "scenes/writing/keyboard/LxKeyboardInputWord.h"

#include "platform/core/Utf8.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/text/FontRegistry.h"

namespace lexoria {

namespace {
constexpr double kTextBox = 100;
// A punctuation mark stands left in its box, drawn in towards the word before it.
constexpr double kPunctuationX = -12;

// A box of the given size with a border drawn around it.
std::shared_ptr<platform::Sprite> framedBox(double w, double h, std::uint32_t fill, std::uint32_t border,
                                            double borderSize) {
  auto box = platform::make<platform::Sprite>();
  // The border is a larger quad behind the fill, shifted out so that the origin stays at the
  // fill's corner. A 60 by 75 box with border 4 gets a 68 by 83 edge.
  auto edge = platform::make<platform::Quad>(w + 2 * borderSize, h + 2 * borderSize, border);
  edge->setPosition(-borderSize, -borderSize);
  box->addChild(edge);
  box->addChild(platform::make<platform::Quad>(w, h, fill));
  return box;
}

platform::TextFieldPtr letter(const std::string& ch) {
  auto t = platform::make<platform::TextField>(kTextBox, kTextBox, ch, platform::FontRegistry::kEnglish,
                                               LxKeyboardInputWord::FONT_SIZE, LxKeyboardInputWord::HINT_COLOR, true);
  t->setHAlign("center");
  t->setVAlign("center");
  // The text field is larger than the box, so negative offsets centre it: (60 - 100) / 2 = -20 and
  // (75 - 100) / 2 = -12.5.
  t->setPosition((LxKeyboardInputWord::BOX_WIDTH_SIZE - kTextBox) / 2, (LxKeyboardInputWord::BOX_HEIGHT_SIZE - kTextBox) / 2);
  t->setTouchable(false);
  return t;
}

bool narrowMark(const std::string& w) {
  return w == " " || w == "." || w == "!" || w == "?" || w == "," || w == ":" || w == "'" || w == "-";
}
}  // namespace

std::vector<std::string> splitCharacters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    // Stepping by the decoded length keeps a multi-byte character in one piece, so it gets one
    // box.
    const std::size_t n = platform::decodeUtf8(text, i).length;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

void LxKeyboardInputWord::markTyped(platform::TextField& field) {
  // isTyped tests both colour and visibility, so both must be set; a visible hint in grey does not
  // count as typed.
  field.setColor(TYPED_COLOR);
  field.setVisible(true);
}

LxKeyboardInputWord::LxKeyboardInputWord(std::string word, bool isQuestion, bool hint)
    : word_(std::move(word)), isQuestion_(isQuestion), hint_(hint), isLineBreak_(word_ == "\n") {
  // A line break keeps zero size and has no children or boxes.
  if (isLineBreak_) return;
  if (isQuestion_) {
    const auto chars = splitCharacters(word_);
    for (std::size_t i = 0; i < chars.size(); ++i) {
      auto box = framedBox(BOX_WIDTH_SIZE, BOX_HEIGHT_SIZE, 0xFFFFFF, 0xdcdcdc, BORDER);
      box->setPosition(BOX_LEFT + BOX_WIDTH_SIZE * static_cast<double>(i), 0);
      auto t = letter(chars[i]);
      t->setVisible(hint_);
      box->addChild(t);
      addChild(box);
      boxTexts_.push_back(t);
    }
    // The extra 20 is the left margin of 10 and the same on the right, so three characters take 60
    // * 3 + 20 = 200.
    textWidth_ = BOX_WIDTH_SIZE * static_cast<double>(chars.size()) + 20;
    textHeight_ = BOX_HEIGHT_SIZE;
    return;
  }
  // The field starts oversized so the text can be measured without wrapping, then shrinks to the
  // measured size plus a gap that is smaller for marks.
  auto t = platform::make<platform::TextField>(2000, 200, word_, platform::FontRegistry::kEnglish, FONT_SIZE,
                                               TYPED_COLOR, true);
  const auto bounds = t->textBounds();
  const bool narrow = narrowMark(word_);
  textWidth_ = bounds.width + (narrow ? 6 : 14);
  textHeight_ = bounds.height;
  t->setWidth(textWidth_);
  t->setHeight(textHeight_);
  t->setVAlign("center");
  t->setTouchable(false);
  if (word_ == "." || word_ == "!" || word_ == "," || word_ == "'") {
    t->setHAlign("left");
    t->setX(kPunctuationX);
  } else {
    t->setHAlign("center");
  }
  addChild(t);
}

platform::TextField* LxKeyboardInputWord::currentWord() const {
  return index_ < boxTexts_.size() ? boxTexts_[index_].get() : nullptr;
}

// Written as index_ + 1 so that a token without boxes gives false without underflow.
bool LxKeyboardInputWord::hasNext() const { return index_ + 1 < boxTexts_.size(); }

void LxKeyboardInputWord::changeAnsweredText() {
  if (auto* t = currentWord()) markTyped(*t);
}

void LxKeyboardInputWord::next() {
  // The letter must be marked before the index moves, or the following one would be marked
  // instead.
  changeAnsweredText();
  ++index_;
  if (index_ < boxTexts_.size()) highlightCurrentBox();
  else dehighlightCurrentBox();
}

std::shared_ptr<platform::Sprite> LxKeyboardInputWord::highlightCurrentBox() {
  // The old highlight goes first, so at most one exists and a call past the end leaves none.
  dehighlightCurrentBox();
  if (index_ >= boxTexts_.size()) return nullptr;
  highlight_ = framedBox(BOX_WIDTH_SIZE, BOX_HEIGHT_SIZE, 0xffefed, 0xfb7765, BORDER);
  highlight_->setPosition(BOX_LEFT + BOX_WIDTH_SIZE * static_cast<double>(index_), 0);
  // The copy follows the hint setting; without a hint the box looks empty until showTypemissHint
  // reveals it.
  highlightText_ = letter(boxTexts_[index_]->text());
  highlightText_->setVisible(hint_);
  highlight_->addChild(highlightText_);
  highlight_->setTouchable(false);
  addChild(highlight_);
  return highlight_;
}

void LxKeyboardInputWord::dehighlightCurrentBox() {
  if (highlight_) highlight_->removeFromParent(true);
  highlight_.reset();
  highlightText_.reset();
}

// Does nothing when no box is highlighted, as the copy exists only with the highlight.
void LxKeyboardInputWord::showTypemissHint() {
  if (highlightText_) highlightText_->setVisible(true);
}

}  // namespace lexoria
