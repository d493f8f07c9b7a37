/*
 * Cuts a stream of 16-bit audio bytes into utterances and reports them to a listener. addData()
 * forms whole frames, processFrame() stores each in a ring and scores it against the silence and
 * speech models, and decideBlock() uses the summed scores of a block to start, extend or end an
 * utterance. frameCounter_ counts the frames stored and currentFrameCounter_ those scored, which
 * can lag behind. Both start again at resume(), and a frame's ring slot is its number modulo
 * bufferFrameN_. Frames are taken in only between resume() and suspend(), and listener callbacks
 * run inside addData() and suspend().
 */
#include "speech/sonarik/vad/SegmenterG4.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace lexoria {

namespace {

// Truncation toward zero into 32 bits, saturating instead of wrapping; NaN gives 0.
std::int32_t truncToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

} // namespace

SegmenterG4::SegmenterG4()
    : feature_(std::make_unique<FeatureFrameProducerG4>(160, 320, 512, 30, 8000, 125, 7500, 12, 32)),
      mixture_(std::make_unique<MixtureModel>()),
      builtInCheck_(std::make_unique<OnsetCheck>()) {
    // init() asks activeOnsetCheck(), which compares scorer_ with the mixture, so the scorer is
    // set first.
    scorer_ = mixture_.get();
    init();
}

void SegmenterG4::preTime(std::int32_t ms) { preFrameN_ = std::max(1, ms / milliSecPerFrame_); }
void SegmenterG4::postTime(std::int32_t ms) { postFrameN_ = std::max(1, ms / milliSecPerFrame_); }

std::int32_t SegmenterG4::blockScore(double silenceScore, double speechScore) {
    // Costs are lower for a better fit, so silence less speech grows with the evidence for speech.
    // Equal costs give 5000; 130 against 128.5 gives 6500.
    return truncToInt32(1000.0 * (silenceScore - speechScore) + 5000.0);
}

void SegmenterG4::setScorer(const ModelScorer* scorer) {
    // Null goes back to the built-in mixture. The built-in check applies only with that mixture,
    // so a change of scorer can switch the check and with it the lead the ring must hold. The ring
    // is rebuilt only outside a listening period, because init() wipes the frames held.
    const bool checked = activeOnsetCheck() != nullptr;
    scorer_ = scorer ? scorer : mixture_.get();
    if (checked != (activeOnsetCheck() != nullptr) && !isResume_) init();
}

void SegmenterG4::setOnsetCheck(const OnsetCheck* check) {
    const bool checked = activeOnsetCheck() != nullptr;
    onsetCheck_ = check;
    // Remembering that a choice was made lets null mean no check at all, rather than the built-in
    // one. Only the pointer is kept, so the object must outlive its use here.
    onsetCheckSet_ = true;
    if (checked != (check != nullptr) && !isResume_) init();
}

const OnsetCheck* SegmenterG4::activeOnsetCheck() const {
    if (onsetCheckSet_) return onsetCheck_;
    return scorer_ == mixture_.get() ? builtInCheck_.get() : nullptr;
}

void SegmenterG4::init() {
    // A checked start may be confirmed up to a second after its region began.
    const std::int32_t lead = activeOnsetCheck() ? std::max(preFrameN_, kCheckedLeadFrameN) : preFrameN_;
    // The ring has to hold the block being decided, the frames by which scoring may trail, and the
    // longer of two stretches: the lead-in of a new utterance or the silence held back before an
    // ending.
    bufferFrameN_ = framesPerBlock_ + feature_->getMinBufferFrameN() +
                    std::max(lead + preForcedFrameN_, postFrameN_) + 1;
    buffer_.assign(static_cast<size_t>(bufferFrameN_) * bytesPerFrame_, 0);
    sumPowerBuffer_.assign(static_cast<size_t>(bufferFrameN_), 0.0);
}

// What one listening period has found so far: counters, peak and scores.
void SegmenterG4::clearDetection() {
    speechFrameCounter_ = silenceFrameCounter_ = intervalFrameCounter_ = totalIntervalFrameCounter_ = 0;
    decayPostFrameN_ = 0;
    tooLoudCount_ = 0;
    maxSampleValue_ = 0;
    silenceModelScore_ = speechModelScore_ = 0;
    modelScore_ = 0;
    logPower_ = 0;
}

