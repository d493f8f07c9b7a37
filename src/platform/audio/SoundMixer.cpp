#include "platform/audio/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Clock.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {
// Audio mixed ahead of the clock so the device never starves between frames.
constexpr std::size_t kLeadFrames = 3072;   // about 70 ms
constexpr std::size_t kRingFrames = 16384;  // about 370 ms, a power of two
constexpr std::size_t kMaxRenderChunk = 4096;
}  // namespace

// Single-producer (main thread) single-consumer (device callback) ring of stereo frames.
struct SoundMixer::Ring {
  std::vector<float> data = std::vector<float>(kRingFrames * 2);
  std::atomic<std::uint64_t> written{0};
  std::atomic<std::uint64_t> read{0};

  std::size_t freeFrames() const { return kRingFrames - static_cast<std::size_t>(written.load() - read.load()); }
  void write(const float* src, std::size_t frames) {
    std::uint64_t w = written.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < frames; ++i, ++w) {
      const std::size_t at = (w & (kRingFrames - 1)) * 2;
      data[at] = src[2 * i];
      data[at + 1] = src[2 * i + 1];
    }
    written.store(w, std::memory_order_release);
  }
  void readInto(float* dst, std::size_t frames) {
    std::uint64_t r = read.load(std::memory_order_relaxed);
    const std::uint64_t w = written.load(std::memory_order_acquire);
    const std::size_t n = std::min<std::uint64_t>(frames, w - r);
    for (std::size_t i = 0; i < n; ++i, ++r) {
      const std::size_t at = (r & (kRingFrames - 1)) * 2;
      dst[2 * i] = data[at];
      dst[2 * i + 1] = data[at + 1];
    }
    std::memset(dst + n * 2, 0, (frames - n) * 2 * sizeof(float));
    read.store(r, std::memory_order_release);
  }
};

std::shared_ptr<SoundChannel> Sound::play(double startMs, int loops, const SoundTransform& transform) {
  return SoundMixer::shared().play(shared_from_this(), startMs, loops, transform);
}

std::shared_ptr<SoundChannel> Sound::play(double startMs, int loops) { return play(startMs, loops, SoundTransform{}); }

namespace {
std::atomic<SoundMixer*> gShared{nullptr};
}

SoundMixer& SoundMixer::shared() {
  static SoundMixer mixer;
  gShared = &mixer;
  return mixer;
}

SoundMixer* SoundMixer::sharedIfMade() { return gShared.load(); }

SoundMixer::SoundMixer(Options options)
    : limit_(options.channelLimit),
      loop_(options.loop ? *options.loop : RunLoop::main()),
      ring_(std::make_unique<Ring>()) {
  token_ = loop_.add(FramePhase::OsEvents, [this](double) { update(); });
  waitToken_ = loop_.addWaitSource([this](WaitPlan& plan) {
    bool sounding = activeChannels() > 0;
    for (const auto& w : streams_)
      if (auto s = w.lock(); s && !s->paused() && s->queuedFrames() > 0) sounding = true;
    if (sounding) plan.within(0);
  });
  if (!options.openDevice) {
    reason_ = "audio output disabled";
    return;
  }
  audio_ = std::make_unique<backend::AudioSubsystem>(reason_);
  if (!audio_->up()) {
    audio_.reset();
    trace("SoundMixer: no audio output: " + reason_);
    return;
  }
  device_ = backend::AudioOutput::open(kRate, 2, 1024, &SoundMixer::deviceFill, ring_.get(), reason_);
  if (!device_) trace("SoundMixer: no audio output: " + reason_);
}

SoundMixer::~SoundMixer() {
  token_.reset();
  // The device's thread reads the ring: it stops before the ring goes.
  device_.reset();
  audio_.reset();
}

void SoundMixer::deviceFill(void* ring, float* out, std::size_t frames) { static_cast<Ring*>(ring)->readInto(out, frames); }

