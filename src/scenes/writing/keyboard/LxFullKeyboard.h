#pragma once
// The on-screen English keyboard of the typing questions: letter keys with shift, digits and
// marks. It reports each input as a one-character value with its key and judges nothing; physical
// key-downs reach its handler while it is on the stage.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/display/objects/Sprite.h"
#include "scenes/writing/keyboard/KeyboardButton.h"
#include "scenes/writing/keyboard/LxKeyboardSkin.h"

namespace lexoria {

class LxFullKeyboard : public platform::Sprite {
public:
  using InputCallback = std::function<void(const std::string& value, KeyboardButton& key)>;
  using PhysicalKeyHandler = std::function<void(std::uint32_t keyCode, bool shift)>;

  static constexpr double KEYBOARD_X = 1104, KEYBOARD_Y = 594, BASE_HEIGHT = 649;
  static constexpr std::uint32_t BASE_COLOR = 0xFFD441;
  static constexpr const char* ATLAS = "writing";

  LxFullKeyboard(std::shared_ptr<const LxKeyboardSkin> skin, PhysicalKeyHandler physicalKeyHandler = {});
  ~LxFullKeyboard() override;

  void start();
  void onInputKey(InputCallback callback) { onInput_ = std::move(callback); }
  // The way of physical keys: refused while paused, after finishQuestion, while the keys are
  // inactive, and for a value that names no key.
  void inputKey(const std::optional<std::string>& value);
  void toLowerCaseKey();
  void activateButtons(bool changeLook = true);
  void deactivateButtons(bool changeLook = true);
  void finishQuestion() { disabledInput_ = true; }
  bool disabledInput() const { return disabledInput_; }
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  void dispose() override;

  const std::vector<KeyboardButtonPtr>& keys() const { return keys_; }
  const KeyboardButtonPtr& shiftKey() const { return shift_; }
  // The key a value names (a letter of either case, a digit or a mark's name), or null.
  KeyboardButtonPtr keyFor(const std::string& value) const;
  bool isUpperCase() const { return shift_ && !shift_->useFirst(); }

private:
  void keyPushed(KeyboardButton& key);
  void toggleShift();
  void listenToStage();
  void unlistenStage();

  std::shared_ptr<const LxKeyboardSkin> skin_;
  PhysicalKeyHandler physicalKeyHandler_;
  InputCallback onInput_;
  std::vector<KeyboardButtonPtr> keys_;
  KeyboardButtonPtr shift_;
  std::map<std::string, KeyboardButtonPtr> valueMap_;
  std::map<std::string, std::string> markToChar_, charToMark_;
  bool paused_ = false;
  bool disabledInput_ = true;
  bool started_ = false;
  platform::EventDispatcher* listenedStage_ = nullptr;
  platform::Listener keyListener_, addedListener_, removedListener_;
};

using LxFullKeyboardPtr = std::shared_ptr<LxFullKeyboard>;

}  // namespace lexoria
