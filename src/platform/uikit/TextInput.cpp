/*
 * Edits a single line of text at its end, driven by system text events. A tap or setFocus makes
 * the input the one held in gFocused, hooks it to the engine's events and starts the system's text
 * entry; clearFocus undoes this. While focused, handleEvent sends committed text, the uncommitted
 * composition and keys to the editing methods, which go through setText and so dispatch "change".
 * Setters only invalidate; draw then places the text or prompt renderer and reports the input's
 * place to the IME.
 */
#include "platform/uikit/TextInput.h"

#include <algorithm>

#include "platform/backend/TextEntry.h"
#include "platform/display/Engine.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/text/Utf8.h"
#include "platform/uikit/Theme.h"

namespace platform {

namespace {
// Does not own the input. setFocus, clearFocus and the destructor keep it from pointing at a
// destroyed one.
TextInput* gFocused = nullptr;
}

TextInput::TextInput() {
  addEventListener(TouchEvent::TOUCH, [this](Event& e) { onTouch(e); });
  addEventListener("removedFromStage", [this](Event&) { clearFocus(); });
}

// Undoes only the shared state. clearFocus would dispatch "focusOut" from an object already being
// destroyed.
TextInput::~TextInput() {
  if (gFocused == this) {
    gFocused = nullptr;
    backend::stopTextInput();
  }
}

TextInput* TextInput::focused() { return gFocused; }

void TextInput::initialize() {
  textRenderer_ = Theme::createTextRenderer();
  promptRenderer_ = Theme::createTextRenderer();
  // Automatic width lets draw measure the text and shift it when it is too long.
  for (auto& r : {textRenderer_, promptRenderer_}) {
    r->setAutoSize(TextFieldAutoSize::HORIZONTAL);
    r->setHAlign("left");
    r->setVAlign("center");
    r->setTouchable(false);
    addChild(r);
  }
  invalidate(InvalidationFlag::STYLES);
}

// The early return also ends the recursion when a "change" listener writes the same text back.
void TextInput::setText(const std::string& t) {
  if (t == text_) return;
  text_ = t;
  invalidate(InvalidationFlag::DATA);
  dispatchEventWith("change");
}

void TextInput::setPrompt(const std::string& p) {
  if (p == prompt_) return;
  prompt_ = p;
  invalidate(InvalidationFlag::DATA);
}

void TextInput::setDisplayAsPassword(bool p) {
  if (p == displayAsPassword_) return;
  displayAsPassword_ = p;
  invalidate(InvalidationFlag::DATA);
}

void TextInput::setIsEditable(bool e) {
  if (e == isEditable_) return;
  isEditable_ = e;
  if (!e) clearFocus();
  invalidate(InvalidationFlag::STATE);
}

// Focus goes first, so "focusOut" is dispatched while the input still counts as enabled.
void TextInput::setIsEnabled(bool e) {
  if (!e) clearFocus();
  Control::setIsEnabled(e);
}

void TextInput::setFontFamily(const std::string& f) {
  if (f == fontFamily_) return;
  fontFamily_ = f;
  invalidate(InvalidationFlag::STYLES);
}

void TextInput::setFontSize(double s) {
  // Written as !(s > 0) so that NaN is refused along with zero and negative sizes.
  if (s == fontSize_ || !(s > 0)) return;
  fontSize_ = s;
  invalidate(InvalidationFlag::STYLES);
}

void TextInput::setTextColor(std::uint32_t c) {
  if (c == textColor_) return;
  textColor_ = c;
  invalidate(InvalidationFlag::STYLES);
}

void TextInput::setPromptColor(std::uint32_t c) {
  if (c == promptColor_) return;
  promptColor_ = c;
  invalidate(InvalidationFlag::STYLES);
}

void TextInput::setPadding(double top, double right, double bottom, double left) {
  padTop_ = top;
  padRight_ = right;
  padBottom_ = bottom;
  padLeft_ = left;
  invalidate(InvalidationFlag::SIZE);
}

// The skin goes to index 0, behind the renderers. It lends its size only while neither dimension
// is set, so an input 300 wide with no height keeps its size. Null just removes the old skin.
void TextInput::setBackgroundSkin(DisplayObjectPtr skin) {
  if (skin == background_) return;
  if (background_) background_->removeFromParent();
  background_ = std::move(skin);
  if (background_) {
    background_->setTouchable(false);
    addChildAt(background_, 0);
    if (actualWidth() <= 0 && actualHeight() <= 0) setSize(background_->width(), background_->height());
  }
  invalidate(InvalidationFlag::SIZE);
}

bool TextInput::hasFocus() const { return gFocused == this; }

void TextInput::setFocus() {
  if (hasFocus() || !isEnabled() || !isEditable_ || isDisposed()) return;
  // The previous input lets go first: its "focusOut" precedes this "focusIn", and its
  // stopTextInput cannot switch off the entry started below.
  if (gFocused) gFocused->clearFocus();
  gFocused = this;
  if (Engine* engine = Engine::current()) {
    // The hook holds no ownership, so focus alone does not keep the input alive, and an event that
    // arrives after focus has moved is ignored.
    std::weak_ptr<TextInput> weak = std::static_pointer_cast<TextInput>(shared_from_this());
    hook_ = engine->addEventHook([weak](const InputEvent& e) {
      if (auto in = weak.lock(); in && in->hasFocus()) in->handleEvent(e);
    });
  }
  backend::startTextInput();
  updateImeRect();
  invalidate(InvalidationFlag::STATE);
  dispatchEventWith("focusIn");
}

void TextInput::clearFocus() {
  if (!hasFocus()) return;
  // Reset before anything else, so "focusOut" listeners see hasFocus() as false and a nested call
  // returns at once.
  gFocused = nullptr;
  hook_.reset();
  backend::stopTextInput();
  if (!composition_.empty()) {
    composition_.clear();  // an unfinished composition is dropped, as on a real IME cancel
    invalidate(InvalidationFlag::DATA);
  }
  invalidate(InvalidationFlag::STATE);
  dispatchEventWith("focusOut");
}

// Maps two opposite corners to the window and takes their difference as the size: corners at (40,
// 100) and (340, 150) give a 300 by 50 rectangle. Without an engine or stage there is nothing to
// map.
void TextInput::updateImeRect() {
  Engine* engine = Engine::current();
  if (!engine || !stage()) return;
  Point a = engine->stageToWindow(localToGlobal(Point{0, 0}));
  Point b = engine->stageToWindow(localToGlobal(Point{actualWidth(), actualHeight()}));
  backend::setTextInputRect(static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x),
                            static_cast<int>(b.y - a.y));
}