std::size_t SoundMixer::activeChannels() const {
  return static_cast<std::size_t>(
      std::count_if(channels_.begin(), channels_.end(), [](const auto& c) { return c->isPlaying(); }));
}

std::shared_ptr<SoundChannel> SoundMixer::play(const std::shared_ptr<Sound>& sound, double startMs, int loops,
                                               SoundTransform transform) {
  if (!sound || activeChannels() >= limit_) return nullptr;
  auto ch = std::make_shared<SoundChannel>(sound, startMs, loops, transform, monotonicClock().now());
  channels_.push_back(ch);
  return ch;
}

std::shared_ptr<SoundStream> SoundMixer::openStream() {
  auto s = std::make_shared<SoundStream>();
  streams_.push_back(s);
  return s;
}

void SoundMixer::advance(float* out, std::size_t frames) {
  for (auto& c : channels_)
    if (c->isPlaying()) c->mixInto(out, frames);
  for (auto& w : streams_)
    if (auto s = w.lock()) s->mixInto(out, frames);
}

void SoundMixer::renderFrames(float* out, std::size_t frames) {
  std::fill(out, out + frames * 2, 0.0f);
  advance(out, frames);
}

void SoundMixer::update() {
  const double now = monotonicClock().now();
  if (!started_) {
    started_ = true;
    lastNow_ = now;
  }
  // A clock that goes back (a test swapping clocks) simply stands still.
  fraction_ += std::max(0.0, now - lastNow_) * kRate;
  lastNow_ = now;
  const auto whole = static_cast<std::uint64_t>(fraction_);
  fraction_ -= static_cast<double>(whole);
  clockFrames_ += whole;

  std::erase_if(streams_, [](const auto& w) { return w.expired(); });
  const std::uint64_t target = clockFrames_ + (available() ? kLeadFrames : 0);
  std::size_t due = target > mixedFrames_ ? static_cast<std::size_t>(target - mixedFrames_) : 0;
  mixedFrames_ += due;
  // Without a device nothing is heard: channels and streams only move on.
  std::size_t room = available() ? std::min(due, ring_->freeFrames()) : 0;
  // What does not fit (a long frame, or a device slower than the clock) is the oldest part:
  // skip it and queue the newest. While the echo canceller listens, everything is mixed so
  // that its reference follows the clock whether or not a device takes the sound.
  const bool reference = echo_->wanted();
  const std::size_t skipped = due - room;
  std::uint64_t position = mixedFrames_ - due;
  if (!reference && skipped > 0) {
    advance(nullptr, skipped);
    position += skipped;
    due = room;
  }
  scratch_.resize(kMaxRenderChunk * 2);
  std::size_t done = 0;
  while (done < due) {
    const std::size_t n = std::min(due - done, kMaxRenderChunk);
    renderFrames(scratch_.data(), n);
    if (reference) echo_->write(scratch_.data(), n, position);
    // The part of this chunk that lies in the newest `room` frames goes to the device.
    const std::size_t firstQueued = due - room;
    if (done + n > firstQueued) {
      const std::size_t skip = firstQueued > done ? firstQueued - done : 0;
      ring_->write(scratch_.data() + skip * 2, n - skip);
    }
    done += n;
    position += n;
  }
  echo_->setHeard(clockFrames_);

  // Natural ends by the clock; state is settled before any listener runs.
  std::vector<std::shared_ptr<SoundChannel>> ended;
  for (auto& c : channels_) {
    if (c->isPlaying() && c->endedAt(now)) {
      c->state_ = SoundChannel::State::Ended;
      ended.push_back(c);
    }
  }
  std::erase_if(channels_, [](const auto& c) { return !c->isPlaying(); });
  // A failing listener must not cost the other channels their end.
  for (auto& c : ended) {
    try {
      c->dispatchEventWith(SoundChannel::SOUND_COMPLETE);
    } catch (...) {
      loop_.reportError(std::current_exception());
    }
  }
}

}  // namespace platform
