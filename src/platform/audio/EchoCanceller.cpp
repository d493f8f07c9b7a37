/*
 * Cuts captured batches into 160-sample frames, pairs each with the reference audio at cursor_,
 * and either passes it through or runs it through the speex canceller and residual suppressor.
 * process() drives this: it calls restart() to place the cursor from the heard position, advances
 * the cursor by what it consumes and keeps an incomplete frame in pending_ for the next call. The
 * object counts as a reader of the reference from construction to destruction.
 */
#include "platform/audio/EchoCanceller.h"

#include <speex/speex_echo.h>
#include <speex/speex_preprocess.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {
// Clamping comes first so that the product fits 16 bits: 1.5 becomes 32767 and -1.0 becomes
// -32767.
spx_int16_t toPcm(float x) { return static_cast<spx_int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f)); }
}  // namespace

EchoCanceller::EchoCanceller(std::shared_ptr<EchoReference> reference) : reference_(std::move(reference)) {
  echo_ = speex_echo_state_init(static_cast<int>(kFrame), kTail);
  int rate = EchoReference::kRate;
  speex_echo_ctl(echo_, SPEEX_ECHO_SET_SAMPLING_RATE, &rate);
  residual_ = speex_preprocess_state_init(static_cast<int>(kFrame), rate);
  // Only the residual echo suppression: no noise reduction, gain control or dereverberation,
  // which would change the learner's recording.
  int off = 0;
  speex_preprocess_ctl(residual_, SPEEX_PREPROCESS_SET_DENOISE, &off);
  speex_preprocess_ctl(residual_, SPEEX_PREPROCESS_SET_AGC, &off);
  speex_preprocess_ctl(residual_, SPEEX_PREPROCESS_SET_DEREVERB, &off);
  speex_preprocess_ctl(residual_, SPEEX_PREPROCESS_SET_ECHO_STATE, echo_);
  if (reference_) reference_->addReader();
}

EchoCanceller::~EchoCanceller() {
  if (reference_) reference_->removeReader();
  // The suppressor holds a pointer to echo_, so it is destroyed first.
  if (residual_) speex_preprocess_state_destroy(residual_);
  if (echo_) speex_echo_state_destroy(echo_);
}

void EchoCanceller::restart() {
  speex_echo_state_reset(echo_);
  // A heard position of 16000 puts the cursor at 14400. Near the start it is negative, which the
  // reference reads as silence.
  cursor_ = static_cast<std::int64_t>(reference_ ? reference_->heard() : 0) - kReferenceLead;
  lastLoud_ = 0;
  heardOutput_ = false;
  anchored_ = true;
}

void EchoCanceller::cancelFrame(const float* capture, const float* reference, float* out) {
  spx_int16_t rec[kFrame], play[kFrame], res[kFrame];
  for (std::size_t i = 0; i < kFrame; ++i) {
    rec[i] = toPcm(capture[i]);
    play[i] = toPcm(reference[i]);
  }
  speex_echo_cancellation(echo_, rec, play, res);
  speex_preprocess_run(residual_, res);
  for (std::size_t i = 0; i < kFrame; ++i) out[i] = static_cast<float>(res[i]) / 32767.0f;
}

void EchoCanceller::process(std::vector<float>& samples) {
  if (!reference_) return;
  // The microphone and the output are separate devices: when their positions drift apart
  // beyond the history, the pairing starts again.
  const auto heard = static_cast<std::int64_t>(reference_->heard());
  if (!anchored_ || std::abs(cursor_ - heard) > static_cast<std::int64_t>(EchoReference::kHistory / 2)) restart();
  pending_.insert(pending_.end(), samples.begin(), samples.end());
  out_.clear();
  std::size_t at = 0;
  while (at < pending_.size()) {
    const std::size_t n = std::min(kFrame, pending_.size() - at);
    if (reference_->read(cursor_, n, refFrame_.data())) {
      lastLoud_ = cursor_ + static_cast<std::int64_t>(n);
      heardOutput_ = true;
    }
    // lastLoud_ is the end of the last chunk with sound. A loud frame at 8000 sets it to 8160, so
    // frames starting before 12256 are still cancelled.
    const bool quiet = !heardOutput_ || cursor_ >= lastLoud_ + kTail;
    if (quiet) {
      out_.insert(out_.end(), pending_.begin() + static_cast<long>(at), pending_.begin() + static_cast<long>(at + n));
    } else {
      // The canceller takes whole frames only. The cursor has not moved, so the next call reads
      // the same reference position again.
      if (n < kFrame) break;
      const std::size_t o = out_.size();
      out_.resize(o + kFrame);
      cancelFrame(pending_.data() + at, refFrame_.data(), out_.data() + o);
    }
    at += n;
    cursor_ += static_cast<std::int64_t>(n);
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(at));
  // The caller's old buffer becomes out_, which the next call clears and fills again.
  samples.swap(out_);
}

}  // namespace platform
