#pragma once
// An animation for the overlay: pictures on a looping timeline that the run loop advances, from
// an animated picture (GIF, no sound) or from an animation package (AnimationPackage: pictures,
// timeline and an MP3 sound that follows the timeline). Files are read as data only.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/SoundChannel.h"
#include "platform/core/Lifetime.h"
#include "platform/display/textures/Texture.h"
#include "platform/video/OverlayObject.h"

namespace platform {

class SoundMixer;

class AnimationClip : public OverlayObject {
public:
  // Throws std::runtime_error when the bytes are not a picture the picture decoder reads.
  static std::shared_ptr<AnimationClip> load(std::span<const std::uint8_t> bytes, RunLoop* loop = nullptr);
  // An animation package; its sound plays through `mixer` (SoundMixer::shared() when null).
  // Throws std::runtime_error when the package is refused.
  static std::shared_ptr<AnimationClip> loadPackage(std::span<const std::uint8_t> bytes, RunLoop* loop = nullptr,
                                                    SoundMixer* mixer = nullptr);
  ~AnimationClip() override;

  int totalFrames() const { return static_cast<int>(frames_.size()); }
  int currentFrame() const { return index_ + 1; }  // 1-based, as timelines count
  bool isPlaying() const { return playing_; }
  void play();
  void stop();
  // Frame numbers are clamped to 1..totalFrames().
  void gotoAndStop(int frame);
  void gotoAndPlay(int frame);
  double soundVolume() const { return soundVolume_; }
  void setSoundVolume(double v);
  // The sound's channel while it plays; null without a sound, while stopped or once it has ended.
  const std::shared_ptr<SoundChannel>& soundChannel() const { return channel_; }
  // Called with the frame number each time the playing timeline enters a frame.
  void setFrameListener(std::function<void(int frame)> f) { onFrame_ = std::move(f); }
  int nativeWidth() const { return nativeW_; }
  int nativeHeight() const { return nativeH_; }
  const TexturePtr& frameTexture(int frame) const;

  AnimationClip(std::vector<TexturePtr> frames, std::vector<double> delays, int w, int h, RunLoop& loop,
                std::shared_ptr<Sound> sound = nullptr, SoundMixer* mixer = nullptr);

protected:
  void drawContent(Painter& painter, const RenderState& state) override;

private:
  void advance(double dt);
  void seekFrame(int frame);
  // The sound follows the timeline: it plays from the current frame's time while playing.
  void startSound();
  void stopSound();
  double timelineSeconds() const;

  std::vector<TexturePtr> frames_;
  std::vector<double> delays_;  // seconds
  double cycle_ = 0;
  int nativeW_, nativeH_;
  int index_ = 0;
  double inFrame_ = 0;
  bool playing_ = true;
  double soundVolume_ = 1;
  std::shared_ptr<Sound> sound_;
  SoundMixer* mixer_ = nullptr;
  std::shared_ptr<SoundChannel> channel_;
  std::function<void(int)> onFrame_;
  Lifetime life_;
  LoopToken token_;
  LoopToken waitToken_;
};

}  // namespace platform
