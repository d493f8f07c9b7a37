/*
 * Keeps a key's two faces and flips between them, so a letter can show its lower-case or
 * upper-case picture while its key values stay unchanged.
 */
#include "scenes/writing/keyboard/KeyboardButton.h"

namespace lexoria {

// The base class is initialised before the members, so it receives firstTexture before the move
// empties it.
KeyboardButton::KeyboardButton(std::optional<std::string> firstKey, std::optional<std::string> secondKey,
                               platform::TexturePtr firstTexture, platform::TexturePtr secondTexture)
    : ActivatableButton(firstTexture, "", firstTexture), firstKey_(std::move(firstKey)),
      secondKey_(std::move(secondKey)), firstTexture_(std::move(firstTexture)),
      secondTexture_(std::move(secondTexture)) {}

void KeyboardButton::toggleState() {
  // A key without a second picture stays in its first state.
  if (!secondTexture_) return;
  useFirst_ = !useFirst_;
  showState();
}

void KeyboardButton::showState() {
  // The same face whether pressed or not.
  const auto& t = useFirst_ ? firstTexture_ : secondTexture_;
  setUpState(t);
  setDownState(t);
}

}  // namespace lexoria
