#pragma once

#include "speech/sonarik/vad/FeatureFrameProducerG4.h"
#include "speech/sonarik/vad/MixtureModel.h"
#include "speech/sonarik/vad/OnsetCheck.h"
#include "speech/sonarik/vad/SegmenterListenerG4.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace lexoria {

// On-device voice-activity segmenter: cuts the 16 kHz, 16-bit, big-endian stream into 10 ms
// frames, scores each against the silence and speech mixtures, decides once per 50 ms block and
// turns the decisions into utterances with a lead-in and a trail taken from a ring of recent audio.
// With the built-in mixtures an onset check confirms every start over the run's last 200 ms, so
// a start is decided later but reported from the same frame; scripted costs run without it.
class SegmenterG4 {
public:
    static constexpr std::int32_t UTTERANCE_STATE_NORMAL = 0;
    static constexpr std::int32_t UTTERANCE_STATE_TOOLONG = 1;
    static constexpr std::int32_t UTTERANCE_STATE_TOOLOUD = 2;

    SegmenterG4();

    void setListener(SegmenterListenerG4* listener) { listener_ = listener; }
    // Replaces the mixtures as the source of frame costs (not owned); nullptr restores them.
    // Before resume(): a change of onset check sizes the ring again.
    void setScorer(const ModelScorer* scorer);
    // Replaces the onset check (not owned); nullptr runs without one. Until this is called the
    // built-in check serves while the built-in mixtures score. Before resume(), as setScorer.
    void setOnsetCheck(const OnsetCheck* check);

    void preTime(std::int32_t ms);
    void postTime(std::int32_t ms);
    void threshold(std::int32_t value) { threshold_ = value; }
    void preForcedTime(std::int32_t ms) { preForcedFrameN_ = ms / milliSecPerFrame_; }
    void postForcedTime(std::int32_t ms) { postForcedFrameN_ = ms / milliSecPerFrame_; }
    void decayTime(std::int32_t ms) { decayFrameN_ = ms / milliSecPerFrame_; }
    void maxTime(std::int32_t ms) { maxFrameN_ = ms / milliSecPerFrame_; }
    void powerThreshold(std::int32_t value) { powerThreshold_ = value; }
    void volumeMode(std::int32_t value) { volumeMode_ = value; }

    void init();
    void resume();
    void suspend();
    bool isActive() const { return isResume_; }

    // Feeds count bytes found at offset in bytes. Every frame taken directly from bytes is read
    // through position, which then stands just past it; carried bytes do not move it.
    void addData(std::span<const std::uint8_t> bytes, std::uint32_t& position, std::int32_t offset,
                 std::int32_t count);

    std::int32_t getVolume() const;
    std::int32_t getSNR(std::int32_t mode) const;
    void release() {}

    // Read-outs for tests and diagnostics.
    std::int32_t bufferFrameN() const { return bufferFrameN_; }
    std::int32_t frameCounter() const { return frameCounter_; }
    std::int32_t currentFrameCounter() const { return currentFrameCounter_; }
    std::int32_t modelScore() const { return modelScore_; }
    std::int32_t logPower() const { return logPower_; }
    bool isSpeech() const { return isSpeech_; }
    std::int32_t startFrameCounter() const { return startFrameCounter_; }
    std::int32_t endFrameCounter() const { return endFrameCounter_; }
    std::int32_t decayPostFrameN() const { return decayPostFrameN_; }
    std::int32_t restBufferByteCount() const { return restBufferByteCount_; }

    // 1000 x (silence - speech) + 5000, truncated; saturates at the ends of the 32-bit range.
    static std::int32_t blockScore(double silenceScore, double speechScore);

private:
    void clearDetection();
    void processFrame(const std::uint8_t* frameBytes);
    void decideBlock();
    void startUtterance(std::int32_t speechStartFrame);
    const OnsetCheck* activeOnsetCheck() const;
    // The earliest frame, at most kMaxSetBackFrameN before start, from which the level stays
    // above the background up to start.
    std::int32_t setBackToRise(std::int32_t start) const;
    // The check over the last min(runFrames, its window) feature frames.
    bool onsetConfirmed(const OnsetCheck& check, std::int32_t runFrames) const;
    void endNormally(std::int32_t e);
    void endTooLong();
    void finishEnding(std::int32_t state);
    void provide(std::int32_t a, std::int32_t b);
    std::int32_t blockLogPower() const;

    static constexpr std::int32_t samplesPerSec_ = 16000;
    static constexpr std::int32_t samplesPerFrame_ = 160;
    static constexpr std::int32_t bytesPerFrame_ = 320;
    static constexpr std::int32_t milliSecPerFrame_ = 10;
    static constexpr std::int32_t framesPerBlock_ = 5;
    static constexpr std::int32_t intervalFrameN_ = 1;

    std::int32_t preFrameN_ = 10;
    std::int32_t preForcedFrameN_ = 30;
    std::int32_t postFrameN_ = 50;
    std::int32_t postForcedFrameN_ = 30;
    std::int32_t maxFrameN_ = 4000;
    std::int32_t decayFrameN_ = 1500;
    std::int32_t threshold_ = 5000;
    std::int32_t powerThreshold_ = 0;
    std::int32_t volumeMode_ = 0;

    std::int32_t bufferFrameN_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::vector<double> sumPowerBuffer_;

    std::int32_t frameCounter_ = 0;
    std::int32_t currentFrameCounter_ = 0;
    std::int32_t previousFrameCounter_ = 0;
    std::int32_t startFrameCounter_ = -1;
    std::int32_t endFrameCounter_ = -1;
    bool isResume_ = false;
    bool isSpeech_ = false;
    std::int32_t speechFrameCounter_ = 0;
    std::int32_t silenceFrameCounter_ = 0;
    std::int32_t intervalFrameCounter_ = 0;
    std::int32_t totalIntervalFrameCounter_ = 0;
    std::int32_t decayPostFrameN_ = 0;
    double tooLoudCount_ = 0;
    std::int32_t maxSampleValue_ = 0;
    double silenceModelScore_ = 0;
    double speechModelScore_ = 0;
    std::int32_t modelScore_ = 0;
    std::int32_t logPower_ = 0;
    double merginPower_ = 0;
    double voicePower_ = 0;
    double blockPower_ = 0;
    std::int32_t merginPowerCount_ = 0;
    std::int32_t voicePowerCount_ = 0;

    std::array<std::uint8_t, 320> restBuffer_{};
    std::int32_t restBufferByteCount_ = 0;
    std::array<std::int32_t, 160> sampleBuffer_{};
    std::array<std::int32_t, OnsetCheck::kVoicingSamples> recentSamples_{};

    std::unique_ptr<FeatureFrameProducerG4> feature_;
    std::unique_ptr<MixtureModel> mixture_;
    const ModelScorer* scorer_ = nullptr;
    std::unique_ptr<OnsetCheck> builtInCheck_;
    const OnsetCheck* onsetCheck_ = nullptr;
    bool onsetCheckSet_ = false;
    static constexpr std::int32_t kRegionGapFrameN = 40;
    static constexpr std::int32_t kCheckedLeadFrameN = 100;
    static constexpr std::int32_t kMaxSetBackFrameN = 40;
    std::int32_t regionStart_ = -1;  // feature frames: where the current region of speech blocks began
    std::int32_t regionEnd_ = -1;    // and its last speech block ended
    std::array<OnsetCheck::FrameStats, OnsetCheck::kMaxWindowFrames> onsetStats_{};
    SegmenterListenerG4* listener_ = nullptr;
};

} // namespace lexoria
