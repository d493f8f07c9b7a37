/*
 * Plays textures on a looping timeline and keeps an optional sound in step with it. Both loaders
 * reduce their input to frames with a delay in seconds each, and the constructor registers the
 * clip with the run loop. From then on advance() moves the position, held as a frame index plus
 * the time spent in that frame. Playing, jumping and looping restart the sound through
 * startSound(), which derives its offset from that position.
 */
#include "platform/video/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/audio/SoundMixer.h"
#include "platform/backend/Pictures.h"
#include "platform/video/AnimationPackage.h"

namespace platform {

namespace {
constexpr double kDefaultDelay = 0.1;  // what viewers use for a delay of 0
}

std::shared_ptr<AnimationClip> AnimationClip::load(std::span<const std::uint8_t> bytes, RunLoop* loop) {
  backend::Animation anim;
  std::string error;
  if (!backend::decodeAnimation(bytes, anim, error))
    throw std::runtime_error("AnimationClip: not an animation: " + error);
  std::vector<TexturePtr> frames;
  std::vector<double> delays;
  for (std::size_t i = 0; i < anim.frames.size(); ++i) {
    frames.push_back(Texture::fromSurface(anim.frames[i]));
    const int ms = anim.delaysMs[i];
    // 40 ms becomes 0.04 s. Replacing zero keeps every delay, and so `cycle_`, above zero for the
    // arithmetic in advance().
    delays.push_back(ms > 0 ? ms / 1000.0 : kDefaultDelay);
  }
  const int w = anim.width, h = anim.height;
  return std::make_shared<AnimationClip>(std::move(frames), std::move(delays), w, h, loop ? *loop : RunLoop::main());
}

std::shared_ptr<AnimationClip> AnimationClip::loadPackage(std::span<const std::uint8_t> bytes, RunLoop* loop,
                                                          SoundMixer* mixer) {
  AnimationPackage p = AnimationPackage::read(bytes);
  // Every timeline frame lasts equally long, at 24 frames a second about 0.0417 s; a held picture
  // simply fills several entries.
  std::vector<double> delays(p.frames.size(), 1 / p.frameRate);
  return std::make_shared<AnimationClip>(std::move(p.frames), std::move(delays), p.width, p.height,
                                         loop ? *loop : RunLoop::main(), std::move(p.sound), mixer);
}

AnimationClip::AnimationClip(std::vector<TexturePtr> frames, std::vector<double> delays, int w, int h, RunLoop& loop,
                             std::shared_ptr<Sound> sound, SoundMixer* mixer)
    : frames_(std::move(frames)), delays_(std::move(delays)), nativeW_(w), nativeH_(h), sound_(std::move(sound)),
      mixer_(mixer) {
  for (double d : delays_) cycle_ += d;
  width = w;
  height = h;
  token_ = loop.add(FramePhase::OsEvents, [this](double dt) { advance(dt); });
  waitToken_ = loop.addWaitSource([this](WaitPlan& plan) {
    if (playing_) plan.within(0);
  });
  startSound();
}

AnimationClip::~AnimationClip() { stopSound(); }

void AnimationClip::play() {
  if (playing_) return;
  playing_ = true;
  startSound();
}

void AnimationClip::stop() {
  playing_ = false;
  stopSound();
}

void AnimationClip::setSoundVolume(double v) {
  // Kept even without a channel, because startSound() passes it to the next one.
  soundVolume_ = v;
  if (channel_) channel_->setVolume(v);
}

double AnimationClip::timelineSeconds() const {
  double t = inFrame_;
  for (int i = 0; i < index_; ++i) t += delays_[static_cast<std::size_t>(i)];
  return t;
}

void AnimationClip::startSound() {
  // The old channel goes first, so a restart never leaves two copies of the sound playing.
  stopSound();
  if (!sound_ || !playing_) return;
  const double ms = timelineSeconds() * 1000;
  // A sound shorter than the timeline stays silent for the rest of the cycle: at 2.5 s a 2 s sound
  // is not started.
  if (ms >= sound_->lengthMs()) return;
  SoundMixer& mixer = mixer_ ? *mixer_ : SoundMixer::shared();
  channel_ = mixer.play(sound_, ms, 0, SoundTransform{.volume = soundVolume_});
}

void AnimationClip::stopSound() {
  if (channel_) channel_->stop();
  channel_.reset();
}

void AnimationClip::seekFrame(int frame) {
  index_ = std::clamp(frame, 1, totalFrames()) - 1;
  inFrame_ = 0;
}

void AnimationClip::gotoAndStop(int frame) {
  seekFrame(frame);
  stop();
}

void AnimationClip::gotoAndPlay(int frame) {
  seekFrame(frame);
  playing_ = true;
  startSound();
}

const TexturePtr& AnimationClip::frameTexture(int frame) const {
  return frames_[static_cast<std::size_t>(std::clamp(frame, 1, totalFrames()) - 1)];
}

void AnimationClip::advance(double dt) {
  // A clip of one frame never advances, so its sound is not restarted by looping either.
  if (!playing_ || dt <= 0 || frames_.size() < 2) return;
  inFrame_ += dt;
  bool looped = false;
  // After a long gap whole cycles are dropped instead of stepped through. With three frames of 0.1
  // s, index 0 and 0.75 s, the remainder is 0.15 s: one step leads to index 1 with 0.05 s left,
  // where seven steps would also have ended.
  if (inFrame_ >= cycle_ + delays_[static_cast<std::size_t>(index_)]) {
    inFrame_ = std::fmod(inFrame_, cycle_);
    looped = true;
  }
  while (inFrame_ >= delays_[static_cast<std::size_t>(index_)]) {
    inFrame_ -= delays_[static_cast<std::size_t>(index_)];
    index_ = (index_ + 1) % totalFrames();
    if (index_ == 0) looped = true;
    // The listener may stop the clip, jump or drop the clip altogether; what it leaves stands.
    if (onFrame_) {
      const int before = index_;
      const auto watch = life_.watch();
      // The copy keeps the callable alive if the listener replaces itself or destroys the clip.
      // Afterwards `watch` must be asked first, since the members may be gone.
      auto listener = onFrame_;
      listener(index_ + 1);
      if (watch.ended() || !playing_ || index_ != before) return;
    }
  }
  if (looped) startSound();
}

void AnimationClip::drawContent(Painter& painter, const RenderState& state) {
  const Texture& t = *frames_[static_cast<std::size_t>(index_)];
  if (t.width() <= 0 || t.height() <= 0) return;
  RenderState s = state;
  // Stretches the texture to the box before the outer placement: a 100 pixel wide picture in a box
  // 200 wide is scaled by 2.
  s.matrix = Matrix::scaling(width / t.width(), height / t.height()).then(state.matrix);
  painter.drawTexture(t, s);
}

}  // namespace platform
