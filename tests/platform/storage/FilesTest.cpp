/*
 * Tests the file helpers on real folders under the fixture's root: deleting, moving, file
 * addresses, text encodings, streams and atomic saves. The save tests pass a writer function that
 * is called in the middle of a save, where it can exit, hang or look around while the temporary
 * file exists. A process's first save into a folder sweeps out old temporaries, so leftovers are
 * planted with plain streams or by child processes before that save happens.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <vector>

#include "StorageFixture.h"

using namespace platform;
namespace fs = std::filesystem;

using FilesTest = StorageTest;

TEST_F(FilesTest, RecursiveDeleteNeverFollowsLinksToOutside) {
  fs::path outside = root / "outside";
  put(outside / "keep.txt", "keep");
  fs::path tree = root / "tree";
  put(tree / "a" / "b" / "file", "x");
  // The links sit at different depths and point to both a folder and a file, so following any of
  // them would damage the kept file.
  fs::create_directory_symlink(outside, tree / "a" / "dirlink");
  fs::create_symlink(outside / "keep.txt", tree / "filelink");
  fs::create_directory_symlink(outside, root / "toplink");

  ASSERT_TRUE(deleteRecursively(tree));
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
  EXPECT_EQ(get(outside / "keep.txt"), "keep");

  // A link given as the target is removed itself, not what it points to.
  ASSERT_TRUE(deleteRecursively(root / "toplink"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "toplink")));
  EXPECT_EQ(get(outside / "keep.txt"), "keep");

  // A target that does not exist counts as deleted.
  EXPECT_TRUE(deleteRecursively(root / "absent"));

  // Contents only: the folder stays.
  put(root / "store" / "x" / "y", "1");
  put(root / "store" / "z", "2");
  fs::create_directory_symlink(outside, root / "store" / "cachelink");
  ASSERT_TRUE(deleteContents(root / "store"));
  EXPECT_EQ(get(outside / "keep.txt"), "keep");
  ASSERT_TRUE(fs::is_directory(root / "store"));
  EXPECT_TRUE(listDirectory(root / "store")->empty());
}

TEST_F(FilesTest, MoveReplacesAndCreatesFoldersTempFilesAreUnique) {
  auto a = createTempFile(temporaryDirectory(), "dl");
  auto b = createTempFile(temporaryDirectory(), "dl");
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  struct stat st {};
  ASSERT_EQ(::stat(a->c_str(), &st), 0);
  // The mask leaves only the permission bits: the owner may read and write, others nothing.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  put(*a, "new bytes");
  fs::path target = *cacheDirectory() / "images" / "deep" / "common0.atf";
  // The folders above the target do not exist yet, so the move has to create them.
  ASSERT_TRUE(moveFile(*a, target));
  EXPECT_EQ(get(target), "new bytes");
  EXPECT_FALSE(fs::exists(*a));
  put(*b, "newer");
  ASSERT_TRUE(moveFile(*b, target));
  EXPECT_EQ(get(target), "newer");
  // A missing source must fail before the existing target is touched.
  EXPECT_FALSE(moveFile(root / "missing", target));
  EXPECT_EQ(get(target), "newer");

  auto when = modificationTimeMs(target);
  ASSERT_TRUE(when);
  EXPECT_GT(*when, 1.6e12);  // a real wall-clock date, in milliseconds
  EXPECT_FALSE(modificationTimeMs(root / "missing"));

  auto list = listDirectory(*cacheDirectory() / "images");
  ASSERT_TRUE(list);
  // Only direct entries are listed; the file inside "deep" does not appear.
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0].name, "deep");
  EXPECT_TRUE((*list)[0].isDirectory);
  EXPECT_FALSE(listDirectory(target));
}

TEST_F(FilesTest, FileAddressesRoundTrip) {
  // Has a space, non-ASCII letters and the two characters that would end the path part of an
  // address. Slashes stay as they are, while 日 becomes its three UTF-8 bytes, %E6%97%A5.
  fs::path p = "/tmp/a b/日本/x#y?.json";
  std::string url = fileUrlFromPath(p);
  EXPECT_EQ(url, "file:///tmp/a%20b/%E6%97%A5%E6%9C%AC/x%23y%3F.json");
  EXPECT_EQ(pathFromFileUrl(url), p);
  EXPECT_EQ(pathFromFileUrl("file://localhost/etc/x"), fs::path("/etc/x"));
  // The scheme may be in capitals and the hex digits in lower case.
  EXPECT_EQ(pathFromFileUrl("FILE:///a%2fb"), fs::path("/a/b"));
  // Refused are another scheme, a foreign host, a relative path, an escaped zero byte and an
  // escape that is not hex.
  for (const char* bad : {"http://x/y", "file://host/y", "file:relative", "file:///a%00b", "file:///a%zz"})
    EXPECT_FALSE(pathFromFileUrl(bad)) << bad;
}

TEST_F(FilesTest, TextEncodingsAndStreams) {
  // Has characters of one to four UTF-8 bytes; the last needs a surrogate pair in UTF-16.
  const std::string text = "aé日本😀";
  struct Case {
    TextEncoding enc;
    bool bom;
  } cases[] = {{TextEncoding::Utf8, false}, {TextEncoding::Utf8, true}, {TextEncoding::Utf16LE, true}};
  for (const Case& c : cases) {
    fs::path f = documentsDirectory() / "t.txt";
    ASSERT_TRUE(writeTextFile(f, text, c.enc, c.bom));
    // The reader is not told the encoding and must find it from the mark, or take UTF-8 without
    // one. Each round also replaces the previous round's file.
    EXPECT_EQ(readTextFile(f), text);
  }
  // Eight bytes: two for the mark, two for the letter and four for the pair D83D DE00. The length
  // is given because the text contains zero bytes, and the literal is split so that the "a" is not
  // read as another hex digit.
  EXPECT_EQ(encodeText("a😀", TextEncoding::Utf16LE, true), std::string("\xFF\xFE" "a\0\x3D\xD8\x00\xDE", 8));
  EXPECT_EQ(decodeText(std::string("\xFE\xFF\x65\xE5", 4)), "日");  // big-endian mark
  // A single byte left over at the end becomes the replacement character U+FFFD.
  EXPECT_EQ(decodeText(std::string("\xFF\xFE" "a", 3)), "\xEF\xBF\xBD");  // odd byte

  fs::path log = documentsDirectory() / "log.txt";
  ASSERT_TRUE(appendToFile(log, "one\n"));
  ASSERT_TRUE(appendToFile(log, "two\n"));
  FileReadStream in(log);
  ASSERT_TRUE(in.isOpen());
  EXPECT_EQ(in.size(), 8u);
  EXPECT_EQ(in.read(5), "one\nt");
  EXPECT_EQ(in.bytesAvailable(), 3u);
  // Asking for more than is left returns the remaining three bytes; after that a read gives an
  // empty string.
  EXPECT_EQ(in.read(10), "wo\n");
  EXPECT_EQ(in.read(1), "");
  EXPECT_FALSE(FileReadStream(root / "missing").isOpen());
}

namespace {
std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  // Kept in a variable so that the list outlives the loop over it. The tests compare whole lists,
  // so they rely on listDirectory returning names in sorted order.
  const auto entries = listDirectory(dir);
  for (const auto& e : entries.value()) names.push_back(e.name);
  return names;
}
}  // namespace

TEST_F(FilesTest, TheFirstWriteIntoAFolderRemovesLeftoverTemporaryFiles) {
  fs::path dir = root / "saved";
  ASSERT_TRUE(createDirectories(dir));
  // Our own naming goes, whichever saved file it was for; anything else stays.
  for (const char* n : {".a.json.tmp.Ab12Cd", ".a.json.tmp.zz99ZZ", ".b.tmp.123456", "a.json.tmp.123456",
                        ".a.json.tmp.12345", ".a.json.tmp.12-456", "notes.txt"}) {
    std::ofstream(dir / n) << "partial";
    // All of them are made old, so that only the name decides which ones go.
    makeStale(dir / n);
  }
  fs::create_directory(dir / ".d.tmp.dir123");
  put(dir / "a.json", "new");
  // Three files are gone. The rest fail the pattern through a suffix of five characters, a hyphen
  // in it or no leading dot, and the one that fits is a folder.
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{".a.json.tmp.12-456", ".a.json.tmp.12345", ".d.tmp.dir123",
                                                    "a.json", "a.json.tmp.123456", "notes.txt"}));
  EXPECT_EQ(get(dir / "a.json"), "new");
}

TEST_F(FilesTest, AWriterKilledMidWriteLeavesTheOldFileAndTheNextRunCleansUp) {
  fs::path dir = root / "killed";
  ASSERT_TRUE(createDirectories(dir));
  std::ofstream(dir / "state.json") << "old";
  const AtomicWriteOptions dies{.writer = [](int fd, std::string_view bytes) {
    (void)!::write(fd, bytes.data(), bytes.size() / 2);
    ::_exit(7);
    return true;
  }};
  // The statement runs in a child process, so the exit ends only that child and this process has
  // still made no save in the folder.
  EXPECT_EXIT(writeFileAtomically(dir / "state.json", "new value", dies), ::testing::ExitedWithCode(7), "");
  EXPECT_EQ(get(dir / "state.json"), "old");
  ASSERT_EQ(namesIn(dir).size(), 2u) << "the killed writer's temporary file";
  // Without this the sweep would spare the file as too young.
  for (const auto& n : namesIn(dir))
    if (n != "state.json") makeStale(dir / n);
  put(dir / "state.json", "new value");
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"state.json"}));
  EXPECT_EQ(get(dir / "state.json"), "new value");
}

// A writer killed mid-write again and again, faster than the temporaries' age rule: the next
// start, holding the data folder's instance lock, removes every one of them, also in a member's
// folder, and spares a live writer's.
TEST_F(FilesTest, TwoHundredKilledWritersLeaveNothingAfterTheNextStart) {
  const fs::path data = applicationStorageDirectory();
  const fs::path member = data / "m1";
  ASSERT_TRUE(createDirectories(member));
  for (int i = 0; i < 200; ++i) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      // Writes half, reports through the pipe and then never returns, so the kill is certain to
      // hit while the temporary file exists.
      const AtomicWriteOptions hangs{.writer = [&](int fd, std::string_view bytes) {
        (void)!::write(fd, bytes.data(), bytes.size() / 2);
        (void)!::write(ready[1], "w", 1);
        for (;;) ::pause();
        return true;
      }};
      // Odd rounds use the member's folder and even ones the data folder, which leaves 100
      // temporaries in each.
      writeFileAtomically((i % 2 ? member : data) / "state.json", "new value", hangs);
      ::_exit(0);
    }
    ::close(ready[1]);
    char c = 0;
    // The parent's copy of the write end is closed by now, so if the child died early this would
    // return 0 instead of blocking.
    EXPECT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  auto temporaries = [&] {
    std::size_t n = 0;
    for (const fs::path& dir : {data, member})
      for (const auto& name : namesIn(dir)) n += name.find(".tmp.") != std::string::npos;
    return n;
  };
  // All are still young, so a sweep that went by age would leave them in place.
  EXPECT_EQ(temporaries(), 200u);

  // A live writer of this process holds its temporary while the start sweeps.
  const AtomicWriteOptions sweepsMidWrite{.writer = [&](int fd, std::string_view bytes) {
    // Taking the lock is what sweeps, in both folders at once. It happens inside the save, while
    // that save's own temporary is held.
    InstanceLock instance = lockDataFolder(data);
    EXPECT_TRUE(instance);
    EXPECT_EQ(temporaries(), 1u) << "only the live writer's";
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }};
  ASSERT_TRUE(writeFileAtomically(member / "other.json", "x", sweepsMidWrite));
  // The last temporary has become other.json, so not even the live writer leaves one behind.
  EXPECT_EQ(temporaries(), 0u);
}
