// Several processes on one data folder: the instance lock, the sweep of leftover temporaries
// while another process is saving, and many processes saving into one folder at once.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "StorageFixture.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

using ConcurrentWritersTest = StorageTest;

// Does not follow links, so a link whose target has gone still counts as present. A failed lookup
// counts as absent instead of throwing.
bool present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// A pipe pair for one byte each way between the test and a forked child.
struct Signal {
  int fds[2] = {-1, -1};
  // A Signal has to be made before the fork, so that both processes inherit the same pipe.
  Signal() { EXPECT_EQ(::pipe(fds), 0); }
  ~Signal() {
    for (int f : fds)
      if (f >= 0) ::close(f);
  }
  void send() const { EXPECT_EQ(::write(fds[1], "x", 1), 1); }
  bool wait() const {
    char c;
    return ::read(fds[0], &c, 1) == 1;
  }
};

// A child killed by a signal gives -1, so a crash can't be taken for a clean exit with 0.
int exitCodeOf(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

TEST_F(ConcurrentWritersTest, ASecondInstanceOnOneDataFolderIsToldAndCanWaitForTheFirst) {
  const fs::path data = applicationStorageDirectory();
  Signal locked, release;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Held until the process ends: _exit runs no destructors, and the system drops the lock when
    // it closes the child's files.
    InstanceLock mine = lockDataFolder(data);
    if (!mine) ::_exit(2);
    locked.send();
    release.wait();
    ::_exit(0);
  }
  ASSERT_TRUE(locked.wait());
  // Tried only after the child has signalled, since otherwise this process could get the lock
  // first.
  InstanceLock second = lockDataFolder(data);
  EXPECT_FALSE(second);
  EXPECT_NE(second.error.find("already running"), std::string::npos) << second.error;
  EXPECT_NE(second.error.find(data.string()), std::string::npos) << second.error;
  // Must come before the waiting call below, which would otherwise block on a child that is itself
  // waiting for this byte.
  release.send();
  // Waiting returns once the first instance has gone.
  InstanceLock after = lockDataFolder(data, FileLock::Wait::Yes);
  EXPECT_TRUE(after) << after.error;
  EXPECT_EQ(exitCodeOf(child), 0);
}

TEST_F(ConcurrentWritersTest, TheSweepRemovesOnlyTemporariesThatNoLiveWriterHoldsAndThatAreOld) {
  const fs::path dir = root / "records";
  ASSERT_TRUE(createDirectories(dir));
  std::ofstream(dir / "held.json") << "old";  // not a save: this process's first save comes later
  Signal halfWritten, goOn;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Stops the save halfway: of the 13 bytes, 6 are written before the child reports and 7 after
    // it is told to go on. In between, its temporary file exists and is held.
    const AtomicWriteOptions slow{.writer = [&](int fd, std::string_view bytes) {
      if (::write(fd, bytes.data(), bytes.size() / 2) < 0) return false;
      halfWritten.send();
      goOn.wait();
      return ::write(fd, bytes.data() + bytes.size() / 2, bytes.size() - bytes.size() / 2) >= 0;
    }};
    ::_exit(writeFileAtomically(dir / "held.json", "the new value", slow) ? 0 : 3);
  }
  ASSERT_TRUE(halfWritten.wait());
  std::string inFlight;
  // The temporary's name ends in characters chosen at run time, so it has to be looked up by its
  // prefix.
  const auto names = listDirectory(dir).value();
  for (const auto& e : names)
    if (e.name.rfind(".held.json.tmp.", 0) == 0) inFlight = e.name;
  ASSERT_FALSE(inFlight.empty());
  makeStale(dir / inFlight);  // a long save: old, but its writer still holds it

  struct Case {
    const char* name;
    bool stale;
    bool removed;
  };
  const Case cases[] = {
      {".killed.json.tmp.AAAAAA", true, true},    // a dead writer's leftover
      {".young.json.tmp.BBBBBB", false, false},   // may be a writer that has not locked it yet
  };
  for (const Case& c : cases) {
    // Written through a plain stream, so no process holds these files and age alone decides
    // between them.
    std::ofstream(dir / c.name) << "partial";
    if (c.stale) makeStale(dir / c.name);
  }
  put(dir / "other.json", "mine");  // this process's first save here sweeps
  for (const Case& c : cases) EXPECT_EQ(present(dir / c.name), !c.removed) << c.name;
  // This file is as old as the removed one; only its writer's hold on it makes the difference.
  EXPECT_TRUE(present(dir / inFlight));

  goOn.send();
  // Waiting for the child's exit also ensures that its save is finished before the file is read.
  EXPECT_EQ(exitCodeOf(child), 0) << "the other process's save failed";
  EXPECT_EQ(get(dir / "held.json"), "the new value");
  EXPECT_EQ(get(dir / "other.json"), "mine");
}

TEST_F(ConcurrentWritersTest, ProcessesSavingIntoOneFolderAtOnceAllSucceed) {
  const fs::path dir = root / "busy";
  ASSERT_TRUE(createDirectories(dir));
  constexpr int kProcesses = 4, kSaves = 40;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t c = ::fork();
    ASSERT_GE(c, 0);
    if (c == 0) {
      int failed = 0;
      for (int i = 0; i < kSaves; ++i) {
        // All the processes compete for this one name, while the next file has a single writer.
        failed += !writeFileAtomically(dir / "shared.json", "p" + std::to_string(p) + "-" + std::to_string(i));
        failed += !writeFileAtomically(dir / ("own" + std::to_string(p) + ".json"), std::to_string(i));
      }
      ::_exit(failed > 0 ? 1 : 0);
    }
    children.push_back(c);
  }
  for (pid_t c : children) EXPECT_EQ(exitCodeOf(c), 0);
  // Each process's last save wrote 39. The content of shared.json is not compared, since any of
  // the processes may have been the last to replace it.
  for (int p = 0; p < kProcesses; ++p) EXPECT_EQ(get(dir / ("own" + std::to_string(p) + ".json")), std::to_string(kSaves - 1));
  const auto left = listDirectory(dir).value();
  for (const auto& e : left) EXPECT_EQ(e.name.find(".tmp."), std::string::npos) << e.name;
}

TEST_F(ConcurrentWritersTest, ClearingTheDataFolderKeepsItsLocks) {
  const fs::path data = applicationStorageDirectory();
  InstanceLock mine = lockDataFolder(data);
  ASSERT_TRUE(mine);
  put(data / "record", "x");
  // The predicate picks the entries to keep; everything else in the folder goes.
  ASSERT_TRUE(deleteContents(data, isDataFolderLockName));
  EXPECT_TRUE(present(data / kInstanceLockName));
  EXPECT_FALSE(present(data / "record"));
  // This process already holds the lock through mine, and a second request is refused all the
  // same.
  EXPECT_FALSE(lockDataFolder(data)) << "the lock file was replaced by a new one nobody holds";
}
