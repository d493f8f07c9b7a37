#pragma once
// A packaged animation on the native overlay (the format is in README.md beside this file):
// play, stop and rewind, and loaded, last-frame and final callbacks (the final one at most
// once). Bytes are loaded as they are; an address or a content path is fetched first, after
// its path has passed the path validator. Nothing in a package runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/overlay/NativeOverlayPlaceholder.h"
#include "platform/audio/SoundMixer.h"
#include "platform/core/Lifetime.h"
#include "platform/net/HttpClient.h"
#include "platform/video/AnimationClip.h"

namespace lexoria {

class NativeAnimationPlayer : public NativeOverlayPlaceholder {
public:
  using Callback = std::function<void()>;
  using LoadedCallback = std::function<void(NativeAnimationPlayer&)>;

  static constexpr double volumeFactor = 0.5;

  // The mixer the animations' sound plays through (SoundMixer::shared() when null).
  static void setMixer(platform::SoundMixer* mixer);

  // A content path: fetched from SpriteManager::getLocation(path).
  static std::shared_ptr<NativeAnimationPlayer> create(const std::string& path, bool autoPlay = true,
                                                       LoadedCallback onLoaded = {}, Callback onLastFrame = {},
                                                       Callback onFinally = {});
  // An address request, fetched as it is.
  static std::shared_ptr<NativeAnimationPlayer> create(platform::net::HttpRequest request, bool autoPlay = true,
                                                       LoadedCallback onLoaded = {}, Callback onLastFrame = {},
                                                       Callback onFinally = {});
  // The bytes of a package, loaded at the next step of the run loop.
  static std::shared_ptr<NativeAnimationPlayer> create(std::vector<std::uint8_t> bytes, bool autoPlay = true,
                                                       LoadedCallback onLoaded = {}, Callback onLastFrame = {},
                                                       Callback onFinally = {});
  NativeAnimationPlayer();
  ~NativeAnimationPlayer() override;

  // Each does nothing until the animation is loaded.
  void play();
  void stop();
  void rewind();  // shows the first frame and stops there

  // The loaded animation, null before.
  const std::shared_ptr<platform::AnimationClip>& animation() const { return clip_; }
  void dispose() override;

protected:
  void addNativeObject() override;
  void removeNativeObject() override;

private:
  static std::shared_ptr<NativeAnimationPlayer> makePlayer(bool autoPlay, LoadedCallback onLoaded, Callback onLastFrame,
                                                           Callback onFinally);
  void fetch(platform::net::HttpRequest request);
  void fetchEnded();
  void load(const std::vector<std::uint8_t>& bytes);
  void ioError(const std::string& id, const std::string& text, const std::string& type);
  void onFrame(int frame);
  void finalCallback();

  std::shared_ptr<platform::AnimationClip> clip_;
  std::unique_ptr<platform::net::HttpHandle> fetch_;
  LoadedCallback onLoaded_;
  Callback onLastFrame_, onFinally_;
  bool autoPlay_ = true;
  int previousFrame_ = 0;
  // Callbacks may drop the player: what runs after them checks that it is still there.
  platform::Lifetime life_;
};

}  // namespace lexoria
