#pragma once
// A packaged animation for the overlay: the frames of an animated picture (GIF) with their
// delays, on a looping timeline that the run loop advances. The file is read as pictures only;
// nothing in it is executed. Such files carry no sound, so the sound volume is only kept.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/display/textures/Texture.h"
#include "platform/video/OverlayObject.h"

namespace platform {

class AnimationClip : public OverlayObject {
public:
  // Throws std::runtime_error when the bytes are not a picture SDL_image can read.
  static std::shared_ptr<AnimationClip> load(std::span<const std::uint8_t> bytes, RunLoop* loop = nullptr);

  int totalFrames() const { return static_cast<int>(frames_.size()); }
  int currentFrame() const { return index_ + 1; }  // 1-based, as timelines count
  bool isPlaying() const { return playing_; }
  void play() { playing_ = true; }
  void stop() { playing_ = false; }
  // Frame numbers are clamped to 1..totalFrames().
  void gotoAndStop(int frame);
  void gotoAndPlay(int frame);
  double soundVolume() const { return soundVolume_; }
  void setSoundVolume(double v) { soundVolume_ = v; }
  int nativeWidth() const { return nativeW_; }
  int nativeHeight() const { return nativeH_; }
  const TexturePtr& frameTexture(int frame) const;

  AnimationClip(std::vector<TexturePtr> frames, std::vector<double> delays, int w, int h, RunLoop& loop);

protected:
  void drawContent(Painter& painter, const RenderState& state) override;

private:
  void advance(double dt);
  void seekFrame(int frame);

  std::vector<TexturePtr> frames_;
  std::vector<double> delays_;  // seconds
  double cycle_ = 0;
  int nativeW_, nativeH_;
  int index_ = 0;
  double inFrame_ = 0;
  bool playing_ = true;
  double soundVolume_ = 1;
  LoopToken token_;
};

}  // namespace platform
