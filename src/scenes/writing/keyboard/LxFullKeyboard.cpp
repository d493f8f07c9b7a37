/*
 * Builds the key buttons from the skin's layout and turns presses into one-character values for a
 * single input callback. On-screen presses come through each button's listener, while physical
 * key-downs go from the stage to the handler given at construction and can come back in through
 * inputKey. The shift key's state stands for the case of the whole keyboard. start must run before
 * inputKey can have an effect, because it creates the keys and enables input.
 */
#include "scenes/writing/keyboard/LxFullKeyboard.h"

#include <cctype>

#include "WyPlatform/AssetLookup.h"
#include "platform/core/Trace.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Stage.h"

namespace lexoria {

namespace {
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
// A key whose picture is missing still works, drawn as a plain key.
platform::TexturePtr texture(const std::string& name) {
  // An empty name gives null, which KeyboardButton takes as having no second state.
  if (name.empty()) return nullptr;
  try {
    return AssetLookup::getTexture(name, LxFullKeyboard::ATLAS);
  } catch (const std::exception& e) {
    platform::trace(std::string("[LxFullKeyboard] ") + e.what());
    return platform::Texture::fromColor(160, 150, 0xFFFAFAFA);
  }
}
}  // namespace

LxFullKeyboard::LxFullKeyboard(std::shared_ptr<const LxKeyboardSkin> skin, PhysicalKeyHandler physicalKeyHandler)
    : skin_(std::move(skin)), physicalKeyHandler_(std::move(physicalKeyHandler)) {
  markToChar_ = {{"colon", ":"},    {"comma", ","},    {"exclamation", "!"},  {"hyphen", "-"},
                 {"period", "."},   {"question", "?"}, {"single_quote", "'"}, {"space", " "}};
  // The reverse table lets keyFor find a key by its character, so each mark needs a character of
  // its own.
  for (const auto& [name, ch] : markToChar_) charToMark_[ch] = name;
  // Without a handler there is nothing to forward, so the stage is not followed at all.
  if (physicalKeyHandler_) {
    addedListener_ = addEventListener("addedToStage", [this](platform::Event&) { listenToStage(); });
    removedListener_ = addEventListener("removedFromStage", [this](platform::Event&) { unlistenStage(); });
  }
}

// The key listener captures this, so it must leave the stage before the object is gone.
LxFullKeyboard::~LxFullKeyboard() { unlistenStage(); }

void LxFullKeyboard::listenToStage() {
  // Dropping an earlier registration first keeps one key-down from being handled twice.
  unlistenStage();
  platform::Stage* s = stage();
  if (!s) return;
  keyListener_ = platform::makeListener([this](platform::Event& e) {
    auto* k = dynamic_cast<platform::KeyboardEvent*>(&e);
    if (k && physicalKeyHandler_) physicalKeyHandler_(k->keyCode(), k->shiftKey());
  });
  s->addEventListener(platform::KeyboardEvent::KEY_DOWN, keyListener_);
  listenedStage_ = s;
}

void LxFullKeyboard::unlistenStage() {
  if (listenedStage_ && keyListener_) listenedStage_->removeEventListener(platform::KeyboardEvent::KEY_DOWN, keyListener_);
  listenedStage_ = nullptr;
  keyListener_.reset();
}

// May be called again: position and input are restored each time, but the keys are built only
// once.
void LxFullKeyboard::start() {
  setPosition(KEYBOARD_X, KEYBOARD_Y);
  disabledInput_ = false;
  if (started_) return;
  started_ = true;
  auto base = platform::make<platform::Quad>(2208, BASE_HEIGHT, BASE_COLOR);
  base->setPosition(-2208.0 / 2, 0);
  addChild(base);
  auto place = [this](const KeyboardButtonPtr& key, const LxKeyboardSkin::ButtonInfo& info) {
    // The skin gives top-centre points, so the pivot moves to the middle of the top edge.
    key->setPivot(key->width() / 2, 0);
    key->setPosition(info.point.x, info.point.y);
    addChild(key);
    key->activate();
  };
  for (const std::string& name : LxKeyboardSkin::keyOrder()) {
    const auto info = skin_->getButtonInfo(name);
    std::optional<std::string> second;
    // Only letters carry a second value. "A" becomes a key with "a" first and "A" second, and both
    // lead to it in valueMap_; "comma" is entered under its name alone.
    if (info.upperLower) second = name;
    auto key = platform::make<KeyboardButton>(lower(name), second, texture(info.texture), texture(info.secondTexture));
    keys_.push_back(key);
    valueMap_[*key->firstKey()] = key;
    if (second) valueMap_[*second] = key;
    // The listener is handed to the key itself, so capturing a shared pointer in it could keep the
    // key alive through its own listener.
    KeyboardButton* raw = key.get();
    key->setListener(platform::makeListener([this, raw](platform::Event&) { keyPushed(*raw); }));
    place(key, info);
  }
  const auto info = skin_->getButtonInfo("SwitchToUpper");
  // Shift has no key values and stays out of keys_ and valueMap_, so it never reports input.
  shift_ = platform::make<KeyboardButton>(std::nullopt, std::nullopt, texture(info.texture), texture(info.secondTexture));
  shift_->setListener(platform::makeListener([this](platform::Event&) { toggleShift(); }));
  place(shift_, info);
}

// A mark is looked up by name first, so "comma" reports ",". A letter reports its second value
// only while switched: the key "a" gives "A" after shift.
void LxFullKeyboard::keyPushed(KeyboardButton& key) {
  std::string value;
  const std::string& first = key.firstKey().value_or("");
  if (auto m = markToChar_.find(first); m != markToChar_.end()) value = m->second;
  else if (!key.useFirst() && key.secondKey()) value = *key.secondKey();
  else value = first;
  if (onInput_) onInput_(value, key);
}

// Shift and letters must flip together, since isUpperCase reads only the shift key. Digits and
// marks ignore the call because they have no second picture.
void LxFullKeyboard::toggleShift() {
  if (shift_) shift_->toggleState();
  for (auto& k : keys_) k->toggleState();
}

void LxFullKeyboard::toLowerCaseKey() {
  if (isUpperCase()) toggleShift();
}

void LxFullKeyboard::inputKey(const std::optional<std::string>& value) {
  // Shift is switched on and off together with all the other keys, so its active state answers for
  // them. It is also null until start has run.
  if (paused_ || disabledInput_ || !shift_ || !shift_->isActive() || !value) return;
  KeyboardButtonPtr key = keyFor(*value);
  if (!key) return;
  // The value goes out as it was given, whatever case the on-screen keys show.
  if (onInput_) onInput_(*value, *key);
}

// Direct names win; a character such as "?" is then translated to "question" and looked up again.
KeyboardButtonPtr LxFullKeyboard::keyFor(const std::string& value) const {
  if (auto it = valueMap_.find(value); it != valueMap_.end()) return it->second;
  if (auto m = charToMark_.find(value); m != charToMark_.end())
    if (auto it = valueMap_.find(m->second); it != valueMap_.end()) return it->second;
  return nullptr;
}

void LxFullKeyboard::activateButtons(bool changeLook) {
  for (auto& k : keys_) k->activate(changeLook);
  if (shift_) shift_->activate(changeLook);
}

void LxFullKeyboard::deactivateButtons(bool changeLook) {
  for (auto& k : keys_) k->deactivate(changeLook);
  if (shift_) shift_->deactivate(changeLook);
}

// Both handlers are cleared as well as the listeners, so whatever their closures captured is
// released here.
void LxFullKeyboard::dispose() {
  unlistenStage();
  physicalKeyHandler_ = nullptr;
  removeEventListener("addedToStage", addedListener_);
  removeEventListener("removedFromStage", removedListener_);
  onInput_ = nullptr;
  Sprite::dispose();
}

}  // namespace lexoria
