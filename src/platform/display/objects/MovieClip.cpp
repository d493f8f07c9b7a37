/*
 * Plays a list of textures, each with its own duration, by swapping the texture of the underlying
 * image. advanceTime moves a clock along the summed durations, finds the frame that contains it
 * and shows that frame. Seeking and changing the rate rewrite the clock along with the frame, so
 * the two stay in step.
 */
#include "platform/display/objects/MovieClip.h"

#include "platform/display/DisplayError.h"

namespace platform {

MovieClip::MovieClip(std::vector<TexturePtr> textures, double fps)
    : Image(textures.empty() ? nullptr : textures.front()), fps_(fps) {
  if (textures.empty() || !textures.front()) throw DisplayError("movie clip without frames");
  // Written as a negation so that NaN is rejected too.
  if (!(fps > 0)) throw DisplayError("movie clip frame rate must be positive");
  for (auto& t : textures) frames_.push_back({std::move(t), 1 / fps});
}

void MovieClip::addFrame(TexturePtr texture, double duration) {
  if (!texture) return;
  frames_.push_back({std::move(texture), duration > 0 ? duration : 1 / fps_});
}

void MovieClip::removeFrameAt(int index) {
  // The last remaining frame cannot be removed, which keeps current_ valid.
  if (index < 0 || index >= numFrames() || numFrames() == 1) return;
  frames_.erase(frames_.begin() + index);
  if (current_ >= numFrames()) current_ = numFrames() - 1;
  // Recomputes the clock, since the durations before this frame may have changed, and shows the
  // texture now at this index.
  setCurrentFrame(current_);
}

void MovieClip::setCurrentFrame(int index) {
  if (index < 0 || index >= numFrames()) return;
  currentTime_ = 0;
  for (int i = 0; i < index; ++i) currentTime_ += frames_[static_cast<std::size_t>(i)].duration;
  show(index);
}

double MovieClip::frameDuration(int index) const { return index >= 0 && index < numFrames() ? frames_[static_cast<std::size_t>(index)].duration : 0; }

void MovieClip::setFrameDuration(int index, double s) {
  if (index >= 0 && index < numFrames() && s > 0) frames_[static_cast<std::size_t>(index)].duration = s;
}

void MovieClip::setFps(double fps) {
  if (!(fps > 0)) return;
  // From 12 to 24 fps k is 0.5: durations and clock both halve, so the same frame stays on show.
  double k = fps_ / fps;
  for (auto& f : frames_) f.duration *= k;
  currentTime_ *= k;
  fps_ = fps;
}

void MovieClip::stop() {
  playing_ = false;
  setCurrentFrame(0);
}

double MovieClip::totalTime() const {
  double t = 0;
  for (const auto& f : frames_) t += f.duration;
  return t;
}

// The small tolerance absorbs rounding in the summed durations.
bool MovieClip::isComplete() const { return !loop_ && currentTime_ >= totalTime() - 1e-9; }
bool MovieClip::isPlaying() const { return playing_ && (loop_ || currentTime_ < totalTime() - 1e-9); }

void MovieClip::show(int index) {
  // The texture is compared as well, because after a removal the same index can hold another one.
  if (index == current_ && texture() == frames_[static_cast<std::size_t>(index)].texture) return;
  current_ = index;
  setTexture(frames_[static_cast<std::size_t>(index)].texture);
}

void MovieClip::advanceTime(double seconds) {
  if (!playing_ || seconds <= 0 || frames_.empty() || isDisposed()) return;
  double total = totalTime();
  // A finished clip stops here, so "complete" is not sent again.
  if (!loop_ && currentTime_ >= total) return;
  currentTime_ += seconds;
  bool completed = false;
  if (currentTime_ >= total - 1e-9) {
    completed = true;
    // A long step may wrap several times: 3.2 s on a 1 s clip ends at 0.2.
    if (loop_) {
      while (currentTime_ >= total) currentTime_ -= total;
    } else {
      currentTime_ = total;
    }
  }
  // The frame that contains the present time (the last one once finished).
  double t = 0;
  int index = numFrames() - 1;
  if (!(completed && !loop_))
    for (int i = 0; i < numFrames(); ++i) {
      t += frames_[static_cast<std::size_t>(i)].duration;
      // A frame's end belongs to the next frame: with 0.1 s frames, time 0.1 selects index 1.
      if (currentTime_ < t - 1e-9) {
        index = i;
        break;
      }
    }
  show(index);
  // Sent last, so listeners see the new frame and may change or dispose the clip.
  if (completed) dispatchEventWith("complete");
}

void MovieClip::dispose() {
  // With no frames left, advanceTime returns at once.
  frames_.clear();
  playing_ = false;
  Image::dispose();
}

}  // namespace platform