void SegmenterG4::resume() {
    if (isResume_) return;
    // Frame numbers begin again at zero, so the times given to the listener count from here; -1
    // marks that no utterance or region exists yet.
    frameCounter_ = 0;
    currentFrameCounter_ = 0;
    previousFrameCounter_ = 0;
    startFrameCounter_ = -1;
    endFrameCounter_ = -1;
    isResume_ = true;
    isSpeech_ = false;
    regionStart_ = regionEnd_ = -1;
    clearDetection();
    merginPower_ = voicePower_ = blockPower_ = 0;
    merginPowerCount_ = voicePowerCount_ = 0;
    restBufferByteCount_ = 0;
    recentSamples_.fill(0);
    feature_->reset();
}

void SegmenterG4::suspend() {
    if (!isResume_) return;
    if (isSpeech_) {
        // Cleared before the callbacks: a listener that calls suspend() again from one of them
        // finds no open utterance to end a second time.
        isSpeech_ = false;
        endNormally(currentFrameCounter_ - silenceFrameCounter_);
    }
    isResume_ = false;
    clearDetection();
}

void SegmenterG4::addData(std::span<const std::uint8_t> bytes, std::uint32_t& position, std::int32_t offset,
                          std::int32_t count) {
    if (offset < 0 || count <= 0 || static_cast<size_t>(offset) >= bytes.size()) return;
    count = static_cast<std::int32_t>(std::min<size_t>(static_cast<size_t>(count), bytes.size() - static_cast<size_t>(offset)));
    const std::uint8_t* data = bytes.data();
    std::int32_t at = offset;
    std::int32_t remaining = count;

    // Completes a frame begun by an earlier call. With 320-byte frames, 500 bytes give one frame
    // and leave 180, and the next call first takes 140.
    if (restBufferByteCount_ > 0) {
        const std::int32_t n = std::min(remaining, bytesPerFrame_ - restBufferByteCount_);
        std::memcpy(restBuffer_.data() + restBufferByteCount_, data + at, static_cast<size_t>(n));
        restBufferByteCount_ += n;
        at += n;
        remaining -= n;
        if (restBufferByteCount_ == bytesPerFrame_) {
            processFrame(restBuffer_.data());
            restBufferByteCount_ = 0;
        }
        if (remaining == 0) return;
    }
    while (remaining >= bytesPerFrame_) {
        // A frame is read, and the caller's cursor moved past it, only while listening.
        if (isResume_) {
            position = static_cast<std::uint32_t>(at + bytesPerFrame_);
            processFrame(data + at);
        }
        at += bytesPerFrame_;
        remaining -= bytesPerFrame_;
    }
    if (remaining > 0) {
        std::memcpy(restBuffer_.data(), data + at, static_cast<size_t>(remaining));
        restBufferByteCount_ = remaining;
    }
}

void SegmenterG4::processFrame(const std::uint8_t* frameBytes) {
    if (!isResume_) return;
    const std::int32_t slot = frameCounter_ % bufferFrameN_;
    std::memcpy(buffer_.data() + static_cast<size_t>(slot) * bytesPerFrame_, frameBytes, bytesPerFrame_);

    // The onset check's voicing reads the last 30 ms: make room for this frame's samples.
    std::memmove(recentSamples_.data(), recentSamples_.data() + samplesPerFrame_,
                 sizeof(std::int32_t) * (OnsetCheck::kVoicingSamples - samplesPerFrame_));
    double power = 0;
    // Samples within a thirty-second of the peak count as near it: a peak of 3200 puts the limit
    // at 3100.
    std::int32_t limit = static_cast<std::int32_t>(maxSampleValue_ - maxSampleValue_ / 32.0);
    for (std::int32_t i = 0; i < samplesPerFrame_; ++i) {
        // The high byte comes first: 0xFF 0xFE is 65534, which the cast turns into -2.
        const auto sample = static_cast<std::int16_t>((frameBytes[2 * i] << 8) | frameBytes[2 * i + 1]);
        sampleBuffer_[static_cast<size_t>(i)] = sample;
        recentSamples_[static_cast<size_t>(OnsetCheck::kVoicingSamples - samplesPerFrame_ + i)] = sample;
        std::int32_t a = std::abs(static_cast<std::int32_t>(sample));
        if (a == 32768) a = 32767;
        if (isSpeech_ && a >= limit) tooLoudCount_ += 1;
        if (a > maxSampleValue_) {
            // A new peak: what counted as near the old one weighs less now.
            const double r = static_cast<double>(maxSampleValue_) / a;
            // Going from 8000 to 16000 gives r = 0.5, so a count of 80 shrinks to 10. A first peak
            // after zero gives r = 0 and clears the count.
            tooLoudCount_ *= r * r * r;
            maxSampleValue_ = a;
            limit = static_cast<std::int32_t>(a - a / 32.0);
        }
        const double n = a / 32768.0;
        power += n * n;
    }
    sumPowerBuffer_[static_cast<size_t>(slot)] = power;
    ++frameCounter_;

    if (!feature_->processFrame(sampleBuffer_.data(), 0)) return;
    ++currentFrameCounter_;
    const double* frame = feature_->getProcessedFrame();
    const double silenceCost = scorer_->calculateModelScore(0, frame);
    const double speechCost = scorer_->calculateModelScore(1, frame);
    silenceModelScore_ += silenceCost;
    speechModelScore_ += speechCost;
    if (!isSpeech_ && activeOnsetCheck())
        onsetStats_[static_cast<size_t>(currentFrameCounter_ % OnsetCheck::kMaxWindowFrames)] =
            OnsetCheck::frameStats(frame, feature_->fftOut(), silenceCost, speechCost, recentSamples_.data());
    blockPower_ += sumPowerBuffer_[static_cast<size_t>((currentFrameCounter_ - 1) % bufferFrameN_)] / samplesPerFrame_;
    if (currentFrameCounter_ % framesPerBlock_ == 0) decideBlock();
}

