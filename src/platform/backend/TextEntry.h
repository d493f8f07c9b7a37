#pragma once
// Text entry through the system: its text input (and so the input method) on or off, where the
// input method's candidates show, and the clipboard.
#include <optional>
#include <string>

namespace platform::backend {

void startTextInput();
void stopTextInput();
bool textInputActive();
// The box being typed into, in window points: the input method shows its candidates beside it.
void setTextInputRect(int x, int y, int width, int height);
// The clipboard's text; nothing when it holds none.
std::optional<std::string> clipboardText();

}  // namespace platform::backend
