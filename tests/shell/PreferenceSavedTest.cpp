/*
 * Checks that settings kept per member survive on disk and reach the sound service. The tests work
 * in temporary folders, load a member's file into a PreferenceSaved, change values through its
 * setters and then read the file back on their own, so memory and disk are compared separately.
 * The fixture puts a fake volume target into a static slot of PreferenceSaved. The id loaded last
 * decides which file a setter writes, so the load has to come before the change.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/storage/Files.h"
#include "platform/storage/ValueFile.h"
#include "config/PreferenceSaved.h"
#include "ShellTestFolders.h"

using lexoria::PreferenceSaved;

namespace {

// Records the volumes it is given. The fields start at -1, which no expected volume equals, so a
// volume that was never set can be told from one set to 0 or 1.
struct FakeSound : lexoria::SoundVolumeTarget {
  double se = -1, speech = -1, bgm = -1;
  int calls = 0;
  // Only this setter counts, so `calls` stands for the number of times the effect volume was
  // pushed, not for all three volumes.
  void setSEVolume(double v) override { se = v, ++calls; }
  void setSpeechVolume(double v) override { speech = v; }
  void setBGMVolume(double v) override { bgm = v; }
};

class PreferenceSavedTest : public shelltest::TempFolders {
protected:
  // The base prepares the folders first, and the fake is in place before a test makes its
  // PreferenceSaved, so the very first load already reports to it.
  void SetUp() override {
    shelltest::TempFolders::SetUp();
    sound_ = std::make_shared<FakeSound>();
    PreferenceSaved::setSoundVolumeTarget(sound_);
  }
  // The target is static and would outlive the test, so it is emptied here; otherwise the next
  // test would begin with this one's fake.
  void TearDown() override {
    PreferenceSaved::setSoundVolumeTarget({});
    shelltest::TempFolders::TearDown();
  }
  // An empty member means the device-wide file directly in the storage folder; "m1" gives the same
  // file name inside the folder m1.
  std::filesystem::path fileOf(const std::string& member) const {
    return (member.empty() ? storage() : storage() / member) / PreferenceSaved::PREFERENCE_SAVE_FILE;
  }
  std::shared_ptr<FakeSound> sound_;
};

}  // namespace

TEST_F(PreferenceSavedTest, PartialFileMergesOverTheDefaultsAndSetsTheVolumes) {
  // The file holds one known setting and one unknown key. The known one has to override its
  // default of 1, and the unknown one has to survive the save further down.
  ASSERT_TRUE(platform::writeValueFile(fileOf("m1"), platform::Value{{"soundVolume", 0.3}, {"extra", "kept"}}));
  PreferenceSaved s;
  EXPECT_EQ(s.soundVolume(), 1);  // device-wide settings at first
  s.loadUserPreference(std::string("m1"));
  EXPECT_DOUBLE_EQ(s.soundVolume(), 0.3);
  EXPECT_EQ(s.bgmVolume(), 1);
  EXPECT_EQ(s.recordingLevel(), 0.5);
  EXPECT_EQ(s.recordingLevelConfidence(), 0);
  EXPECT_EQ(s.studyTime(), 0);
  EXPECT_FALSE(s.captioned());
  EXPECT_DOUBLE_EQ(sound_->se, 0.3);
  EXPECT_DOUBLE_EQ(sound_->speech, 0.3);
  EXPECT_EQ(sound_->bgm, 1);

  // A later write saves the whole object, the carried-over key included, and leaves the
  // sound service alone.
  int calls = sound_->calls;
  s.setBgmVolume(0.25);
  EXPECT_EQ(sound_->calls, calls);
  platform::Value onDisk = platform::readValueFile(fileOf("m1"));
  EXPECT_DOUBLE_EQ(onDisk["soundVolume"].asNumber(), 0.3);
  EXPECT_DOUBLE_EQ(onDisk["bgmVolume"].asNumber(), 0.25);
  EXPECT_EQ(onDisk["recordingLevel"].asNumber(), 0.5);
  EXPECT_EQ(onDisk["captioned"], platform::Value(false));
  EXPECT_EQ(onDisk["extra"].asString(), "kept");
}

TEST_F(PreferenceSavedTest, MembersKeepSeparateSettingsWrittenAtOnce) {
  PreferenceSaved s;
  // No file exists for this member yet, so the load leaves the defaults and only fixes where the
  // next setter writes.
  s.loadUserPreference(std::string("memberA"));
  s.setRecordingLevel(0.7);
  // On disk at once, before anything else happens.
  EXPECT_DOUBLE_EQ(platform::readValueFile(fileOf("memberA"))["recordingLevel"].asNumber(), 0.7);
  EXPECT_FALSE(std::filesystem::exists(fileOf("memberB")));
  EXPECT_FALSE(std::filesystem::exists(fileOf("")));

  // The default 0.5 has to come back here: 0.7 belongs to memberA and must not remain in the
  // reused object.
  s.loadUserPreference(std::string("memberB"));
  EXPECT_EQ(s.recordingLevel(), 0.5);
  s.setCaptioned(true);
  s.loadUserPreference(std::string("memberA"));
  EXPECT_DOUBLE_EQ(s.recordingLevel(), 0.7);
  EXPECT_FALSE(s.captioned());
  s.loadUserPreference(std::string());  // logout: the device-wide settings
  EXPECT_EQ(s.recordingLevel(), 0.5);
  s.setStudyTime(12);
  EXPECT_EQ(platform::readValueFile(fileOf(""))["studyTime"].asNumber(), 12);
  EXPECT_DOUBLE_EQ(platform::readValueFile(fileOf("memberA"))["recordingLevel"].asNumber(), 0.7);
}

TEST_F(PreferenceSavedTest, InitializeRemovesTheFileUntilTheNextChange) {
  PreferenceSaved s;
  s.loadUserPreference(std::string("m1"));
  // These two changes create the file, which gives initialize() something to remove.
  s.setSoundVolume(0.1);
  s.setRecordingLevelConfidence(0.9);
  s.initialize();
  EXPECT_EQ(s.soundVolume(), 1);
  EXPECT_EQ(s.recordingLevelConfidence(), 0);
  EXPECT_FALSE(std::filesystem::exists(fileOf("m1")));
  // The member stays selected after initialize(), so this change writes m1's file anew. It holds
  // the default 1 for the sound volume, not the earlier 0.1.
  s.setBgmVolume(0.4);
  platform::Value onDisk = platform::readValueFile(fileOf("m1"));
  EXPECT_EQ(onDisk["soundVolume"].asNumber(), 1);
  EXPECT_DOUBLE_EQ(onDisk["bgmVolume"].asNumber(), 0.4);
}

TEST_F(PreferenceSavedTest, UnusableFilesGiveTheDefaults) {
  // `keptAside` tells whether the load must leave a copy with ".corrupt" added to its name. That
  // is expected only for bytes that cannot be read as a value, not for a readable value of the
  // wrong shape.
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> write;
    bool keptAside;
  } cases[] = {
      {"stored none", [](const auto& p) { platform::writeValueFile(p, platform::Value::null()); }, false},
      {"stored list", [](const auto& p) { platform::writeValueFile(p, platform::Value::array({1})); }, false},
      {"wrong kinds", [](const auto& p) {
         platform::writeValueFile(p, platform::Value{{"soundVolume", "loud"}, {"captioned", 1}});
       }, false},
      {"not a stored value", [](const auto& p) { platform::writeTextFile(p, "\x01garbage"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the files of the previous case, a ".corrupt" one included, so each case is judged by
    // its own file.
    platform::deleteRecursively(storage());
    c.write(fileOf("m1"));
    PreferenceSaved s;
    s.loadUserPreference(std::string("m1"));
    EXPECT_EQ(s.soundVolume(), 1);
    EXPECT_EQ(s.recordingLevel(), 0.5);
    EXPECT_FALSE(s.captioned());
    EXPECT_EQ(sound_->se, 1);
    EXPECT_EQ(std::filesystem::exists(fileOf("m1").string() + ".corrupt"), c.keptAside);
  }
}

TEST_F(PreferenceSavedTest, RefusedMemberIdKeepsTheCurrentSettings) {
  PreferenceSaved s;
  s.loadUserPreference(std::string("m1"));
  s.setSoundVolume(0.2);
  // The throw must come before anything changes: the volume stays 0.2, and the next setter still
  // writes to m1's file.
  EXPECT_THROW(s.loadUserPreference(std::string("../m2")), std::invalid_argument);
  EXPECT_DOUBLE_EQ(s.soundVolume(), 0.2);
  s.setSoundVolume(0.3);
  EXPECT_DOUBLE_EQ(platform::readValueFile(fileOf("m1"))["soundVolume"].asNumber(), 0.3);
}
