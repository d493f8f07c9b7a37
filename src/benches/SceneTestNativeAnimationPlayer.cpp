/*
 * Shows packaged animations in four slots and traces what happens to each. requiredAssetsList
 * names the files, so their bytes can be fetched by asset name when a button calls showSlot.
 * makePlayer turns the bytes of a slot into a placed player and returns it with the actions that
 * play and stop it. Volume buttons act on the speech volume, not on a slot.
 */
#include "benches/SceneTestNativeAnimationPlayer.h"

#include "WyPlatform/asset/SpriteManager.h"
#include "content/overlay/NativeAnimationPlayer.h"
#include "content/sound/SoundManager.h"
#include "platform/core/Trace.h"

namespace lexoria {

using namespace platform;

namespace {

// Indexed by slot in step with FILES, so a new slot needs an entry in both.
constexpr double kSlotX[] = {0, 280, 480, 680};
constexpr double kSlotY = 200;

// Cuts off folder and extension: "test_resources/animations/anim_voice.lxanim" becomes
// "anim_voice". A path without a slash is taken from its start, since npos + 1 is 0, and a name
// without a dot stays whole.
std::string assetName(const std::string& path) {
  std::string name = path.substr(path.rfind('/') + 1);
  return name.substr(0, name.rfind('.'));
}

}  // namespace

void SceneTestNativeAnimationPlayer::registerClass() { registerBench<SceneTestNativeAnimationPlayer>(NAME); }

Value SceneTestNativeAnimationPlayer::requiredAssetsList() const {
  return assetList({FILES[0], FILES[1], FILES[2], FILES[3]});
}

Value SceneTestNativeAnimationPlayer::getSceneSprites() {
  return Value::array({debugButtonsPlan("buttons",
                                        {{"1: with voice", [this] { showSlot(0); }},
                                         {"2: timeline", [this] { showSlot(1); }},
                                         {"3: held frames", [this] { showSlot(2); }},
                                         {"4: plain", [this] { showSlot(3); }},
                                         {"Hide 1", [this] { hideSlot(0); }},
                                         {"Hide 2", [this] { hideSlot(1); }},
                                         {"Hide 3", [this] { hideSlot(2); }},
                                         {"Hide 4", [this] { hideSlot(3); }},
                                         {"Sound Max", [] { SoundManager::setSpeechVolume(1); }},
                                         {"Sound Small", [] { SoundManager::setSpeechVolume(0.3); }}})});
}

OverlayMediaBench::Player SceneTestNativeAnimationPlayer::makePlayer(std::size_t slot) {
  const std::string path = FILES[slot];
  // Copied into each callback, because those may run after this method has returned.
  const std::string tag = std::to_string(slot) + " " + path;
  trace("Animation will load: " + tag);
  // When no bytes are found, the player is still made, with an empty buffer.
  auto bytes = SpriteManager::getByteArray(assetName(path));
  auto player = NativeAnimationPlayer::create(
      bytes ? bytes->bytes() : std::vector<std::uint8_t>{}, true,
      [tag](NativeAnimationPlayer&) { trace("Animation loaded: " + tag); },
      [tag] { trace("Animation last frame: " + tag); }, [tag] { trace("Animation finally: " + tag); });
  player->setPosition(kSlotX[slot], kSlotY);
  addChild(player);
  player->setVisible(true);
  // The returned Player already holds the strong pointer; the two actions hold a weak one and do
  // nothing once the player is gone.
  std::weak_ptr<NativeAnimationPlayer> weak = player;
  return Player{player,
                [weak] {
                  if (auto p = weak.lock()) p->play();
                },
                [weak] {
                  if (auto p = weak.lock()) p->stop();
                }};
}

std::string SceneTestNativeAnimationPlayer::removedTrace(std::size_t slot) const {
  return "Animation removed: " + std::to_string(slot);
}

}  // namespace lexoria