void TextInput::onTouch(Event& e) {
  auto* te = dynamic_cast<TouchEvent*>(&e);
  if (!te || !isEnabled() || !isEditable_) return;
  TouchPtr t = te->getTouch(this, TouchPhase::ENDED);
  // Only a release inside the bounds gives focus; a touch dragged off the input does not.
  if (t && Rectangle{0, 0, actualWidth(), actualHeight()}.contains(t->getLocation(this))) setFocus();
}

// Appends typed or pasted text after three steps in this order: restrict, removal of control
// characters, then the length limit, so refused characters use up no room.
void TextInput::insert(const std::string& utf8) {
  std::u32string typed = restrict_.filter(utf8ToU32(utf8));
  typed.erase(std::remove_if(typed.begin(), typed.end(), [](char32_t c) { return c < 0x20 || c == 0x7F; }),
              typed.end());
  if (maxChars_ > 0) {
    const std::size_t have = utf8ToU32(text_).size();
    const auto limit = static_cast<std::size_t>(maxChars_);
    // Counted in code points, not bytes. With maxChars 5 and three characters present, four typed
    // ones are cut to two. Text set from code may already exceed the limit; the comparison keeps
    // the unsigned subtraction from wrapping.
    const std::size_t room = have >= limit ? 0 : limit - have;
    if (typed.size() > room) typed.resize(room);
  }
  if (typed.empty()) return;
  setText(text_ + u32ToUtf8(typed));
}

void TextInput::paste() {
  std::optional<std::string> clip = backend::clipboardText();
  if (!clip) return;
  // One line: the first line of what was copied; restrict and maxChars apply as to typing.
  std::string text = clip->substr(0, clip->find_first_of("\r\n"));
  // Without a line break the search gives npos and substr takes the whole string; if the clipboard
  // starts with a break, the text is empty and insert drops it.
  insert(text);
}

