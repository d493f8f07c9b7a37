// The record store and the saved settings under faults: two processes on one record, a device id
// that cannot be stored, and settings changed on a full disk before a restart.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/Files.h"
#include "platform/storage/ValueFile.h"
#include "config/LessonResults.h"
#include "config/Preference.h"
#include "config/PreferenceSaved.h"
#include "config/StoredDataNotice.h"
#include "memberapi/stub/StubMember.h"
#include "platform/core/RunLoop.h"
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

// Each state file of the application under a full disk, a damaged newest copy and both copies
// damaged: what is read after a restart is what was last stored, or the generation before it,
// and the learner is told once in one dialog when stored data could not be read.
TEST_F(StorageFaultsTest, EveryStateFileUnderEachFaultLosesNothingSilentlyAndTellsOnce) {
  namespace fs = std::filesystem;
  const fs::path stubFolder = fs::path(LEXORIA_SOURCE_DIR) / "resources" / "app" / "stub";
  const std::string member = "demo0003";
  struct StateFile {
    const char* name;
    fs::path path;
    std::function<std::optional<bool>(int)> store;  // generation 1 or 2; whether it was reported kept
    std::function<int()> storedGeneration;          // after a restart; 0: none
  };
  auto stubAnswer = [&](const std::string& service, const std::string& body) {
    lexoria::StubMember peer(stubFolder, storage() / lexoria::StubMember::STATE_FILE);
    return peer.answer(service, "<request><uniqueId>" + member + "</uniqueId>" + body + "</request>").value_or("");
  };
  const StateFile files[] = {
      {"progress", storage() / lexoria::StubMember::STATE_FILE,
       [&](int g) -> std::optional<bool> {
         const std::string reply = stubAnswer(
             "lesson/post", "<lessonKindId>6</lessonKindId><monthId>4</monthId><contents><lesson><lessonId>R201604LRLA03"
                            "</lessonId><questionNum>4</questionNum><answerNum>" +
                                std::to_string(g) + "</answerNum><clearState>1</clearState></lesson></contents>");
         return reply.find("<resultCode>0</resultCode>") != std::string::npos;
       },
       [&] {
         const std::string reply = stubAnswer("study_history/get", "<lessonKindId>6</lessonKindId>");
         const auto row = reply.find("R201604LRLA03");
         const auto at = reply.find("<answer>", row);
         return row == std::string::npos || at == std::string::npos ? -1 : std::stoi(reply.substr(at + 8)) / 25;
       }},
      {"settings", LessonResults(PreferenceSaved::PREFERENCE_SAVE_FILE).filePath(),
       [](int g) -> std::optional<bool> { return PreferenceSaved().setBgmVolume(g / 10.0).ok(); },
       [] { return static_cast<int>(std::lround(PreferenceSaved().bgmVolume() * 10)) % 10; }},
      {"records", LessonResults(LessonResults::HELP_DIALOG_SHOWED, member).filePath(),
       [&](int g) -> std::optional<bool> {
         LessonResults::saveHelpDialogShowed(member, "g" + std::to_string(g));
         return std::nullopt;
       },
       [&] {
         return LessonResults::isHelpDialogShowed(member, "g2") ? 2 : LessonResults::isHelpDialogShowed(member, "g1") ? 1 : 0;
       }},
  };
  enum class Fault { FullDisk, NewestDamaged, BothDamaged };
  for (const StateFile& f : files)
    for (Fault fault : {Fault::FullDisk, Fault::NewestDamaged, Fault::BothDamaged}) {
      SCOPED_TRACE(std::string(f.name) + " / " + std::to_string(static_cast<int>(fault)));
      lexoria::LessonResults::removeAllData();
      lexoria::StoredDataNotice::forTest_reset();
      PreferenceSaved::forTest_resetNotice();
      std::vector<std::string> dialogs;
      lexoria::StoredDataNotice::install([&](const std::string& m) { dialogs.push_back(m); });
      PreferenceSaved::setSaveFailureNotice([&](const std::string& m) { dialogs.push_back(m); });

      EXPECT_NE(f.store(1), std::optional<bool>(false));
      if (fault == Fault::FullDisk) platform::forTest_setWriteFault([&](const fs::path& p) { return p == f.path; });
      const std::optional<bool> kept = f.store(2);
      platform::forTest_setWriteFault({});
      if (fault == Fault::FullDisk) {
        EXPECT_NE(kept, std::optional<bool>(true)) << "never reported kept";
      } else {
        const std::string newest = platform::readFileBytes(f.path).value_or("");
        ASSERT_EQ(::truncate(f.path.c_str(), static_cast<off_t>(newest.size() / 2)), 0);
        if (fault == Fault::BothDamaged) {
          ASSERT_EQ(::truncate(platform::previousGenerationOf(f.path).c_str(), 2), 0);
        }
      }
      const int expected = fault == Fault::BothDamaged ? 0 : 1;
      EXPECT_EQ(f.storedGeneration(), expected);
      EXPECT_EQ(f.storedGeneration(), expected) << "read again";
      for (int i = 0; i < 2; ++i) platform::RunLoop::main().step(0);
      if (fault == Fault::FullDisk) {
        // The settings tell of their own failed save; nothing else was unreadable.
        for (const auto& m : dialogs) EXPECT_EQ(m, PreferenceSaved::SAVE_FAILED_MESSAGE);
        continue;
      }
      ASSERT_EQ(dialogs.size(), 1u) << "told once";
      EXPECT_NE(dialogs[0].find(fault == Fault::NewestDamaged ? "前回保存した内容にもどしました" : "読み込めませんでした"),
                std::string::npos)
          << dialogs[0];
      EXPECT_TRUE(fs::exists(f.path.string() + ".corrupt")) << "the damaged bytes are kept";
    }
  lexoria::StoredDataNotice::forTest_reset();
  PreferenceSaved::forTest_resetNotice();
}
