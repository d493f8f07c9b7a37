// The record store and the saved settings under faults: two processes on one record, a device id
// that cannot be stored, and settings changed on a full disk before a restart.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/storage/Files.h"
#include "platform/storage/ValueFile.h"
#include "config/LessonResults.h"
#include "config/Preference.h"
#include "config/PreferenceSaved.h"
#include "shell/SecretScrubber.h"
#include "ShellTestFolders.h"

using lexoria::LessonResults;
using lexoria::PreferenceSaved;

namespace {

using StorageFaultsTest = shelltest::TempFolders;

int exitCodeOf(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A small tmpfs over a folder, for a disk that fills up; unmounted when it goes. Needs the right
// to mount (root in the test machines); without it the test is skipped.
class SmallDisk {
public:
  explicit SmallDisk(const std::filesystem::path& at, const char* size = "256k") : at_(at) {
    std::filesystem::create_directories(at_);
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, (std::string("size=") + size + ",mode=0700").c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  // Fills what is left with one file; emptying it frees the space again.
  void fill() {
    std::ofstream out(filler(), std::ios::binary);
    std::string block(4096, 'f');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  void free() { std::filesystem::remove(filler()); }

private:
  std::filesystem::path filler() const { return at_ / "filler"; }
  std::filesystem::path at_;
  bool mounted_ = false;
};

}  // namespace

TEST_F(StorageFaultsTest, TwoProcessesAddingKeysToOneRecordKeepEveryKey) {
  constexpr int kProcesses = 2, kKeys = 200;
  const std::string member = "m1";
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t c = ::fork();
    ASSERT_GE(c, 0);
    if (c == 0) {
      for (int i = 0; i < kKeys; ++i) LessonResults::saveHelpDialogShowed(member, "p" + std::to_string(p) + "-" + std::to_string(i));
      ::_exit(0);
    }
    children.push_back(c);
  }
  for (pid_t c : children) EXPECT_EQ(exitCodeOf(c), 0);
  int kept = 0;
  for (int p = 0; p < kProcesses; ++p)
    for (int i = 0; i < kKeys; ++i)
      kept += LessonResults::isHelpDialogShowed(member, "p" + std::to_string(p) + "-" + std::to_string(i));
  EXPECT_EQ(kept, kProcesses * kKeys);
}

TEST_F(StorageFaultsTest, ADeviceIdThatCannotBeStoredIsMadeOncePerProcessAndItIsTheOneMasked) {
  // The scrubber reads the deployment, whose first load names the application's folders anew:
  // load it first and point the folders back here.
  lexoria::Preference::getInstance();
  platform::useFoldersUnder(root_);
  // A folder where the record's file would go: every save of it fails.
  std::filesystem::create_directories(storage() / LessonResults::API_DEVICE_ID / "blocker");
  const std::string first = LessonResults::getApiDeviceId();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(LessonResults::getApiDeviceId(), first);
  EXPECT_EQ(lexoria::SecretScrubber::scrub("device " + first), std::string("device ") + lexoria::SecretScrubber::MASK);
  // Once it can be stored, the same id is.
  std::filesystem::remove_all(storage() / LessonResults::API_DEVICE_ID);
  EXPECT_EQ(LessonResults::getApiDeviceId(), first);
  EXPECT_EQ(platform::readValueFile(storage() / LessonResults::API_DEVICE_ID).asString(), first);
}

TEST_F(StorageFaultsTest, ASettingChangedOnAFullDiskStaysUnsavedIsRetriedAndTheUserIsToldOnce) {
  SmallDisk disk(storage());
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small disk here";
  struct Case {
    const char* name;
    bool spaceBackBeforeExit;
    double afterRestart;
  };
  for (const Case c : {Case{"space back before the exit", true, 0.25}, Case{"still full at the exit", false, 1.0}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> told;
    PreferenceSaved::forTest_resetNotice();
    PreferenceSaved::setSaveFailureNotice([&](const std::string& m) { told.push_back(m); });
    {
      PreferenceSaved settings;
      settings.initialize();
      disk.fill();
      platform::FileResult r = settings.setBgmVolume(0.25);
      EXPECT_FALSE(r) << "the failure reaches the caller";
      EXPECT_TRUE(settings.unsaved());
      EXPECT_DOUBLE_EQ(settings.bgmVolume(), 0.25);  // still in use in this run
      EXPECT_FALSE(settings.setSoundVolume(0.5));    // the next change tries again, and fails again
      EXPECT_EQ(told, std::vector<std::string>{PreferenceSaved::SAVE_FAILED_MESSAGE});
      EXPECT_FALSE(settings.setSoundVolume(1.0));
      if (c.spaceBackBeforeExit) disk.free();
    }  // the end of the run writes what is unsaved
    disk.free();
    PreferenceSaved restarted;
    EXPECT_DOUBLE_EQ(restarted.bgmVolume(), c.afterRestart);
    EXPECT_EQ(told.size(), 1u);
  }
  PreferenceSaved::forTest_resetNotice();
}