std::int32_t SegmenterG4::blockLogPower() const {
    double sum = 0;
    for (std::int32_t p = currentFrameCounter_ - framesPerBlock_; p < currentFrameCounter_; ++p)
        sum += sumPowerBuffer_[static_cast<size_t>(p % bufferFrameN_)];
    const double meanSquare = sum / (framesPerBlock_ * samplesPerFrame_);
    // Adding 1 makes digital silence 0 and keeps the logarithm from going negative. A mean square
    // of 1 gives 36909.
    return static_cast<std::int32_t>(std::log(meanSquare * 8192.0 + 1.0) * 4096.0);
}

void SegmenterG4::decideBlock() {
    const std::int32_t C = currentFrameCounter_;
    modelScore_ = blockScore(silenceModelScore_, speechModelScore_);
    // Left out when neither the threshold nor getVolume() needs it; the value is never negative,
    // so a threshold of zero or less passes in any case.
    if (powerThreshold_ > 0 || volumeMode_ > 0) logPower_ = blockLogPower();
    silenceModelScore_ = speechModelScore_ = 0;
    const bool speechBlock = modelScore_ > threshold_ && logPower_ >= powerThreshold_;

    if (!isSpeech_) {
        if (speechBlock) {
            // Runs of speech blocks less than kRegionGapFrameN apart form one region: a first
            // word too short for the check belongs to the utterance it confirms later.
            const std::int32_t blockStart = C - framesPerBlock_;
            if (regionEnd_ < 0 || blockStart - regionEnd_ > kRegionGapFrameN) regionStart_ = blockStart;
            regionEnd_ = C;
            speechFrameCounter_ += framesPerBlock_;
            intervalFrameCounter_ = 0;
            if (speechFrameCounter_ >= preFrameN_) {
                const OnsetCheck* check = activeOnsetCheck();
                if (!check) {
                    // The run's length is the speech needed plus the gaps bridged: at C = 40, with
                    // 20 and 5, the start is frame 15.
                    startUtterance(C - preFrameN_ - totalIntervalFrameCounter_);
                } else if (onsetConfirmed(*check, speechFrameCounter_ + totalIntervalFrameCounter_)) {
                    // Asked from the first block the mixtures would start on, over the run so far
                    // (a short word never fills the window); confirmed late (a soft beginning, a
                    // short first word) it is still reported from the region's first block, or
                    // from where the level rose out of the background just before it.
                    startUtterance(setBackToRise(std::min(C - speechFrameCounter_ - totalIntervalFrameCounter_, regionStart_)));
                }
            }
        } else if (speechFrameCounter_ > 0 && intervalFrameCounter_ < intervalFrameN_) {
            // Short gaps do not break a run, and their total is kept so the start can be traced
            // back over them. With blocks of 5 and an allowance of 15, three blocks are bridged
            // and the fourth clears the run.
            intervalFrameCounter_ += framesPerBlock_;
            totalIntervalFrameCounter_ += framesPerBlock_;
        } else {
            speechFrameCounter_ = intervalFrameCounter_ = totalIntervalFrameCounter_ = 0;
        }
    } else {
        if (decayFrameN_ > 0 && C - startFrameCounter_ >= decayFrameN_) {
            // Long utterances end on ever shorter pauses. With postFrameN_ 60, decayFrameN_ 500
            // and maxFrameN_ 1000, the pause needed is 30 frames at length 500, 15 at 750 and 1 at
            // 1000.
            const std::int32_t over = C - startFrameCounter_ - decayFrameN_;
            const double half = postFrameN_ / 2.0;
            double v;
            if (over == 0)
                v = std::trunc(half);
            else if (maxFrameN_ > 0)
                v = std::trunc(half - std::trunc(half * over / (maxFrameN_ - decayFrameN_)));
            else
                v = std::trunc(half - std::trunc(half * over * 10 / 5000));
            decayPostFrameN_ = std::max(1, truncToInt32(v));
        }
        if (speechBlock) {
            silenceFrameCounter_ = 0;
            // Begins where delivery last stopped, so silence held back in the meantime is handed
            // over before the new speech.
            provide(previousFrameCounter_, C);
            previousFrameCounter_ = C;
        } else {
            silenceFrameCounter_ += framesPerBlock_;
            if (silenceFrameCounter_ >= decayPostFrameN_) {
                isSpeech_ = false;
                // The end goes back by the pause required: at C = 200 and 30 frames it is 170,
                // before endNormally() adds its tail.
                endNormally(C - decayPostFrameN_);
            } else if (silenceFrameCounter_ <= postForcedFrameN_) {
                // These frames fall inside the forced tail whatever follows, so they need not
                // wait.
                provide(previousFrameCounter_, C);
                previousFrameCounter_ = C;
            }
        }
        if (isSpeech_ && maxFrameN_ > 0 && C - startFrameCounter_ >= maxFrameN_) endTooLong();
    }

    if (!isSpeech_ && speechFrameCounter_ == 0) {
        // Running mean of the background, taken only when no run is pending. The count stops at
        // 100, so from then on a new block weighs 1/101 and the mean keeps following changes.
        merginPower_ = (merginPower_ * merginPowerCount_ + blockPower_) / (merginPowerCount_ + 1);
        merginPowerCount_ = std::min(merginPowerCount_ + 1, 100);
    } else if ((isSpeech_ && silenceFrameCounter_ == 0) || (!isSpeech_ && speechFrameCounter_ > 0)) {
        voicePower_ = (voicePower_ * voicePowerCount_ + blockPower_) / (voicePowerCount_ + 1);
        if (voicePowerCount_ < std::numeric_limits<std::int32_t>::max()) ++voicePowerCount_;
    }
    blockPower_ = 0;
}

