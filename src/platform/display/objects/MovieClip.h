#pragma once
// An image that shows a sequence of textures at a frame rate; "complete" each time the last
// frame has been shown for its time. Advance it with a juggler.
#include <vector>

#include "platform/display/animation/IAnimatable.h"
#include "platform/display/objects/Image.h"

namespace platform {

class MovieClip : public Image, public IAnimatable {
public:
  // Throws DisplayError when `textures` is empty or fps is not positive.
  MovieClip(std::vector<TexturePtr> textures, double fps = 12);

  void addFrame(TexturePtr texture, double duration = -1);  // -1: 1 / fps
  void removeFrameAt(int index);
  int numFrames() const { return static_cast<int>(frames_.size()); }
  int currentFrame() const { return current_; }
  void setCurrentFrame(int index);
  double frameDuration(int index) const;
  void setFrameDuration(int index, double seconds);
  double fps() const { return fps_; }
  void setFps(double fps);  // rescales every frame's duration
  bool loop() const { return loop_; }
  void setLoop(bool l) { loop_ = l; }

  void play() { playing_ = true; }
  void pause() { playing_ = false; }
  // Pauses and goes back to the first frame.
  void stop();
  bool isPlaying() const;
  bool isComplete() const;
  double totalTime() const;
  double currentTime() const { return currentTime_; }

  void advanceTime(double seconds) override;
  void dispose() override;

private:
  struct Frame {
    TexturePtr texture;
    double duration;
  };
  void show(int index);
  std::vector<Frame> frames_;
  double fps_;
  double currentTime_ = 0;
  int current_ = 0;
  bool loop_ = true;
  bool playing_ = true;
};

using MovieClipPtr = std::shared_ptr<MovieClip>;

}  // namespace platform
