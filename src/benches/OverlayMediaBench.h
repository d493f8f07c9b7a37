#pragma once
// Base of the two benches of the overlay players: numbered slots that each hold one player or
// none, shown and hidden by button, stopped and hidden while the scene is paused, and disposed
// when the bench is left. The header bar shows with its buttons only, for its pause button.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "benches/SceneTest.h"
#include "content/overlay/NativeOverlayPlaceholder.h"

namespace lexoria {

class OverlayMediaBench : public SceneTest {
public:
  struct Player {
    std::shared_ptr<NativeOverlayPlaceholder> object;
    std::function<void()> play, stop;
  };

  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;
  void pauseScene(platform::Event& e) override;
  void resumePausedScene(platform::Event& e) override;

  // A slot that holds a player stops it (it stays on screen); an empty one gets a new player.
  void showSlot(std::size_t slot);
  // Stops, removes and disposes the slot's player; an empty slot does nothing.
  void hideSlot(std::size_t slot);

  std::size_t slotCount() const { return slots_.size(); }
  const std::shared_ptr<NativeOverlayPlaceholder>& slotPlayer(std::size_t slot) const { return slots_[slot].object; }

protected:
  explicit OverlayMediaBench(std::size_t slots) : slots_(slots) {}
  // Makes, places and starts the slot's player.
  virtual Player makePlayer(std::size_t slot) = 0;
  // The trace of a removal.
  virtual std::string removedTrace(std::size_t slot) const = 0;

private:
  std::vector<Player> slots_;
};

}  // namespace lexoria
