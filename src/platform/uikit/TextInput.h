#pragma once
// A single-line text input: typed text arrives as the system's text-input events (with IME
// composition shown until committed) through the engine's event hook while the input has focus.
// Focus comes from a tap or setFocus(); only one input has it at a time, and the system's text
// input is on exactly while one has it.
#include <string>

#include "platform/core/RunLoop.h"
#include "platform/display/text/TextField.h"
#include "platform/input/InputEvent.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/TextRestrict.h"

namespace platform {

class TextInput : public Control {
public:
  static constexpr const char* kBullet = "\xE2\x80\xA2";  // U+2022

  TextInput();
  ~TextInput() override;

  // Setting the text from code is not filtered by restrict or maxChars.
  const std::string& text() const { return text_; }
  void setText(const std::string& t);
  const std::string& prompt() const { return prompt_; }
  void setPrompt(const std::string& p);
  // Shows one bullet per character; text() keeps what was typed.
  bool displayAsPassword() const { return displayAsPassword_; }
  void setDisplayAsPassword(bool p);
  // Most characters typing may give (0: no limit).
  int maxChars() const { return maxChars_; }
  void setMaxChars(int n) { maxChars_ = n < 0 ? 0 : n; }
  // Characters typing may give (see TextRestrict); empty: all.
  const std::string& restrict() const { return restrict_.pattern(); }
  void setRestrict(const std::string& pattern) { restrict_ = TextRestrict(pattern); }
  bool isEditable() const { return isEditable_; }
  void setIsEditable(bool e);

  const std::string& fontFamily() const { return fontFamily_; }
  void setFontFamily(const std::string& f);
  double fontSize() const { return fontSize_; }
  void setFontSize(double s);
  std::uint32_t textColor() const { return textColor_; }
  void setTextColor(std::uint32_t c);
  std::uint32_t promptColor() const { return promptColor_; }
  void setPromptColor(std::uint32_t c);
  void setPadding(double all) { setPadding(all, all, all, all); }
  void setPadding(double top, double right, double bottom, double left);
  double paddingTop() const { return padTop_; }
  double paddingRight() const { return padRight_; }
  double paddingBottom() const { return padBottom_; }
  double paddingLeft() const { return padLeft_; }
  void setBackgroundSkin(DisplayObjectPtr skin);

  bool hasFocus() const;
  void setFocus();
  void clearFocus();
  static TextInput* focused();

  // What the field shows: the text (or bullets) followed by an uncommitted composition.
  std::string displayedText() const;
  const std::string& compositionText() const { return composition_; }
  // The text field showing the text and the one showing the prompt.
  const TextFieldPtr& textRenderer() const { return textRenderer_; }
  const TextFieldPtr& promptRenderer() const { return promptRenderer_; }

  // Events of the focused input; the engine's hook calls this. Enter dispatches "enter", Tab
  // "tab"; Ctrl+V and Shift+Insert paste the clipboard's first line.
  void handleEvent(const InputEvent& e);

  void setIsEnabled(bool e) override;
  void dispose() override;

  Value getProperty(std::string_view name) const override;
  bool setProperty(std::string_view name, const Value& value) override;

protected:
  void initialize() override;
  void draw() override;

private:
  void insert(const std::string& utf8);
  void deleteBackward();
  void paste();
  void onTouch(Event& e);
  void updateImeRect();

  std::string text_;
  std::string prompt_;
  std::string composition_;
  bool displayAsPassword_ = false;
  int maxChars_ = 0;
  TextRestrict restrict_;
  bool isEditable_ = true;
  std::string fontFamily_ = "StandardJapaneseFont";
  double fontSize_ = 32;
  std::uint32_t textColor_ = 0x3F3430;
  std::uint32_t promptColor_ = 0x919191;
  double padTop_ = 0, padRight_ = 0, padBottom_ = 0, padLeft_ = 0;
  DisplayObjectPtr background_;
  TextFieldPtr textRenderer_;
  TextFieldPtr promptRenderer_;
  LoopToken hook_;
};

using TextInputPtr = std::shared_ptr<TextInput>;

}  // namespace platform
