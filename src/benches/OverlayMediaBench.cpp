/*
 * Ties the players in the slots to the life of the scene. Entering lays out and activates the
 * buttons, pausing stops and hides each held player, resuming shows and plays it, and leaving
 * empties the slots before the base class exits. Subclasses supply the players through makePlayer.
 */
#include "benches/OverlayMediaBench.h"

#include "chrome/CommonHeaderBar.h"
#include "platform/core/Trace.h"

namespace lexoria {

using namespace platform;

void OverlayMediaBench::willEnterScene(Event& e) {
  SceneTest::willEnterScene(e);
  // Along the bottom, below the players: two rows of buttons fit there.
  constexpr double kTop = 842;
  // Moved clear of the home button first, so layOutButtons finds nothing to shift and uses the
  // full size given: 1242 - 842 = 400 high.
  if (auto box = stageCarpenter->getById("buttons")) box->setPosition(HOME_BUTTON_RIGHT + 16, kTop);
  layOutButtons("buttons", 2208 - HOME_BUTTON_RIGHT - 16, 1242 - kTop);
}

void OverlayMediaBench::enterScene(Event& e) {
  SceneTest::enterScene(e);
  if (auto bar = std::dynamic_pointer_cast<CommonHeaderBar>(_headerBar)) {
    bar->setVisible(true);
    bar->show(false, true);
    bar->activateButtons();
  }
  activateButtons();
}

void OverlayMediaBench::exitScene(Event& e) {
  deactivateButtons();
  if (auto bar = std::dynamic_pointer_cast<CommonHeaderBar>(_headerBar)) {
    bar->deactivateButtons();
    bar->hide(false);
  }
  for (std::size_t i = 0; i < slots_.size(); ++i) hideSlot(i);
  SceneTest::exitScene(e);
}

void OverlayMediaBench::pauseScene(Event& e) {
  SceneTest::pauseScene(e);
  for (auto& s : slots_) {
    if (!s.object) continue;
    s.stop();
    s.object->setVisible(false);
  }
}

void OverlayMediaBench::resumePausedScene(Event& e) {
  SceneTest::resumePausedScene(e);
  for (auto& s : slots_) {
    if (!s.object) continue;
    s.object->setVisible(true);
    s.play();
  }
}

void OverlayMediaBench::showSlot(std::size_t slot) {
  if (slot >= slots_.size()) return;
  if (slots_[slot].object) {
    slots_[slot].stop();
    return;
  }
  slots_[slot] = makePlayer(slot);
}

void OverlayMediaBench::hideSlot(std::size_t slot) {
  if (slot >= slots_.size() || !slots_[slot].object) return;
  // The slot is emptied before the player is stopped and disposed, so code called back meanwhile
  // finds no half-removed player. The explicit reset is needed because a moved-from std::function
  // has no specified content.
  Player player = std::move(slots_[slot]);
  slots_[slot] = Player{};
  player.stop();
  player.object->removeFromParent();
  player.object->dispose();
  trace(removedTrace(slot));
}

}  // namespace lexoria
