/*
 * Plays two movies on the overlay and traces their progress. A slot button leads through showSlot
 * to makePlayer, which creates the player, lays it out, connects its touch listener, starts it and
 * returns it with its play and stop actions. A touch leads back to hideSlot by way of the global
 * juggler.
 */
#include "benches/SceneTestNativeMoviePlayer.h"

#include "WyPlatform/flow/GlobalDelay.h"
#include "content/overlay/NativeMoviePlayer.h"
#include "content/sound/SoundManager.h"
#include "platform/core/Trace.h"
#include "platform/video/VideoView.h"

namespace lexoria {

using namespace platform;

void SceneTestNativeMoviePlayer::registerClass() { registerBench<SceneTestNativeMoviePlayer>(NAME); }

Value SceneTestNativeMoviePlayer::requiredAssetsList() const { return assetList({FILES[0], FILES[1]}); }

Value SceneTestNativeMoviePlayer::getSceneSprites() {
  return Value::array({debugButtonsPlan("buttons",
                                        {{"1: opening movie", [this] { showSlot(0); }},
                                         {"2: movie in lesson", [this] { showSlot(1); }},
                                         {"new Video", [] { newVideo(); }},
                                         {"Sound Max", [] { SoundManager::setSpeechVolume(1); }},
                                         {"Sound Small", [] { SoundManager::setSpeechVolume(0.3); }}})});
}

// The temporary is the sole owner, so reset destroys the video object within this statement.
void SceneTestNativeMoviePlayer::newVideo() { std::make_shared<VideoView>().reset(); }

OverlayMediaBench::Player SceneTestNativeMoviePlayer::makePlayer(std::size_t slot) {
  const std::string path = FILES[slot];
  const std::string tag = std::to_string(slot) + " " + path;
  trace("Movie will load: " + tag);
  auto player = NativeMoviePlayer::create(
      path, true, [tag] { trace("Movie load completed: " + tag); }, {}, [tag] { trace("Movie finished: " + tag); },
      [tag] { trace("Movie finally: " + tag); });
  addChild(player);
  // The movie was just added on top and covers 1024 by 768 from the origin, so the home button has
  // to be raised above it again.
  homeButtonToFront();
  player->setPosition(0, 0);
  player->setWidth(1024);
  player->setHeight(768);
  // Hidden after the touch has been handled: the player holds this very listener.
  player->setTouchListener(std::make_shared<std::function<void()>>(
      [this, slot] { callOnGlobalJuggler(0, whileShown([this, slot] { hideSlot(slot); })); }));
  // Starts only after size and touch listener are set, so the movie is laid out and can be
  // dismissed from its first moment.
  player->play();
  // Weak, so that the actions stored beside the player do not extend its life.
  std::weak_ptr<NativeMoviePlayer> weak = player;
  return Player{player,
                [weak] {
                  if (auto p = weak.lock()) p->play();
                },
                [weak] {
                  if (auto p = weak.lock()) p->stop();
                }};
}

std::string SceneTestNativeMoviePlayer::removedTrace(std::size_t slot) const {
  return "Movie removed: " + std::to_string(slot);
}

}  // namespace lexoria