std::int32_t SegmenterG4::setBackToRise(std::int32_t start) const {
    // A soft onset (a fricative, a breathy vowel) rises out of the background a few frames before
    // the mixtures call its block speech: frames 6 dB over the background's mean frame power, in
    // a row right before the start, belong to the utterance.
    const double rise = 4.0 * merginPower_ / framesPerBlock_ * samplesPerFrame_;
    // The search stops at the first frame, at kMaxSetBackFrameN back, near the oldest frame held
    // and at the end of the previous utterance. Before any background has been measured rise is 0,
    // so only these limits or a frame of zero power stop it.
    const std::int32_t oldest = std::max({0, start - kMaxSetBackFrameN, frameCounter_ - bufferFrameN_ + 1, endFrameCounter_});
    while (start - 1 >= oldest && sumPowerBuffer_[static_cast<size_t>((start - 1) % bufferFrameN_)] > rise) --start;
    return start;
}

bool SegmenterG4::onsetConfirmed(const OnsetCheck& check, std::int32_t runFrames) const {
    // At most 32 steps are taken, so no slot is read twice. With currentFrameCounter_ 40 and n =
    // 20 the steps are 21 to 40, oldest first as windowFeatures() expects.
    const std::int32_t n = std::min({runFrames, check.windowFrames(), OnsetCheck::kMaxWindowFrames});
    std::array<const OnsetCheck::FrameStats*, OnsetCheck::kMaxWindowFrames> steps{};
    for (std::int32_t i = 0; i < n; ++i)
        steps[static_cast<size_t>(i)] =
            &onsetStats_[static_cast<size_t>((currentFrameCounter_ - n + 1 + i) % OnsetCheck::kMaxWindowFrames)];
    return check.confirms(OnsetCheck::windowFeatures(steps.data(), n));
}