void TextInput::deleteBackward() {
  std::u32string t = utf8ToU32(text_);
  if (t.empty()) return;
  // Removes a whole code point, so a multi-byte UTF-8 character is never split.
  t.pop_back();
  setText(u32ToUtf8(t));
}

void TextInput::handleEvent(const InputEvent& e) {
  if (!hasFocus() || !isEnabled() || !isEditable_) return;
  auto keep = shared_from_this();  // "change" listeners may drop the input
  switch (e.type) {
    case InputEvent::Type::TextInput:
      // Committed text replaces the composition, which must go first or the field would show both.
      if (!composition_.empty()) {
        composition_.clear();
        invalidate(InvalidationFlag::DATA);
      }
      insert(e.text);
      break;
    case InputEvent::Type::TextEditing:
      // Each editing event replaces the composition as a whole; an empty one ends it and gives the
      // keys back to the input.
      if (composition_ != e.text) {
        composition_ = e.text;
        invalidate(InvalidationFlag::DATA);
      }
      break;
    case InputEvent::Type::KeyDown:
      if (!composition_.empty()) break;  // the IME owns the keys while composing
      if (e.key == Key::Backspace) deleteBackward();
      else if (e.key == Key::Enter) dispatchEventWith("enter");
      else if (e.key == Key::Tab) dispatchEventWith("tab");
      // Ctrl+V goes by the letter the layout types, Shift+Insert by the key.
      else if ((e.character == 'v' && e.mods.ctrl) || (e.key == Key::Insert && e.mods.shift))
        paste();
      break;
    default:
      break;
  }
}

std::string TextInput::displayedText() const {
  std::string shown;
  if (displayAsPassword_) {
    // A password of four characters with two more being composed shows six bullets.
    std::size_t n = utf8ToU32(text_).size() + utf8ToU32(composition_).size();
    for (std::size_t i = 0; i < n; ++i) shown += kBullet;
    return shown;
  }
  return text_ + composition_;
}

void TextInput::draw() {
  double w = actualWidth(), h = actualHeight();
  if (background_) {
    background_->setPosition(0, 0);
    background_->setWidth(w);
    background_->setHeight(h);
  }
  // The renderers exist only once initialize has run.
  if (!textRenderer_) return;
  std::string shown = displayedText();
  bool showPrompt = shown.empty() && !prompt_.empty();
  double innerW = std::max(0.0, w - padLeft_ - padRight_);
  double innerH = std::max(0.0, h - padTop_ - padBottom_);
  // Font and text are set before the width is read, since the renderer's width follows from them.
  auto place = [&](const TextFieldPtr& r, const std::string& t, std::uint32_t color, bool visible) {
    r->setFontName(fontFamily_);
    r->setFontSize(fontSize_);
    r->setColor(color);
    r->setText(t);
    r->setHeight(innerH);
    r->setVisible(visible);
    // Keep the end of a long text in view.
    double tw = r->width();
    // With 200 of inner width, a text 260 wide moves 60 to the left so its end shows; one 120 wide
    // stays at the left padding.
    r->setPosition(padLeft_ + std::min(0.0, innerW - tw), padTop_);
  };
  place(textRenderer_, shown, textColor_, !shown.empty());
  place(promptRenderer_, prompt_, promptColor_, showPrompt);
  setClipRect(Rectangle{0, 0, w, h});
  // Layout may have moved or resized the input, so the IME is told its place again.
  if (hasFocus()) updateImeRect();
}

void TextInput::dispose() {
  clearFocus();
  Control::dispose();
}

Value TextInput::getProperty(std::string_view name) const {
  if (name == "text") return text_;
  if (name == "prompt") return prompt_;
  if (name == "displayAsPassword") return displayAsPassword_;
  if (name == "maxChars") return maxChars_;
  if (name == "restrict") return restrict_.pattern();
  if (name == "isEditable") return isEditable_;
  return Control::getProperty(name);
}

bool TextInput::setProperty(std::string_view name, const Value& value) {
  if (name == "text") setText(value.asString());
  else if (name == "prompt") setPrompt(value.asString());
  else if (name == "displayAsPassword") setDisplayAsPassword(value.asBool());
  else if (name == "maxChars") setMaxChars(static_cast<int>(value.asNumber(0)));
  else if (name == "restrict") setRestrict(value.asString());
  else if (name == "isEditable") setIsEditable(value.asBool());
  else return Control::setProperty(name, value);
  return true;
}

}  // namespace platform
