// The segmenter's state machine driven by scripted block costs, independent of the mixture tables.

#include "VadTestSupport.h"
#include "speech/sonarik/vad/OnsetCheck.h"
#include "speech/sonarik/vad/SegmenterG4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using lexoria::SegmenterG4;

namespace {

constexpr double S = 1.0;  // a speech block: score 6000
constexpr double Q = 0.0;  // a silence block: score 5000, the threshold

// Block b's silence cost exceeds its speech cost by script[b]; later blocks are silence.
class ScriptedScorer : public lexoria::ModelScorer {
public:
    explicit ScriptedScorer(std::vector<double> script) : script_(std::move(script)) {}
    double calculateModelScore(std::int32_t modelIndex, const double*) const override {
        if (modelIndex != 0) return 0.0;
        const size_t frame = frames_++;
        const size_t block = frame / 5;
        return frame % 5 == 0 && block < script_.size() ? script_[block] : 0.0;
    }
    void restart() const { frames_ = 0; }

private:
    std::vector<double> script_;
    mutable size_t frames_ = 0;
};

std::vector<double> blocks(std::initializer_list<std::pair<double, int>> runs) {
    std::vector<double> out;
    for (const auto& [value, count] : runs) out.insert(out.end(), static_cast<size_t>(count), value);
    return out;
}

// Frames whose first sample is their position, so handed-out audio can be traced back. Frame 0
// also holds the loudest sample, so positions never count as near-peak.
std::vector<std::uint8_t> stream(int frames, std::function<void(int, std::vector<std::int16_t>&)> extra = {}) {
    std::vector<std::int16_t> samples(static_cast<size_t>(frames) * 160, 0);
    for (int p = 0; p < frames; ++p) samples[static_cast<size_t>(p) * 160] = static_cast<std::int16_t>(p);
    if (frames > 0) samples[1] = 30000;
    if (extra) extra(frames, samples);
    return vadtest::toBigEndian(samples);
}

std::vector<int> positions(const std::vector<std::uint8_t>& audio) {
    std::vector<int> out;
    for (size_t i = 0; i + 320 <= audio.size(); i += 320) out.push_back((audio[i] << 8) | audio[i + 1]);
    return out;
}

struct Harness {
    explicit Harness(std::vector<double> script, std::function<void(SegmenterG4&)> configure = {})
        : scorer(std::move(script)) {
        seg.setScorer(&scorer);
        if (configure) {
            configure(seg);
            seg.init();
        }
        seg.setListener(&listener);
        seg.resume();
    }
    // Feeds the whole stream from the cursor in 1600-byte pieces.
    void feed(const std::vector<std::uint8_t>& bytes, std::int32_t piece = 1600) {
        while (cursor < bytes.size()) {
            const auto n = static_cast<std::int32_t>(std::min<size_t>(static_cast<size_t>(piece), bytes.size() - cursor));
            const std::uint32_t before = cursor;
            seg.addData(bytes, cursor, static_cast<std::int32_t>(cursor), n);
            if (cursor == before) break;  // nothing read: not listening any more
        }
    }
    // Every utterance's audio runs without gaps from its start to its end.
    void expectContiguousAudio() const {
        for (const auto& u : listener.utterances) {
            const auto p = positions(u.audio);
            ASSERT_EQ(static_cast<int>(p.size()), (u.endMs - u.startMs) / 10);
            for (size_t i = 0; i < p.size(); ++i) ASSERT_EQ(p[i], u.startMs / 10 + static_cast<int>(i));
        }
    }

    ScriptedScorer scorer;
    SegmenterG4 seg;
    vadtest::RecordingListener listener;
    std::uint32_t cursor = 0;
};

using Events = std::vector<std::string>;

} // namespace