void SegmenterG4::startUtterance(std::int32_t speechStartFrame) {
    const std::int32_t C = currentFrameCounter_;
    isSpeech_ = true;
    speechFrameCounter_ = silenceFrameCounter_ = 0;
    decayPostFrameN_ = postFrameN_;
    tooLoudCount_ = 0;

    std::int32_t start = std::max(0, speechStartFrame - preForcedFrameN_);
    if (endFrameCounter_ > 0) start = std::max(start, endFrameCounter_);
    // A lead-in longer than the ring starts at the oldest frame still held.
    start = std::max(start, frameCounter_ - bufferFrameN_);
    startFrameCounter_ = start;
    if (listener_) listener_->audioStarted(start * milliSecPerFrame_);
    provide(start, C);
    previousFrameCounter_ = C;

    // Drops what the run before the start contributed; decideBlock() then adds the current block
    // as the first of the utterance.
    voicePower_ = 0;
    voicePowerCount_ = 0;
    intervalFrameCounter_ = totalIntervalFrameCounter_ = 0;
}

void SegmenterG4::endNormally(std::int32_t e) {
    const std::int32_t end = std::min(e + postForcedFrameN_, frameCounter_);
    endFrameCounter_ = end;
    provide(previousFrameCounter_, end);
    previousFrameCounter_ = end;
    const bool tooLoud = tooLoudCount_ * bytesPerFrame_ > 16000;
    if (tooLoud) restBufferByteCount_ = 0;
    finishEnding(tooLoud ? UTTERANCE_STATE_TOOLOUD : UTTERANCE_STATE_NORMAL);
}

void SegmenterG4::endTooLong() {
    isSpeech_ = false;
    restBufferByteCount_ = 0;
    // No tail is added here. Speech may still be going on, and the next utterance can start no
    // earlier than this end.
    const std::int32_t end = std::min(currentFrameCounter_, frameCounter_);
    endFrameCounter_ = end;
    provide(previousFrameCounter_, end);
    previousFrameCounter_ = end;
    finishEnding(UTTERANCE_STATE_TOOLONG);
}

void SegmenterG4::finishEnding(std::int32_t state) {
    speechFrameCounter_ = silenceFrameCounter_ = intervalFrameCounter_ = totalIntervalFrameCounter_ = 0;
    decayPostFrameN_ = 0;
    tooLoudCount_ = 0;
    // The listener may suspend from here; the counters are already consistent.
    if (listener_) listener_->audioEnded(endFrameCounter_ * milliSecPerFrame_, state);
}

void SegmenterG4::provide(std::int32_t a, std::int32_t b) {
    if (!listener_) return;
    // Slots older than the ring's length have been overwritten by newer frames.
    a = std::max(a, frameCounter_ - bufferFrameN_);
    if (a >= b) return;
    // The range runs from a up to but not including b. In a ring of 50, frames 45 to 54 go out as
    // slots 45 to 49, then 0 to 4.
    const std::int32_t a1 = a % bufferFrameN_;
    const std::int32_t b1 = b % bufferFrameN_;
    const std::uint8_t* ring = buffer_.data();
    if (a1 < b1) {
        listener_->audioProvided(ring, bytesPerFrame_ * a1, bytesPerFrame_ * (b1 - a1));
    } else {
        // Wraps at the end of the ring (a whole ring when a1 == b1).
        listener_->audioProvided(ring, bytesPerFrame_ * a1, bytesPerFrame_ * (bufferFrameN_ - a1));
        if (b1 > 0 && listener_) listener_->audioProvided(ring, 0, bytesPerFrame_ * b1);
    }
}

std::int32_t SegmenterG4::getVolume() const {
    const std::int32_t s = std::clamp(modelScore_, 0, 32767);
    const std::int32_t p = std::clamp(logPower_, 0, 32767);
    if (volumeMode_ == 0) return s;
    if (volumeMode_ == 1) return p;
    // Power sits in the upper half and score in the lower: 2 and 5 give 131077. Clamping both to
    // 32767 keeps the result within 32 bits.
    return p * 65536 + s;
}

std::int32_t SegmenterG4::getSNR(std::int32_t mode) const {
    double v;
    switch (mode) {
    case 0:
        // Without a background figure there is no ratio. Otherwise 0.5 against 0.0625 is a factor
        // of 8, or 9.03 dB, and truncates to 9.
        if (merginPower_ == 0) return 0;
        v = 10.0 * std::log10(voicePower_ / merginPower_);
        break;
    case 1: v = 10.0 * std::log10(voicePower_) + 90.308998699; break;
    case 2: v = 10.0 * std::log10(merginPower_) + 90.308998699; break;
    default: return 0;
    }
    // A mean of zero makes the logarithm infinite, which is reported as 0.
    if (!std::isfinite(v)) return 0;
    return truncToInt32(v);
}

} // namespace lexoria
