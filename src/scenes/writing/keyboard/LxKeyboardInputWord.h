#pragma once
// One token of a typing sentence: plain text, a word to type (one letter box per character,
// marks and blanks included) or a line break, which draws nothing.
#include <memory>
#include <string>
#include <vector>

#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class LxKeyboardInputWord : public platform::Sprite {
public:
  static constexpr double BOX_WIDTH_SIZE = 60, BOX_HEIGHT_SIZE = 75, BOX_LEFT = 10, BORDER = 4, FONT_SIZE = 42;
  // A hint letter is lighter than a typed one but still reads on the white and the highlighted box.
  static constexpr std::uint32_t TYPED_COLOR = 0x000000, HINT_COLOR = 0x808080;

  LxKeyboardInputWord(std::string word, bool isQuestion, bool hint);

  const std::string& word() const { return word_; }
  bool isQuestion() const { return isQuestion_; }
  bool hint() const { return hint_; }
  bool isLineBreak() const { return isLineBreak_; }
  double textWidth() const { return textWidth_; }
  double textHeight() const { return textHeight_; }

  // The text field of the current box; its text is the character expected next.
  platform::TextField* currentWord() const;
  bool hasNext() const;
  void next();
  void changeAnsweredText();
  std::shared_ptr<platform::Sprite> highlightCurrentBox();
  void dehighlightCurrentBox();
  void showTypemissHint();
  const std::vector<platform::TextFieldPtr>& getBoxTextFields() const { return boxTexts_; }
  std::size_t currentIndex() const { return index_; }
  const std::shared_ptr<platform::Sprite>& highlight() const { return highlight_; }
  // The highlight's own character (shown with the hint or after a miss).
  const platform::TextFieldPtr& highlightText() const { return highlightText_; }
  static bool isTyped(const platform::TextField& field) { return field.visible() && field.color() == TYPED_COLOR; }
  static void markTyped(platform::TextField& field);

private:
  std::string word_;
  bool isQuestion_, hint_, isLineBreak_;
  double textWidth_ = 0, textHeight_ = 0;
  std::vector<platform::TextFieldPtr> boxTexts_;
  std::size_t index_ = 0;
  std::shared_ptr<platform::Sprite> highlight_;
  platform::TextFieldPtr highlightText_;
};

using LxKeyboardInputWordPtr = std::shared_ptr<LxKeyboardInputWord>;

// The characters of a UTF-8 text, one text each.
std::vector<std::string> splitCharacters(const std::string& text);

}  // namespace lexoria
