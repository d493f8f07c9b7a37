/*
 * Places the tokens of a sentence on lines and keeps a cursor over those that are to be typed. The
 * cursor has two levels: current_ selects the token, and that token's own index selects the box.
 * next moves within the token until its last box and then on to the following token. Once the
 * cursor is past the end, currentWord is null and the typing methods find nothing to act on.
 */
#include "scenes/writing/keyboard/LxKeyboardInputField.h"

namespace lexoria {

LxKeyboardInputField::LxKeyboardInputField(std::vector<LxKeyboardInputWordPtr> words) : words_(std::move(words)) {}

void LxKeyboardInputField::start() {
  setPosition(FIELD_X, FIELD_Y);
  questionWords_.clear();
  current_ = 0;
  double x = LINE_LEFT;
  int line = 0;
  for (auto& w : words_) {
    if (w->isLineBreak()) {
      ++line;
      x = LINE_LEFT;
      continue;
    }
    // Typed boxes are taller than the text, so they are raised to sit level with it. On the second
    // line text stands at 85 and boxes at 85 - 12.5 = 72.5.
    const double y = LINE_HEIGHT * line;
    w->setPosition(x, w->isQuestion() ? y - BOX_RAISE : y);
    addChild(w);
    x += w->textWidth();
    // A token without boxes would leave the cursor nothing to point at, so it is left out.
    if (w->isQuestion() && !w->getBoxTextFields().empty()) questionWords_.push_back(w);
  }
  if (!questionWords_.empty()) questionWords_.front()->highlightCurrentBox();
}

LxKeyboardInputWord* LxKeyboardInputField::currentWord() const {
  return current_ < questionWords_.size() ? questionWords_[current_].get() : nullptr;
}

bool LxKeyboardInputField::isCorrectWord(const std::string& value) const {
  auto* w = currentWord();
  auto* t = w ? w->currentWord() : nullptr;
  return t && t->text() == value;
}

bool LxKeyboardInputField::hasNext() const {
  auto* w = currentWord();
  if (!w) return false;
  return w->hasNext() || current_ + 1 < questionWords_.size();
}

void LxKeyboardInputField::next() {
  // Misses are counted per character, so the count restarts with each advance.
  missCount_ = 0;
  auto* w = currentWord();
  if (!w) return;
  if (w->hasNext()) {
    w->next();
    return;
  }
  // The token's own next is not used for its last box, so the last letter is marked here before
  // the cursor leaves the token.
  w->dehighlightCurrentBox();
  w->changeAnsweredText();
  ++current_;
  if (auto* n = currentWord()) n->highlightCurrentBox();
}

// Marks the current letter as typed but leaves the cursor where it is.
void LxKeyboardInputField::dehighlight() {
  if (auto* w = currentWord()) {
    w->changeAnsweredText();
    w->dehighlightCurrentBox();
  }
}

void LxKeyboardInputField::typemiss() {
  ++missCount_;
  if (auto* w = currentWord()) w->showTypemissHint();
}

void LxKeyboardInputField::timeupAnimation(const platform::JugglerPtr& scheduler, std::function<void()> onCharacter,
                                           std::function<void()> onComplete) {
  if (auto* w = currentWord()) w->dehighlightCurrentBox();
  std::vector<platform::TextFieldPtr> left;
  for (std::size_t i = current_; i < questionWords_.size(); ++i)
    for (const auto& t : questionWords_[i]->getBoxTextFields())
      if (!LxKeyboardInputWord::isTyped(*t)) left.push_back(t);
  // Moving the cursor past the end makes isCorrectWord false from now on.
  current_ = questionWords_.size();
  auto done = [onComplete] {
    if (onComplete) onComplete();
  };
  if (left.empty() || !scheduler) {
    for (auto& t : left) {
      if (onCharacter) onCharacter();
      LxKeyboardInputWord::markTyped(*t);
    }
    done();
    return;
  }
  for (std::size_t i = 0; i < left.size(); ++i) {
    // A weak pointer lets a pending reveal do nothing if its letter has gone.
    std::weak_ptr<platform::TextField> weak = left[i];
    auto reveal = [weak, onCharacter] {
      auto t = weak.lock();
      if (!t) return;
      if (onCharacter) onCharacter();
      LxKeyboardInputWord::markTyped(*t);
    };
    // The first letter appears at once and the others 0.1 apart. With three left they show at 0,
    // 0.1 and 0.2, and completion follows at 0.3.
    if (i == 0) reveal();
    else reveals_.push_back(scheduler->delayedCall(reveal, REVEAL_INTERVAL * static_cast<double>(i)));
  }
  reveals_.push_back(scheduler->delayedCall(done, REVEAL_INTERVAL * static_cast<double>(left.size())));
}

}  // namespace lexoria