TEST(SegmenterG4, StartAndEndFollowTheMarginsAndSettings) {
    struct Case {
        const char* name;
        std::vector<double> script;
        std::function<void(SegmenterG4&)> configure;
        Events expected;
    };
    const std::vector<Case> cases = {
        {"speech from the first block starts at 0", blocks({{S, 2}, {Q, 12}}), {}, {"started 0", "ended 400 0"}},
        {"lead-in of 300 ms before the first speech block", blocks({{Q, 10}, {S, 2}, {Q, 12}}), {},
         {"started 200", "ended 900 0"}},
        {"a tolerated gap is counted back", blocks({{Q, 10}, {S, 1}, {Q, 1}, {S, 1}, {Q, 12}}), {},
         {"started 200", "ended 950 0"}},
        {"two silent blocks drop the candidate", blocks({{Q, 10}, {S, 1}, {Q, 2}, {S, 1}, {Q, 2}, {S, 1}, {Q, 12}}), {}, {}},
        {"one speech block is not enough", blocks({{Q, 10}, {S, 1}, {Q, 12}}), {}, {}},
        {"a score of exactly the threshold is silence", blocks({{Q, 10}, {S, 2}, {Q, 12}}),
         [](SegmenterG4& s) { s.threshold(6000); }, {}},
        {"a score just above the threshold is speech", blocks({{Q, 10}, {1.001, 2}, {Q, 12}}),
         [](SegmenterG4& s) { s.threshold(6000); }, {"started 200", "ended 900 0"}},
        {"postTime 800 survives fifteen silent blocks", blocks({{Q, 10}, {S, 2}, {Q, 15}, {S, 1}, {Q, 20}}),
         [](SegmenterG4& s) { s.postTime(800); }, {"started 200", "ended 1700 0"}},
        {"no forced times", blocks({{Q, 10}, {S, 2}, {Q, 12}}),
         [](SegmenterG4& s) { s.preForcedTime(0); s.postForcedTime(0); }, {"started 500", "ended 600 0"}},
        {"times below one frame", blocks({{Q, 10}, {S, 1}, {Q, 3}}),
         [](SegmenterG4& s) { s.preTime(5); s.postTime(5); s.preForcedTime(5); s.postForcedTime(5); },
         {"started 540", "ended 590 0"}},
        {"a length limit counts the lead-in, then the search goes on", blocks({{Q, 10}, {S, 42}, {Q, 12}}),
         [](SegmenterG4& s) { s.maxTime(2000); }, {"started 200", "ended 2200 1", "started 2200", "ended 2900 0"}},
        {"40 s is the default limit", blocks({{S, 900}, {Q, 12}}), {},
         {"started 0", "ended 40000 1", "started 40000", "ended 45300 0"}},
        {"the next utterance never starts before the last end", blocks({{Q, 10}, {S, 2}, {Q, 10}, {S, 2}, {Q, 12}}), {},
         {"started 200", "ended 900 0", "started 900", "ended 1500 0"}},
        {"a cost difference beyond 32 bits saturates", blocks({{Q, 10}, {3e6, 2}, {Q, 12}}), {},
         {"started 200", "ended 900 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(c.script, c.configure);
        h.feed(stream(static_cast<int>(c.script.size()) * 5 + 20));
        EXPECT_EQ(h.listener.events, c.expected);
        h.expectContiguousAudio();
    }
}

TEST(SegmenterG4, SixteenthSilentBlockIsTheOneThatEnds) {
    Harness h(blocks({{Q, 10}, {S, 2}, {Q, 20}}), [](SegmenterG4& s) { s.postTime(800); });
    std::int32_t endedAt = -1;
    h.listener.onEnded = [&] { endedAt = h.seg.currentFrameCounter(); };
    h.feed(stream(200));
    // Speech ends at position 60; the block ending at 60 + 80 decides, the trail reaches 90.
    EXPECT_EQ(endedAt, 140);
    EXPECT_EQ(h.listener.events, (Events{"started 200", "ended 900 0"}));
}

TEST(SegmenterG4, HeldBackTrailGoesOutWithTheNextSpeech) {
    Harness h(blocks({{Q, 10}, {S, 4}, {Q, 8}, {S, 1}, {Q, 12}}));
    std::vector<std::pair<std::int32_t, std::int32_t>> handOuts;  // (block end, bytes)
    struct Spy : vadtest::RecordingListener {
        std::function<void(std::int32_t)> onProvided;
        void audioProvided(const std::uint8_t* b, std::int32_t o, std::int32_t n) override {
            RecordingListener::audioProvided(b, o, n);
            onProvided(n);
        }
    } spy;
    spy.onProvided = [&](std::int32_t n) { handOuts.emplace_back(h.seg.currentFrameCounter(), n); };
    h.seg.setListener(&spy);
    h.feed(stream(200));
    // Speech up to 70, silence 70..110, speech again in the block ending at 115: the 100 ms held
    // back beyond the 300 ms trail comes out with that block.
    std::int32_t atResume = 0, heldBack = 0;
    for (const auto& [c, n] : handOuts) {
        if (c == 115) atResume += n;
        if (c == 105 || c == 110) heldBack += n;
    }
    EXPECT_EQ(heldBack, 0);
    EXPECT_EQ(atResume, 15 * 320);
    ASSERT_EQ(spy.utterances.size(), 1u);
    EXPECT_EQ(spy.utterances[0].startMs, 200);
    EXPECT_EQ(spy.utterances[0].endMs, 1450);
}

TEST(SegmenterG4, EndingSilenceShrinksWithLength) {
    struct Case {
        std::int32_t length;  // C - start when read
        std::function<void(SegmenterG4&)> configure;
        std::int32_t expected;
    };
    const auto client = [](SegmenterG4& s) { s.postTime(800); };
    const auto unlimited = [](SegmenterG4& s) { s.postTime(800); s.maxTime(0); s.decayTime(10000); };
    const std::vector<Case> cases = {
        {1495, client, 80}, {1500, client, 40}, {2120, client, 31}, {2125, client, 30},
        {2750, client, 20}, {3975, client, 1},   {1250, unlimited, 20}, {1500, unlimited, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Speech from block 10 on: the start is position 20.
        Harness h(blocks({{Q, 10}, {S, 900}}), c.configure);
        const auto bytes = stream(c.length + 20 + 5);
        h.feed(bytes);
        ASSERT_EQ(h.seg.currentFrameCounter(), c.length + 20);
        EXPECT_EQ(h.seg.decayPostFrameN(), c.expected);
    }
    // Past 15 s about 40 silent frames end the utterance: speech to 1550, and by the eighth silent
    // block (1590, 1570 frames long) the limit has shrunk to 39, so the end is 1551 + 30.
    Harness h(blocks({{Q, 10}, {S, 300}, {Q, 20}}), client);
    h.feed(stream(1700));
    EXPECT_EQ(h.listener.events, (Events{"started 200", "ended 15810 0"}));
}

TEST(SegmenterG4, NearPeakSamplesMakeAnUtteranceTooLoud) {
    struct Case {
        const char* name;
        int nearPeak;        // samples at 30000, within 31/32 of the loudest
        int firstFrame;      // where they start
        bool louderPeakAfter;
        std::int32_t state;
    };
    // The utterance starts with the block decided on frame 64.
    const std::vector<Case> cases = {
        {"fifty is still normal", 50, 70, false, 0},
        {"fifty-one is too loud", 51, 70, false, 2},
        {"a louder peak shrinks the count", 51, 70, true, 0},
        {"samples before the utterance do not count", 300, 20, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h(blocks({{Q, 10}, {S, 6}, {Q, 12}}));
        h.feed(stream(200, [&](int, std::vector<std::int16_t>& s) {
            for (int i = 0; i < c.nearPeak; ++i)
                s[static_cast<size_t>(c.firstFrame) * 160 + 2 + static_cast<size_t>(i / 150) * 160 + static_cast<size_t>(i % 150)] = 30000;
            if (c.louderPeakAfter) s[80 * 160 + 5] = 32767;
        }));
        ASSERT_EQ(h.listener.utterances.size(), 1u);
        EXPECT_EQ(h.listener.utterances[0].state, c.state);
    }
    // A too-long end does not look at loudness.
    Harness h(blocks({{Q, 10}, {S, 30}}), [](SegmenterG4& s) { s.maxTime(1000); });
    h.feed(stream(200, [](int, std::vector<std::int16_t>& s) {
        for (int i = 0; i < 100; ++i) s[70 * 160 + 2 + static_cast<size_t>(i)] = -30000;
    }));
    ASSERT_GE(h.listener.utterances.size(), 1u);
    EXPECT_EQ(h.listener.utterances[0].state, 1);
}

TEST(SegmenterG4, SuspendEndsTheUtteranceAndDropsACarriedFrameOnlyWhenTooLoud) {
    for (const bool loud : {false, true}) {
        SCOPED_TRACE(loud ? "too loud" : "normal");
        Harness h(blocks({{Q, 10}, {S, 3}}));
        const auto bytes = stream(70, [&](int, std::vector<std::int16_t>& s) {
            if (loud)
                for (int i = 0; i < 60; ++i) s[66 * 160 + 2 + static_cast<size_t>(i)] = 30000;
        });
        h.feed(bytes);
        std::vector<std::uint8_t> tail(100, 0);
        std::uint32_t tailCursor = 0;
        h.seg.addData(tail, tailCursor, 0, 100);
        EXPECT_EQ(h.seg.restBufferByteCount(), 100);
        h.seg.suspend();
        // The last speech block ended at 65; the trail is cut at the 70 frames received.
        EXPECT_EQ(h.listener.events, (Events{"started 200", loud ? "ended 700 2" : "ended 700 0"}));
        EXPECT_EQ(h.seg.restBufferByteCount(), loud ? 0 : 100);
        h.expectContiguousAudio();
        EXPECT_FALSE(h.seg.isActive());
        h.seg.suspend();
        EXPECT_EQ(h.listener.events.size(), 2u);
    }
}

TEST(SegmenterG4, AddDataMovesTheCursorOnlyPastFramesItReads) {
    Harness h(blocks({{Q, 40}}));
    const auto bytes = stream(40);
    struct Step { std::int32_t count; std::uint32_t cursorAfter; std::int32_t carried; std::int32_t frames; };
    // 1600 bytes: five frames; 1000: three frames and 40 carried; then 1600: the carry completes
    // from the first 280 bytes, four direct frames follow and 40 are carried again.
    const Step steps[] = {{1600, 1600, 0, 5}, {1000, 2560, 40, 8}, {1600, 4120, 40, 13}};
    for (const Step& s : steps) {
        h.seg.addData(bytes, h.cursor, static_cast<std::int32_t>(h.cursor), s.count);
        EXPECT_EQ(h.cursor, s.cursorAfter);
        EXPECT_EQ(h.seg.restBufferByteCount(), s.carried);
        EXPECT_EQ(h.seg.frameCounter(), s.frames);
    }
    // A second resume changes nothing.
    h.seg.resume();
    EXPECT_EQ(h.seg.frameCounter(), 13);
    // Not listening: nothing is read and the cursor stays, but bytes are still carried: the 40
    // carried complete a frame with 280, which is dropped, two frames are skipped, 80 are carried.
    h.seg.suspend();
    const std::uint32_t before = h.cursor;
    h.seg.addData(bytes, h.cursor, static_cast<std::int32_t>(h.cursor), 1000);
    EXPECT_EQ(h.cursor, before);
    EXPECT_EQ(h.seg.frameCounter(), 13);
    EXPECT_EQ(h.seg.restBufferByteCount(), 80);
    // Resuming drops the carry and starts counting again.
    h.seg.resume();
    EXPECT_EQ(h.seg.restBufferByteCount(), 0);
    EXPECT_EQ(h.seg.frameCounter(), 0);
}

TEST(SegmenterG4, SuspendFromTheEndCallbackStopsTheCursorAtThatFrame) {
    Harness h(blocks({{Q, 10}, {S, 2}, {Q, 30}}));
    h.listener.onEnded = [&] { h.seg.suspend(); };
    const auto bytes = stream(200);
    h.seg.addData(bytes, h.cursor, 0, static_cast<std::int32_t>(bytes.size()));
    // The block ending at 110 ends the utterance; it is decided on frame 114.
    EXPECT_EQ(h.cursor, 115u * 320u);
    EXPECT_EQ(h.seg.frameCounter(), 115);
    EXPECT_FALSE(h.seg.isActive());
    EXPECT_EQ(h.listener.events, (Events{"started 200", "ended 900 0"}));
}

TEST(SegmenterG4, ALeadInLongerThanTheRingStartsAtTheOldestHeldFrame) {
    // preTime 600 with tolerated gaps asks for 60 + 55 + 30 frames of lead-in; the ring holds 101.
    std::vector<double> script = blocks({{Q, 30}});
    for (int i = 0; i < 11; ++i) script.insert(script.end(), {S, Q});
    script.push_back(S);
    script.insert(script.end(), 12, Q);
    Harness h(script, [](SegmenterG4& s) { s.preTime(600); });
    ASSERT_EQ(h.seg.bufferFrameN(), 101);
    h.feed(stream(static_cast<int>(script.size()) * 5 + 20));
    // Decided at 265 with 270 frames received: the oldest frame still in the ring is 169.
    ASSERT_EQ(h.listener.utterances.size(), 1u);
    EXPECT_EQ(h.listener.utterances[0].startMs, 1690);
    h.expectContiguousAudio();
}

TEST(SegmenterG4, BlockScoreSaturatesInsteadOfWrapping) {
    struct Case { double silence, speech; std::int32_t expected; };
    const Case cases[] = {
        {1.5, 0.0, 6500},
        {0.0, 1.5, 3500},
        {0.0, 0.0015, 4998},
        {10.0, 10.001, 4999},
        {3e6, 0.0, std::numeric_limits<std::int32_t>::max()},
        {0.0, 3e6, std::numeric_limits<std::int32_t>::min()},
        {2147482.647, 0.0, std::numeric_limits<std::int32_t>::max()},
        {std::nan(""), 0.0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SegmenterG4::blockScore(c.silence, c.speech), c.expected) << c.silence;
}

TEST(SegmenterG4, PowerThresholdAndLevelReadOuts) {
    // A square wave of amplitude 8192: mean square 1/16, log power trunc(ln(513) * 4096).
    const auto loud = [](int, std::vector<std::int16_t>& s) {
        for (size_t i = 160 * 50; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(i % 2 ? 8192 : -8192);
    };
    const std::int32_t level = static_cast<std::int32_t>(std::log(1.0 / 16 * 8192 + 1) * 4096);
    for (const auto& [threshold, starts] : {std::pair{level, true}, std::pair{level + 1, false}}) {
        Harness h(blocks({{Q, 10}, {S, 2}, {Q, 12}}), [t = threshold](SegmenterG4& s) { s.powerThreshold(t); s.volumeMode(2); });
        const auto bytes = stream(200, loud);
        h.feed(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 60 * 320));
        EXPECT_EQ(h.seg.getVolume(), level * 65536 + 6000);
        h.feed(bytes);
        EXPECT_EQ(h.listener.utterances.size(), starts ? 1u : 0u) << threshold;
    }
    // Background at 1/256 of full scale, voice at 1/4: about 24 dB apart.
    Harness h(blocks({{Q, 20}, {S, 10}, {Q, 12}}));
    h.feed(stream(300, [](int, std::vector<std::int16_t>& s) {
        for (size_t i = 0; i < s.size(); ++i) {
            const bool voice = i >= 160 * 105 && i < 160 * 150;
            s[i] = static_cast<std::int16_t>((i % 2 ? 1 : -1) * (voice ? 8192 : 128));
        }
    }));
    EXPECT_NEAR(h.seg.getSNR(0), 36, 1);
    // The background is the average block power, five frames' mean squares summed.
    EXPECT_EQ(h.seg.getSNR(2), static_cast<int>(10 * std::log10(5 * std::pow(128.0 / 32768, 2)) + 90.308998699));
    EXPECT_EQ(h.seg.getSNR(7), 0);
}

TEST(SegmenterG4, HeldBackAudioLongerThanTheRingIsNeverReadFromOverwrittenSlots) {
    // postTime raised without init: the 61-frame ring is too short for what is held back.
    Harness h(blocks({{Q, 10}, {S, 2}, {Q, 36}, {S, 1}}));
    h.seg.postTime(3000);
    h.feed(stream(250));
    h.seg.suspend();
    ASSERT_EQ(h.listener.utterances.size(), 1u);
    // Speech resumes in the block ending at 245 with the mark at 90; only frames 189 to 244 are
    // still in the ring, and nothing newer than the block may appear.
    const auto p = positions(h.listener.utterances[0].audio);
    ASSERT_FALSE(p.empty());
    for (size_t i = 1; i < p.size(); ++i) ASSERT_LT(p[i - 1], p[i]) << i;
    EXPECT_EQ(std::count(p.begin(), p.end(), 189), 1);
    EXPECT_EQ(std::count(p.begin(), p.end(), 188), 0);
    EXPECT_EQ(p.back(), h.listener.utterances[0].endMs / 10 - 1);
}

namespace {

// Confirms from the `from`-th time it is asked on (0: never).
class CountingCheck : public lexoria::OnsetCheck {
public:
    explicit CountingCheck(int from) : from_(from) {}
    bool confirms(const Features&) const override {
        ++asked;
        return from_ > 0 && asked >= from_;
    }
    mutable int asked = 0;

private:
    int from_;
};

} // namespace

// A word too short to fill the check's window is still judged, over the run it has, from the
// first block the mixtures alone would start on; a late confirmation reports the run's start.
TEST(SegmenterG4, TheOnsetCheckJudgesShortRunsAndALateConfirmationStartsAtTheRun) {
    struct Case {
        const char* name;
        std::vector<double> script;
        int confirmFrom;
        int asked;
        Events expected;
    };
    const std::vector<Case> cases = {
        {"a two-block word", blocks({{Q, 10}, {S, 2}, {Q, 12}}), 1, 1, {"started 200", "ended 900 0"}},
        {"confirmed on the third block", blocks({{Q, 10}, {S, 4}, {Q, 12}}), 2, 2, {"started 200", "ended 1000 0"}},
        {"turned down throughout", blocks({{Q, 10}, {S, 4}, {Q, 12}}), 0, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingCheck check(c.confirmFrom);
        Harness h(c.script, [&](SegmenterG4& s) { s.setOnsetCheck(&check); });
        h.feed(stream(static_cast<int>(c.script.size()) * 5 + 20));
        EXPECT_EQ(h.listener.events, c.expected);
        EXPECT_EQ(check.asked, c.asked);
        h.expectContiguousAudio();
    }
}

// A confirmed start moves back over the frames right before the run whose level stands out of the
// background (a soft onset the mixtures call silence); without the check the start stays put.
TEST(SegmenterG4, AConfirmedStartTakesInTheRiseBeforeTheRun) {
    const std::vector<double> script = blocks({{Q, 14}, {S, 2}, {Q, 12}});
    // Frames 60 to 69, the two blocks before the first speech block, rise well above the rest.
    const std::function<void(int, std::vector<std::int16_t>&)> rise = [](int, std::vector<std::int16_t>& s) {
        for (size_t i = 60 * 160; i < 70 * 160; ++i)
            if (i % 160 != 0) s[i] = static_cast<std::int16_t>(i % 2 ? 3000 : -3000);
    };
    struct Case {
        const char* name;
        bool checked, rising;
        Events expected;
    };
    const Case cases[] = {
        {"checked, level flat", true, false, {"started 400", "ended 1100 0"}},
        {"checked, rising 100 ms early", true, true, {"started 300", "ended 1100 0"}},
        {"unchecked, rising", false, true, {"started 400", "ended 1100 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingCheck check(1);
        Harness h(script, [&](SegmenterG4& s) { s.setOnsetCheck(c.checked ? &check : nullptr); });
        h.feed(stream(static_cast<int>(script.size()) * 5 + 20, c.rising ? rise : std::function<void(int, std::vector<std::int16_t>&)>{}));
        EXPECT_EQ(h.listener.events, c.expected);
        h.expectContiguousAudio();
    }
}
