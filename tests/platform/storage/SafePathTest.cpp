/*
 * Checks the path rules at three levels: the text of a relative path, the path part of an address,
 * and the real target once symlinks are followed. The first two tests run tables of inputs against
 * the exact error expected. The third builds a small tree of links below the fixture's root and
 * resolves names through it.
 */
#include "StorageFixture.h"
#include "platform/storage/SafePath.h"

using namespace platform;
namespace fs = std::filesystem;

using SafePathTest = StorageTest;

TEST_F(SafePathTest, RefusesEveryEscapeAndAcceptsContentPaths) {
  struct Case {
    // A std::string, so that the entry with a NUL in the middle keeps all 3 of its bytes instead
    // of ending at "a".
    std::string text;
    // The kind decides about a trailing slash: "stub/" passes as a Folder, but as a File its last
    // segment is empty. A second slash is refused even for a Folder.
    PathKind kind;
    PathError expected;
  } cases[] = {
      {"contents_WA/202401/lesson_01/data.json", PathKind::File, PathError::None},
      {"images/common0.atf", PathKind::File, PathError::None},
      {"stub/", PathKind::Folder, PathError::None},
      {"a/./b", PathKind::File, PathError::None},
      {"..", PathKind::File, PathError::ParentSegment},
      {"a/../../etc/passwd", PathKind::File, PathError::ParentSegment},
      {"a/..", PathKind::Folder, PathError::ParentSegment},
      {"/etc/passwd", PathKind::File, PathError::Absolute},
      {"a\\b", PathKind::File, PathError::Backslash},
      {std::string("a\0b", 3), PathKind::File, PathError::ControlCharacter},
      {"a\nb", PathKind::File, PathError::ControlCharacter},
      {"a//b", PathKind::File, PathError::EmptySegment},
      {"stub/", PathKind::File, PathError::EmptySegment},
      {"stub//", PathKind::Folder, PathError::EmptySegment},
      {"", PathKind::File, PathError::Empty},
  };
  for (const Case& c : cases) {
    SafePath r = resolveInside(root, c.text, c.kind);
    EXPECT_EQ(r.error, c.expected) << c.text << ": " << pathErrorText(r.error);
    if (c.expected == PathError::None) {
      EXPECT_TRUE(isInside(root, r.path)) << r.path;
    } else {
      // A refusal hands back no path, so a caller that overlooks the error has no refused location
      // to open.
      EXPECT_TRUE(r.path.empty());
    }
  }
  EXPECT_EQ(resolveInside(root, "images/common0.atf").path, root / "images" / "common0.atf");
}

// Percent escapes count as the characters they stand for: %2e%2e is refused as ".." and %5c as a
// backslash. Scheme and host are not part of the path, so a bare host gives Empty. A leading slash
// is accepted here, while resolveInside refuses it as Absolute.
TEST(SafePath, ChecksThePathOfAnAddress) {
  const std::pair<std::string, PathError> cases[] = {
      {"https://cdn.example.jp/contents/a.png?v=1#top", PathError::None},
      {"file:///srv/pkg/anim.lxanim", PathError::None},
      {"/srv/pkg/anim.lxanim", PathError::None},
      {"movies/intro.flv?x=/../", PathError::None},  // the query is not part of the path
      {"https://cdn.example.jp/a/../b.png", PathError::ParentSegment},
      {"https://cdn.example.jp/a/%2e%2e/b.png", PathError::ParentSegment},
      {"https://cdn.example.jp/a%5cb.png", PathError::Backslash},
      {"file:///srv//pkg", PathError::EmptySegment},
      {"https://cdn.example.jp", PathError::Empty},
      {"a/../b", PathError::ParentSegment},
  };
  for (const auto& [address, expected] : cases) EXPECT_EQ(checkAddressPath(address), expected) << address;
}

TEST_F(SafePathTest, SymlinkLeavingTheRootIsRefused) {
  fs::path inside = root / "content";
  fs::path outside = root / "elsewhere";
  ASSERT_TRUE(createDirectories(inside / "real"));
  ASSERT_TRUE(createDirectories(outside));
  put(outside / "secret", "s");
  fs::create_directory_symlink(outside, inside / "link");
  fs::create_directory_symlink(inside / "real", inside / "inner");
  fs::create_symlink(outside / "planted", inside / "dangling");  // a write here would land outside
  // A relative target is followed from the folder that holds the link, so this one leads out of
  // content to its sibling.
  fs::create_directory_symlink("../elsewhere", inside / "relative");

  EXPECT_EQ(resolveInside(inside, "link/secret").error, PathError::Escapes);
  // The last name does not exist, so the refusal has to come from the link earlier in the path.
  EXPECT_EQ(resolveInside(inside, "link/not-yet-there").error, PathError::Escapes);
  EXPECT_EQ(resolveInside(inside, "link").error, PathError::Escapes);
  EXPECT_EQ(resolveInside(inside, "dangling").error, PathError::Escapes);
  EXPECT_EQ(resolveInside(inside, "relative/secret").error, PathError::Escapes);
  EXPECT_TRUE(resolveInside(inside, "inner/file").ok());   // a link that stays inside is fine
  // None of these folders exist yet: a path still to be created is accepted as long as it stays
  // inside.
  EXPECT_TRUE(resolveInside(inside, "new/folder/file").ok());
}
