/*
 * Drives the sound managers through their public calls and judges them by what is mixed and
 * logged. The usual path is to start a sound, move the manual clock with step, then read level for
 * volume and position, playing for the channels in use and log for completions. Ramp sounds make a
 * position readable: "c" lasts 4 s, so 0.25 at full volume means 1 s in. The managers are reached
 * by static calls and their settings outlive a test, so SetUp installs a new mixer, library and
 * environment, and TearDown takes them away again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "content/sound/PronounceSoundManager.h"
#include "content/sound/SoundFixture.h"
#include "platform/data/Json.h"
#include "platform/display/animation/Juggler.h"

using lexoria::PronounceSoundManager;
using lexoria::SoundManager;
using namespace soundtest;

namespace {

// Turns a throw into its message so that a test can compare the text. A call that does not throw
// yields "no error", which then shows up in the failed comparison. Only exceptions derived from
// std::exception are caught.
std::string errorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace

// --- Sound list ---------------------------------------------------------------------------------

TEST(SoundNameTest, NameIsTheFileNameWithoutFolderAndExtension) {
  // Just the last path part counts, so the dot in the folder a.b is ignored. An ending is cut when
  // letters, digits or underscores follow its dot: "v1.take_2" becomes "v1", while "odd.mp-3" with
  // its hyphen and "trailing." with nothing after the dot stay whole.
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"sounds/common/questions_a.mp3", "questions_a"},
      {"se_tapped.mp3", "se_tapped"},
      {"sounds/a.b/voice", "voice"},
      {"sounds/x/v1.take_2", "v1"},
      {"sounds/x/odd.mp-3", "odd.mp-3"},
      {"sounds/x/trailing.", "trailing."},
  };
  for (const auto& c : cases) EXPECT_EQ(SoundManager::soundNameFromPath(c.path), c.name) << c.path;
}

TEST_F(SoundTest, SoundListKeyedByNameLaterEntryWinsAndPrefixLookup) {
  SoundManager::addSoundInfoList(platform::Value::array({
      platform::Value{{"path", "sounds/Home/se_logo_open.mp3"}},
      platform::Value{{"path", "sounds/other/a.mp3"}, {"volume", 0.25}},  // replaces sounds/t/a.mp3
      platform::Value{{"volume", 1}},                                      // no path: skipped
  }));
  EXPECT_EQ(SoundManager::resourcesFromSoundInfoList("sounds/Home/"), std::vector<std::string>{"sounds/Home/se_logo_open.mp3"});
  EXPECT_EQ(SoundManager::resourcesFromSoundInfoList("sounds/other/"), std::vector<std::string>{"sounds/other/a.mp3"});
  // The fixture listed four files here; "a" now points to sounds/other/, which leaves b, c and
  // loud.
  EXPECT_EQ(SoundManager::resourcesFromSoundInfoList("sounds/t/").size(), 3u);
  // An empty prefix and a prefix without a match both throw, each with its own message, so a
  // caller never gets an empty list back in these two cases.
  EXPECT_EQ(errorText([] { SoundManager::resourcesFromSoundInfoList(""); }),
            "SoundManager.resourcesFromSoundInfoList: prefix を指定する必要があります。");
  EXPECT_EQ(errorText([] { SoundManager::resourcesFromSoundInfoList("sounds/none/"); }),
            "SoundManager.resourcesFromSoundInfoList: prefix sounds/none/ に対応するサウンドはありません。");

  // The replacing entry's volume factor is the one used.
  library->sounds["a"] = flat(1);
  SoundManager::play("a");
  EXPECT_NEAR(level(), 0.25, 1e-6);
}

// Works on the real list and files in the source tree, without the fixture's engine, mixer or fake
// library.
TEST(PackagedSoundListTest, EveryEntryIsAPackagedMp3AndTheStartUpPrefixesMatch) {
  const std::filesystem::path app = std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources/app";
  std::ifstream in(app / "json/EmbeddedSounds.json");
  // Without the list nothing below has a meaning, hence ASSERT, which ends the test, and not
  // EXPECT.
  ASSERT_TRUE(in) << "sound list missing";
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto parsed = platform::parseJson(text);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  ASSERT_TRUE(parsed.value.isArray());
  std::set<std::string> names;
  for (const auto& e : parsed.value.arr()) {
    const std::string path = e["path"].asString();
    SCOPED_TRACE(path);
    // A later entry of the same name replaces the earlier, whose file would then never load.
    EXPECT_TRUE(names.insert(SoundManager::soundNameFromPath(path)).second) << "sound name listed twice";
    std::ifstream f(app / path, std::ios::binary);
    ASSERT_TRUE(f);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    EXPECT_LT(bytes.size(), 8000u);
    // Decoding the bytes proves more than the .mp3 ending does: the file has to yield over 100 ms
    // of sound.
    EXPECT_GT(platform::Sound::fromMp3(bytes)->lengthMs(), 100);
  }
  SoundManager::init();
  SoundManager::addSoundInfoList(parsed.value);
  auto common = SoundManager::resourcesFromSoundInfoList("sounds/common/");
  for (const char* p : {"sounds/common/se_tapped.mp3", "sounds/common/questions_c.mp3", "sounds/common/correct_a.mp3",
                        "sounds/common/wrong_a.mp3", "sounds/common/se_logo_open.mp3"})
    EXPECT_NE(std::find(common.begin(), common.end(), p), common.end()) << p;
  EXPECT_FALSE(SoundManager::resourcesFromSoundInfoList("sounds/Home/").empty());
  // An exact comparison, so a second file listed under sounds/result/ fails here, unlike under the
  // two prefixes above.
  EXPECT_EQ(SoundManager::resourcesFromSoundInfoList("sounds/result/"), std::vector<std::string>{"sounds/result/decision24.mp3"});
}

// --- Volumes ------------------------------------------------------------------------------------

TEST_F(SoundTest, VolumesComeFromSavedSettingsTimesFactorAndEntry) {
  // The expected level is saved volume × factor × entry volume. In the last row that is 0.3 × 2 ×
  // 0.5 = 0.3.
  struct Case {
    double saved, factor;
    const char* name;
    double expected;
  } cases[] = {
      {1, 1, "loud", 1},      // entry volume 1
      {1, 1, "flat", 0.5},    // no entry: 0.5
      {0.3, 1, "loud", 0.3},  // saved soundVolume
      {0.3, 2, "flat", 0.3},  // debug amplification × default entry
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    env->soundVolume = c.saved;
    env->factor = c.factor;
    // init runs after the settings change and before the list is added, the same order as in
    // SetUp.
    SoundManager::init();
    SoundManager::addSoundInfoList(platform::Value::array({platform::Value{{"path", "x/loud.mp3"}, {"volume", 1}}}));
    SoundManager::play(c.name);
    EXPECT_NEAR(level(), c.expected, 1e-6) << "effect";
    mixer->update();
    SoundManager::stopSpeech();
    SoundManager::playSpeech(c.name);
    // The flat effect is still sounding, so the speech adds an equal share and the sum doubles.
    EXPECT_NEAR(level(), 2 * c.expected, 1e-6) << "effect and speech";
    // The speech volume leaves out the entry's own: in the last row it is 0.3 × 2 = 0.6, although
    // "flat" is heard at 0.3.
    EXPECT_NEAR(SoundManager::getSpeechVolume(), c.saved * c.factor, 1e-9);
    // Both sounds last 1 s. They must be over before the next case, or its first level would
    // include them.
    step(1);  // both end
  }
}

TEST_F(SoundTest, SpeechVolumeAppliesAtOnceEffectVolumeAtTheNextStart) {
  SoundManager::playSpeech("loud");
  SoundManager::setSpeechVolume(0.5);
  EXPECT_NEAR(level(), 0.5, 1e-6);
  SoundManager::stopSpeech();
  SoundManager::play("loud");
  SoundManager::setSEVolume(0.25);
  // The running effect keeps the volume it started with.
  EXPECT_NEAR(level(), 1, 1e-6);
  // The replay restarts the same effect instead of adding a channel, so the level is 0.25 and not
  // 1.25.
  SoundManager::play("loud");
  EXPECT_NEAR(level(), 0.25, 1e-6);
}

// --- Effects ------------------------------------------------------------------------------------

TEST_F(SoundTest, EffectReplayRestartsWithoutOverlapOtherNamesOverlap) {
  SoundManager::play("a");
  step(0.5);
  // "a" is a 1 s ramp, so half a second in its sample is 0.5. The tolerance allows for a few
  // frames either way.
  EXPECT_NEAR(level(), 0.5, 0.01);
  SoundManager::play("a");
  EXPECT_EQ(playing(), 1u);
  EXPECT_NEAR(level(), 0, 0.01);  // from its beginning again
  SoundManager::play("b");
  EXPECT_EQ(playing(), 2u);
  step(1);
  EXPECT_EQ(playing(), 1u);  // "a" ended, "b" goes on
}

TEST_F(SoundTest, EffectOfMissingNameRaisesTheLookupErrorAndKeepsItsSoundAfterUnload) {
  // The library's exception passes through play unchanged, and no channel is left in use.
  EXPECT_EQ(errorText([] { SoundManager::play("nope"); }), "[SpriteManager] Sound /nope is not loaded.");
  EXPECT_EQ(playing(), 0u);
  SoundManager::play("a");
  library->sounds.erase("a");  // the group is unloaded
  // Lets the first playback end, so the channel counted below can only belong to the replay.
  step(1);
  // The library would throw for "a" by now. The replay works because the manager kept the sound
  // from the first play.
  SoundManager::play("a");
  EXPECT_EQ(playing(), 1u);
}

TEST_F(SoundTest, ResourceSplitEffectReportsItsEndARestartDropsTheEarlierCompletion) {
  // Registered among the split sounds only, so a plain getSound("s") would throw.
  library->splitSounds["s"] = ramp(1);
  SoundManager::playForResourceSplit("s", logged("first"));
  step(0.5);
  SoundManager::playForResourceSplit("s", logged("second"));
  // One second after the first start: its natural end would fall here. The empty log shows that
  // the restart neither reported it as stopped nor let it end later.
  step(0.5);
  EXPECT_TRUE(log.empty());
  step(0.5);
  EXPECT_EQ(log, (Log{"second:ended"}));
  // Shares the record with play: no completion this time.
  SoundManager::play("s");
  step(1);
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(SoundTest, PlayWithDelayOnGlobalOrGivenScheduler) {
  // A missing name fails at the call itself, not when the delay runs out.
  EXPECT_EQ(errorText([] { SoundManager::playWithDelay(std::nullopt, 1); }), "null sound name.");
  SoundManager::playWithDelay("a", 1);
  step(0.5);
  EXPECT_EQ(playing(), 0u);
  step(0.5);
  EXPECT_EQ(playing(), 1u);
  // Lets "a" end, so that the zero expected below is not disturbed by it.
  step(1);

  // Never added to the engine, so stepping the clock does not move it. Only the advanceTime call
  // below runs the delay down.
  platform::Juggler paused;  // a scene's scheduler that is not advanced
  SoundManager::playWithDelay("a", 0.5, &paused);
  step(2);
  EXPECT_EQ(playing(), 0u);
  paused.advanceTime(0.5);
  EXPECT_EQ(playing(), 1u);
}

TEST_F(SoundTest, CommonButtonTapAndLessonEffects) {
  library->sounds["se_tapped"] = flat(0.5);
  SoundManager::commonButtonTapped();
  EXPECT_EQ(playing(), 1u);
  EXPECT_EQ(SoundManager::se(), nullptr);  // the lesson layer supplies it

  struct LessonSe : lexoria::LessonSoundEffects {
    void lessonPerformQuestion(double, platform::Juggler*) override {}
    void lessonCorrectAnswer() override {}
    void lessonWrongAnswer(double) override {}
    void resultClear() override {}
  };
  // Keeps one instance and hands it out on request, so the test can compare pointers with what se
  // returns.
  struct Env : FakeEnvironment {
    std::shared_ptr<lexoria::LessonSoundEffects> made = std::make_shared<LessonSe>();
    std::shared_ptr<lexoria::LessonSoundEffects> makeLessonSe() override { return made; }
  };
  auto withSe = std::make_shared<Env>();
  SoundManager::setEnvironment(withSe);
  // Set up again with the new environment in place, in the order SetUp uses.
  SoundManager::init();
  EXPECT_EQ(SoundManager::se(), withSe->made);
}

// --- Speech -------------------------------------------------------------------------------------

TEST_F(SoundTest, NewSpeechStopsTheOldOneFirstWhichHearsTrue) {
  for (const char* second : {"b", "a"}) {  // another name, then the same name (record reused)
    SCOPED_TRACE(second);
    log.clear();
    // The callback also logs the channel count at the moment it runs. "channels 0" proves that the
    // old speech has let go of its channel and the new one has not started yet.
    SoundManager::playSpeech("a", [this](bool stopped) {
      log.push_back(std::string("a:") + (stopped ? "stopped" : "ended"));
      log.push_back("channels " + std::to_string(playing()));
    });
    step(0.5);
    SoundManager::playSpeech(second, logged(second));
    EXPECT_EQ(log, (Log{"a:stopped", "channels 0"}));
    EXPECT_NEAR(level(), 0, 0.01);
    // Steps through the whole second speech: "a" lasts 1 s, "b" 2 s.
    step(std::string(second) == "a" ? 1 : 2);
    EXPECT_EQ(log.back(), std::string(second) + ":ended");
    // Two lines from the stop and one from the end; a second report for the first speech would
    // make it four or more.
    EXPECT_EQ(log.size(), 3u);
  }
}

TEST_F(SoundTest, StopAndNaturalEndEachReportOnce) {
  SoundManager::playSpeech("a", logged("a"));
  SoundManager::stopSpeech();
  // The second stop finds nothing playing and must not report again. The 2 s step then passes the
  // point where "a" would have ended by itself.
  SoundManager::stopSpeech();
  step(2);
  SoundManager::playSpeech("a", logged("a2"));
  step(1);
  step(1);
  // The speech has already ended and reported that, so this stop adds nothing.
  SoundManager::stopSpeech();
  EXPECT_EQ(log, (Log{"a:stopped", "a2:ended"}));
}

TEST_F(SoundTest, SpeechOfMissingNameRaisesAfterStoppingThePrevious) {
  SoundManager::playSpeech("a", logged("a"));
  // The running speech is stopped before the new name is looked up. A failed lookup therefore
  // leaves silence, not the old speech.
  EXPECT_EQ(errorText([] { SoundManager::playSpeech("nope"); }), "[SpriteManager] Sound /nope is not loaded.");
  EXPECT_EQ(log, (Log{"a:stopped"}));
  EXPECT_EQ(playing(), 0u);
}

TEST_F(SoundTest, PlaySpeechFromSoundUsesDefaultVolume) {
  // The sound comes without a name, so no list entry can apply and the default entry volume of 0.5
  // is used.
  SoundManager::playSpeechFromSound(flat(1), logged("rec"));
  EXPECT_NEAR(level(), 0.5, 1e-6);
  step(1);
  EXPECT_EQ(log, (Log{"rec:ended"}));
}

TEST_F(SoundTest, NestedPauseResumesAtTheCaughtPositionOnTheLastResume) {
  // Were this to push the pause level below zero, a later pause would only count back up and hold
  // nothing, as PauseLevelOverride shows.
  SoundManager::resumeSpeech();  // without a pause: nothing
  SoundManager::playSpeech("c", logged("c"));
  step(1);
  SoundManager::pauseSpeech();
  SoundManager::pauseSpeech();
  step(2);
  // Takes the level from 2 to 1; the speech stays held until it reaches 0.
  SoundManager::resumeSpeech();
  EXPECT_EQ(playing(), 0u);
  step(1);
  SoundManager::setSpeechVolume(0.5);  // the resume takes the volume of its moment
  SoundManager::resumeSpeech();
  EXPECT_EQ(playing(), 1u);
  EXPECT_NEAR(level(), 0.5 * 0.25, 0.005);  // 1 s into 4 s
  SoundManager::resumeSpeech();             // an extra resume does nothing
  // The 3 s spent paused do not count. 3 of the 4 s are left, so the end comes after 2.5 + 0.5 s
  // and not earlier.
  step(2.5);
  EXPECT_TRUE(log.empty());
  step(0.5);
  EXPECT_EQ(log, (Log{"c:ended"}));
}

TEST_F(SoundTest, StopWhilePausedLeavesTheCaughtSpeechToResume) {
  SoundManager::playSpeech("b", logged("b"));
  step(1);
  SoundManager::pauseSpeech();
  // Stop acts on what is playing. The caught speech is neither dropped nor reported, and the next
  // resume brings it back at 1 s of 2 s, which is level 0.5.
  SoundManager::stopSpeech();
  SoundManager::resumeSpeech();
  EXPECT_NEAR(level(), 0.5, 0.005);
  step(1);
  EXPECT_EQ(log, (Log{"b:ended"}));
}

TEST_F(SoundTest, SpeechStartedWhilePausedDropsTheCaughtOne) {
  SoundManager::playSpeech("c", logged("c"));
  step(1);
  SoundManager::pauseSpeech();
  // A new speech plays even though the pause level is 1. It discards the caught one, whose
  // completion hears true at this moment.
  SoundManager::playSpeech("a", logged("a"));
  EXPECT_EQ(log, (Log{"c:stopped"}));
  EXPECT_EQ(playing(), 1u);
  SoundManager::resumeSpeech();  // nothing of "c" comes back
  EXPECT_EQ(playing(), 1u);
  step(1);
  // As long as the whole of "c", so if any of it had come back its end would be in the log.
  step(4);
  EXPECT_EQ(log, (Log{"c:stopped", "a:ended"}));
  EXPECT_EQ(playing(), 0u);
}

TEST_F(SoundTest, NoChannelDropsTheSpeechWithTrue) {
  // With a limit of 0 no sound can get a channel.
  platform::SoundMixer full(platform::SoundMixer::Options{.openDevice = false, .channelLimit = 0});
  SoundManager::setMixer(&full);
  SoundManager::playSpeech("a", logged("a"));
  // An effect without a channel is dropped silently; play takes no completion to tell.
  SoundManager::play("b");
  EXPECT_EQ(log, (Log{"a:stopped"}));
  EXPECT_FALSE(SoundManager::checkSoundsAvailable());
  // The manager was given the address of a local mixer. It has to point to the fixture's again
  // before that one is destroyed, since TearDown still calls resetSpeeches.
  SoundManager::setMixer(mixer.get());
}

TEST_F(SoundTest, SoundsAvailableOnlyWithAnOpenedOutput) {
  // This mixer still mixes frames and counts channels. Availability depends on the opened device
  // alone.
  EXPECT_FALSE(SoundManager::checkSoundsAvailable());  // the fixture's mixer opened no device
  platform::SoundMixer dummyDevice;                     // the dummy audio driver
  ASSERT_TRUE(dummyDevice.available()) << dummyDevice.unavailableReason();
  SoundManager::setMixer(&dummyDevice);
  EXPECT_TRUE(SoundManager::checkSoundsAvailable());
  SoundManager::setMixer(mixer.get());
}

// --- Sequences ----------------------------------------------------------------------------------

class SequenceTest : public SoundTest {
protected:
  // Waits 0, 4 and 2 s before "a" (1 s), "b" (2 s) and "a" again.
  SoundManager::SpeechSequence threeSteps() {
    SoundManager::SpeechSequence seq;
    const double waits[] = {0, 4, 2};
    const char* names[] = {"a", "b", "a"};
    for (int i = 0; i < 3; ++i) {
      const std::string tag = "e" + std::to_string(i);
      // An element holds its wait, sound name, start callback and completion. The tag is captured
      // by value because the callbacks run long after this loop turn.
      seq.push_back({waits[i], names[i], [this, tag] { log.push_back(tag + " start"); }, logged(tag)});
    }
    return seq;
  }
};

TEST_F(SequenceTest, RunsEachElementAfterItsWait) {
  SoundManager::playSpeechSequence(threeSteps());
  step(1);  // e0 ends; e1's wait begins with the next frame
  // 3.5 s of the 4 s wait: "b" must not have started. The next half second completes it.
  step(3.5);
  EXPECT_EQ(log, (Log{"e0 start", "e0:ended"}));
  step(0.5);
  EXPECT_EQ(log.back(), "e1 start");
  step(2);
  step(2);
  EXPECT_EQ(log, (Log{"e0 start", "e0:ended", "e1 start", "e1:ended", "e2 start"}));
  step(1);
  EXPECT_EQ(log.back(), "e2:ended");
}

TEST_F(SequenceTest, StopEndsTheSequence) {
  struct Case {
    const char* name;
    // 3 s is 1 s of "a" plus 2 s of the 4 s wait, where no speech is there to report a stop. 6 s
    // is 1 + 4 + 1, halfway through "b".
    double stopAfter;  // seconds after the start
    Log expected;
  } cases[] = {
      {"during the second wait", 3, {"e0 start", "e0:ended"}},
      {"while the second plays", 6, {"e0 start", "e0:ended", "e1 start", "e1:stopped"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    SoundManager::playSpeechSequence(threeSteps());
    // Stepped apart from the rest because the wait begins with the frame after "a" ends.
    step(1);
    step(c.stopAfter - 1);
    SoundManager::stopSpeech();
    // Longer than what remained, at most 2 + 2 + 2 + 1 = 7 s, so an element that survived the stop
    // would show in the log.
    step(10);
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(playing(), 0u);
  }
}

TEST_F(SequenceTest, PauseDuringAWaitKeepsWhatIsLeftOfIt) {
  SoundManager::playSpeechSequence(threeSteps());
  step(1);
  step(1);  // 1 s of the 4 s wait gone
  SoundManager::pauseSpeech();
  // Far more than the 3 s left of the wait, none of which may run down while paused.
  step(20);
  EXPECT_EQ(log.size(), 2u);
  SoundManager::resumeSpeech();
  step(2.5);
  EXPECT_EQ(log.size(), 2u);
  step(0.5);
  EXPECT_EQ(log.back(), "e1 start");
}

TEST_F(SequenceTest, ANewWaitReplacesThePendingOne) {
  // The second argument is the index of the first element to run, and that element's own wait
  // applies.
  SoundManager::playSpeechSequence(threeSteps(), 1);  // waits 4 s for "b"
  SoundManager::playSpeechSequence(platform::Value::array({platform::Value::array({1, "a"})}));
  step(1);
  // 5 s after the start, past the 4 s at which "b" was due. The replacing "a" has no callbacks and
  // ended at 2 s, so both log and channels are empty.
  step(4);
  EXPECT_TRUE(log.empty());  // e1 never starts
  EXPECT_EQ(playing(), 0u);
}

TEST_F(SequenceTest, ValueFormAndResourceSplitSounds) {
  // Differs from the plain "a", a ramp starting at 0, so the level tells which of the two was
  // taken.
  library->splitSounds["a"] = flat(1);
  Log seen;
  auto seq = platform::Value::array({
      platform::Value::array({0, "a", platform::Value::function([&seen](const std::vector<platform::Value>&) {
                                seen.push_back("start");
                                return platform::Value();
                              }),
                              platform::Value::function([&seen](const std::vector<platform::Value>& a) {
                                // The completion receives the stopped flag as its first argument.
                                seen.push_back(a[0].asBool() ? "stopped" : "ended");
                                return platform::Value();
                              })}),
      platform::Value::array({0, "b", nullptr, nullptr}),
  });
  SoundManager::playSpeechSequenceForResourceSplit(seq);
  EXPECT_NEAR(level(), 0.5, 1e-6);  // the split sound, played without a list entry
  step(1);
  EXPECT_EQ(seen, (Log{"start", "ended"}));
  // It has no wait and starts within the same step in which "a" ends.
  EXPECT_EQ(playing(), 1u);  // "b" from the asset groups
  // An index beyond the two elements starts nothing and does not stop the running "b" either.
  SoundManager::playSpeechSequence(seq, 5);  // past the end: nothing
  EXPECT_EQ(playing(), 1u);
}

TEST_F(SequenceTest, ResetSpeeches) {
  struct Case {
    const char* name;
    bool pauseInWait;
    bool ignore;
    Log expected;
  } cases[] = {
      {"caught playing", false, false, {"e0 start", "e0:stopped"}},
      {"caught playing, ignored", false, true, {"e0 start"}},
      {"caught in a wait", true, false, {"e0 start", "e0:ended"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    SoundManager::playSpeechSequence(threeSteps());
    step(c.pauseInWait ? 2 : 0.5);
    SoundManager::pauseSpeech();
    // Raises the level to 2, so the single resume below would not be enough to prove anything if
    // reset kept the levels; the 10 s of silence and unchanged log cover the rest.
    SoundManager::pauseSpeech();
    // Reports the caught speech as stopped unless told to ignore it. In a wait no speech is held,
    // so there is nothing to report even with false.
    SoundManager::resetSpeeches(c.ignore);
    EXPECT_EQ(log, c.expected);
    SoundManager::resumeSpeech();  // the levels are gone: nothing resumes
    step(10);
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(playing(), 0u);
  }
}

// --- Speaking-task controls ---------------------------------------------------------------------

TEST_F(SoundTest, PauseLevelOverride) {
  SoundManager::playSpeech("c", logged("c"));
  PronounceSoundManager::PauseResumeFunction();
  SoundManager::pauseSpeech();
  EXPECT_EQ(playing(), 1u);  // counts up from −100, pauses nothing
  // One resume is enough to leave the override, however far the level lies below zero. The next
  // pause then counts to 1 and holds the speech.
  SoundManager::resumeSpeech();  // back to 0
  SoundManager::pauseSpeech();
  EXPECT_EQ(playing(), 0u);
  // Clears the level but not the caught speech. Pause and resume then go 0, 1, 0, and reaching 0
  // again brings the speech back.
  PronounceSoundManager::resetPauseLevel();
  SoundManager::pauseSpeech();  // level 1 again: holds nothing new, keeps the caught speech
  SoundManager::resumeSpeech();
  EXPECT_EQ(playing(), 1u);
  EXPECT_TRUE(log.empty());
}

TEST_F(SoundTest, PronouncePauseAndResumeDoNotCountAndMoveTheBlinking) {
  SoundManager::playSpeech("c", logged("c"));
  step(2);
  PronounceSoundManager::pauseSpeech();
  PronounceSoundManager::pauseSpeech();  // finds nothing: the saved resume stays
  EXPECT_EQ(playing(), 0u);
  step(5);
  // One resume undoes both pauses, whereas SoundManager would need two. "c" goes on at 2 s of 4 s,
  // which is level 0.5.
  PronounceSoundManager::resumeSpeech();
  EXPECT_EQ(playing(), 1u);
  EXPECT_NEAR(level(), 0.5, 0.005);
  // The second pause found no speech but still paused the blinking, so it is logged twice.
  EXPECT_EQ(log, (Log{"blink paused", "blink paused", "blink resumed"}));
  step(2);
  EXPECT_EQ(log.back(), "c:ended");
}

TEST_F(SoundTest, PronounceControlsEndQuietlyOnAnError) {
  SoundManager::playSpeech("c", logged("c"));
  env->blinkThrows = true;
  EXPECT_NO_THROW(PronounceSoundManager::pauseSpeech());
  EXPECT_EQ(playing(), 1u);  // the failure came first: nothing was held
  env->blinkThrows = false;
  PronounceSoundManager::pauseSpeech();
  env->blinkThrows = true;
  // Here too the blinking is moved first, so its failure leaves the speech held.
  EXPECT_NO_THROW(PronounceSoundManager::resumeSpeech());
  EXPECT_EQ(playing(), 0u);
}

TEST_F(SoundTest, DelayForIOS) {
  for (bool ios : {false, true}) {
    SCOPED_TRACE(ios);
    env->ios = ios;
    int calls = 0;
    // Elsewhere the callback runs within this call. On iOS it runs after more than 1.25 s and at
    // most 1.375 s, the two points checked below.
    PronounceSoundManager::delayForIOS([&calls] { ++calls; });
    EXPECT_EQ(calls, ios ? 0 : 1);
    step(1.25);
    EXPECT_EQ(calls, ios ? 0 : 1);
    step(0.125);
    // Without iOS this also shows that the callback is not run a second time later.
    EXPECT_EQ(calls, 1);
  }
}
