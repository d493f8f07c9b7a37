#pragma once
// The sentence of a typing question: lays its tokens out and follows the typing box by box, shows
// the expected character after a miss and reveals what is left when time is up.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/animation/Juggler.h"
#include "platform/display/objects/Sprite.h"
#include "scenes/writing/keyboard/LxKeyboardInputWord.h"

namespace lexoria {

class LxKeyboardInputField : public platform::Sprite {
public:
  static constexpr double FIELD_X = 1104, FIELD_Y = -300, LINE_LEFT = -1024, LINE_HEIGHT = 85,
                          BOX_RAISE = (75.0 - 50.0) / 2, REVEAL_INTERVAL = 0.1;

  // At least one token must be a token to be typed.
  explicit LxKeyboardInputField(std::vector<LxKeyboardInputWordPtr> words);

  void start();
  bool isCorrectWord(const std::string& value) const;
  bool hasNext() const;
  void next();
  // The current token to be typed, or null past the end.
  LxKeyboardInputWord* currentWord() const;
  void dehighlight();
  void typemiss();
  void timeupAnimation(const platform::JugglerPtr& scheduler, std::function<void()> onCharacter,
                       std::function<void()> onComplete);

  int missCount() const { return missCount_; }
  const std::vector<LxKeyboardInputWordPtr>& words() const { return words_; }
  const std::vector<LxKeyboardInputWordPtr>& questionWords() const { return questionWords_; }

private:
  std::vector<LxKeyboardInputWordPtr> words_;
  std::vector<LxKeyboardInputWordPtr> questionWords_;
  std::size_t current_ = 0;
  int missCount_ = 0;
  std::vector<platform::DelayedCallPtr> reveals_;
};

using LxKeyboardInputFieldPtr = std::shared_ptr<LxKeyboardInputField>;

}  // namespace lexoria
