/*
 * Exercises ResourcesSplitAssetManager from name extraction through queued loading to lookup,
 * purging and recovery after a lost render device. Some tests hold raw loads back and complete
 * them by hand, which fixes the order of events; others fetch files from the fixture's server and
 * pump the engine until the progress callback reaches a wanted value. Progress climbs to 0.9 while
 * files are processed, and the last tenth is reported by later engine steps. Event listeners are
 * attached before the steps that can fire them.
 */
#include <SDL.h>

#include <algorithm>

#include "SplitFixture.h"
#include "content/LocalFile.h"
#include "platform/display/objects/Image.h"

using lexoria::ResourcesSplitAssetManager;
using platform::Value;
using splittest::SplitTest;

namespace {

// A loader whose raw loads the test completes by hand.
class HandLoader : public ResourcesSplitAssetManager {
public:
  // One requested load that has not been answered yet. Its position in pending is the order in
  // which the manager started it.
  struct Pending {
    std::string address;
    std::function<void(RawResult)> complete;
  };
  std::vector<Pending> pending;
  // Copies the callback out before calling it, because completing one load can start the next,
  // which appends to pending and may move its elements. Entries are not erased, so an index keeps
  // meaning the same load for the whole test.
  void finish(std::size_t i, RawResult r = {}) {
    auto p = pending[i].complete;
    p(std::move(r));
  }
  static RawResult bytes(const std::string& text) {
    RawResult r;
    r.kind = RawResult::Kind::Bytes;
    r.bytes = std::make_shared<platform::ByteArray>(platform::ByteArray::fromString(text));
    return r;
  }

protected:
  // Keeps done without calling it, so the manager counts the load as running until finish is
  // called. The progress callback is dropped, so reported progress comes from completed files
  // alone.
  void loadRawAsset(const Value& asset, std::function<void(double)>, std::function<void(RawResult)> done) override {
    pending.push_back({asset.asString(), std::move(done)});
  }
};

}  // namespace

TEST(ResourcesSplitNaming, NamesAndExtensionsFollowTheLastSegment) {
  struct Case {
    const char* path;
    const char* name;
    const char* extension;
  };
  // The name is the last path segment without its query and without what follows the last dot:
  // b.c.png?v=2 gives b.c and png. Escapes are decoded, a backslash separates segments too, and a
  // segment without a dot has an empty extension.
  const Case cases[] = {
      {"images/qv_pela/QV_APP_N236/QV_APP_N236.atf", "QV_APP_N236", "atf"},
      {"http://127.0.0.1/x/b.c.png?v=2", "b.c", "png"},
      {"docs/readme", "readme", ""},
      {"pics/my%20file.png", "my file", "png"},
      {"C:\\pics\\win.jpg", "win", "jpg"},
  };
  ResourcesSplitAssetManager loader;
  for (const auto& c : cases) {
    EXPECT_EQ(loader.getName(Value(c.path)), c.name) << c.path;
    EXPECT_EQ(ResourcesSplitAssetManager::getExtensionFromUrl(c.path), c.extension) << c.path;
  }
  // A trailing slash leaves an empty last segment, so getName throws rather than returning an
  // empty name. FAIL is reached only if it returns.
  try {
    loader.getName(Value("images/folder/"));
    FAIL() << "a folder address has no name";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Could not extract name from String 'images/folder/'");
  }
}

TEST(ResourcesSplitNaming, FirstSignificantCharacterSkipsMarksAndBlanks) {
  auto bytes = [](std::string s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  // The UTF-8 byte order mark, line breaks and spaces are all passed over before the brace is
  // compared.
  EXPECT_TRUE(ResourcesSplitAssetManager::byteArrayStartsWith(bytes("\xEF\xBB\xBF\r\n\n  {\"a\":1}"), '{'));
  // The explicit length of 8 is needed because the text holds zero bytes; built from the bare
  // literal, the string would end after the first two bytes.
  EXPECT_TRUE(ResourcesSplitAssetManager::byteArrayStartsWith(bytes(std::string("\xFF\xFE\0\0<x/>", 8)), '<'));
  EXPECT_FALSE(ResourcesSplitAssetManager::byteArrayStartsWith(bytes("\t{}"), '{'));  // a tab counts
  // Nothing is left after skipping, so the answer is false and not a match.
  EXPECT_FALSE(ResourcesSplitAssetManager::byteArrayStartsWith(bytes(" \n"), '{'));
}

TEST_F(SplitTest, EmptyQueueReportsOneWithinTheCall) {
  ResourcesSplitAssetManager loader;
  std::vector<double> reports;
  int events = 0;
  loader.addEventListener("cancel", [&](platform::Event&) { ++events; });
  loader.loadQueue([&](double f) { reports.push_back(f); });
  // With nothing to load, 1 is reported before loadQueue returns; no engine step is needed.
  EXPECT_EQ(reports, std::vector<double>{1});
  EXPECT_FALSE(loader.isLoading());
  // The braces make an empty std::function, which is refused even when the queue is empty.
  EXPECT_THROW(loader.loadQueue({}), std::invalid_argument);
}

TEST_F(SplitTest, RunStartsAtMostThreeAndTheNextOnlyWhenOneIsProcessed) {
  auto loader = std::make_shared<HandLoader>();
  for (int i = 0; i < 5; ++i) loader->enqueue(Value("http://127.0.0.1:1/f" + std::to_string(i) + ".bin"));
  std::vector<double> reports;
  loader->loadQueue([&](double f) { reports.push_back(f); });
  // Three loads is the ceiling. The run takes over the whole queue at its start, so the queued
  // count is already 0 although f3 and f4 have not been requested.
  EXPECT_EQ(loader->pending.size(), 3u);
  EXPECT_EQ(loader->numQueuedAssets(), 0u);
  EXPECT_TRUE(loader->isLoading());
  // Completing f1 before f0 frees one slot, which f3 takes as pending[3]. Slots are refilled in
  // queue order, whichever load ends first.
  loader->finish(1, HandLoader::bytes("raw"));
  ASSERT_EQ(loader->pending.size(), 4u);
  EXPECT_EQ(loader->pending[3].address, "http://127.0.0.1:1/f3.bin");
  // These are the three loads still running. Only f4 is left to start, so pending grows to five
  // and no further.
  for (std::size_t i : {0u, 2u, 3u}) loader->finish(i, HandLoader::bytes("raw"));
  ASSERT_EQ(loader->pending.size(), 5u);
  loader->finish(4, HandLoader::bytes("raw"));
  // All five files are processed, yet progress stops at 0.9. The first engine step leaves it there
  // and the second reports 1.
  EXPECT_DOUBLE_EQ(reports.back(), 0.9);
  engine->step(0.001);
  EXPECT_DOUBLE_EQ(reports.back(), 0.9);
  engine->step(0.001);
  EXPECT_EQ(reports.back(), 1.0);
  EXPECT_FALSE(loader->isLoading());
  // f1 was completed first but the list begins with f0, so names do not come back in order of
  // completion.
  EXPECT_EQ(loader->getByteArrayNames(), (std::vector<std::string>{"f0", "f1", "f2", "f3", "f4"}));
}

TEST_F(SplitTest, DocumentsGoToTheirStoresByFirstSignificantCharacter) {
  auto loader = std::make_shared<HandLoader>();
  // The content, not the extension, picks the store: bom.json is parsed into an object, while
  // tab.json starts with a tab, which is not skipped, and so stays raw bytes.
  const std::pair<const char*, const char*> files[] = {
      {"bom.json", "\xEF\xBB\xBF\n\n{\"a\": 1}"},
      {"tab.json", "\t{\"a\": 1}"},
      {"doc.xml", "<lesson><q/></lesson>"},
      {"broken.json", "{\"a\": "},
  };
  for (const auto& [f, _] : files) loader->enqueue(Value(std::string("http://127.0.0.1:1/") + f));
  std::vector<std::string> parseErrors;
  loader->addEventListener("parseError", [&](platform::Event& e) { parseErrors.push_back(e.data().asString()); });
  double last = 0;
  loader->loadQueue([&](double f) { last = f; });
  // The loop must go upwards: only three loads start at once, so index 3 exists only after an
  // earlier one has been finished.
  for (std::size_t i = 0; i < 4; ++i) loader->finish(i, HandLoader::bytes(files[i].second));
  pump([&] { return last == 1.0; });
  EXPECT_EQ(loader->getObject("bom")["a"].toNumber(), 1);
  EXPECT_NE(loader->getByteArray("tab"), nullptr);
  EXPECT_TRUE(loader->getObject("tab").isUndefined());
  EXPECT_EQ(std::string(loader->getXml("doc").root().name()), "lesson");
  // A document that cannot be parsed is reported by its bare name, without address or extension,
  // and leaves no object behind.
  EXPECT_EQ(parseErrors, std::vector<std::string>{"broken"});
  EXPECT_TRUE(loader->getObject("broken").isUndefined());
}

TEST_F(SplitTest, FourPicturesRiseToNineTenthsThenOneTwoStepsAfterTheLast) {
  for (int i = 0; i < 4; ++i) server->writeFile("p" + std::to_string(i) + ".png", splittest::samplePng());
  ResourcesSplitAssetManager loader;
  for (int i = 0; i < 4; ++i) loader.enqueue(Value(server->url("p" + std::to_string(i) + ".png")));
  std::vector<double> reports;
  loader.loadQueue([&](double f) { reports.push_back(f); });
  // Pumping stops at 0.9, so the two explicit steps below are counted from a known point.
  ASSERT_TRUE(pump([&] { return !reports.empty() && reports.back() >= 0.9; }));
  EXPECT_DOUBLE_EQ(reports.back(), 0.9);
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  engine->step(0.001);
  EXPECT_DOUBLE_EQ(reports.back(), 0.9);
  engine->step(0.001);
  EXPECT_EQ(reports.back(), 1.0);
  // No atlas description was queued, so there is no intermediate report between 0.9 and 1.
  EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](double f) { return f > 0.9 && f < 1; }), 0);
  // Decoded pictures: not listed, but every request makes a new texture of its own.
  EXPECT_TRUE(loader.getTextureNames().empty());
  auto a = loader.getTexture("p0"), b = loader.getTexture("p0");
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_TRUE(loader.isNewTexture(a));
  EXPECT_EQ(a->width(), 20);
}

TEST_F(SplitTest, FailedFileIsAbsentReportsIoErrorAndTheRunStillEnds) {
  server->writeFile("ok.png", splittest::samplePng());
  // This file is served normally but cannot be decoded. It ends in ioError just like the missing
  // one, and the event carries the full address.
  server->writeFile("broken.png", "not a picture at all");
  ResourcesSplitAssetManager loader;
  loader.enqueue(Value::array({Value(server->url("ok.png")), Value(server->url("missing.png")),
                               Value(server->url("broken.png"))}));
  std::vector<std::string> ioErrors;
  loader.addEventListener("ioError", [&](platform::Event& e) { ioErrors.push_back(e.data().asString()); });
  double last = 0;
  loader.loadQueue([&](double f) { last = f; });
  ASSERT_TRUE(pump([&] { return last == 1.0; }));
  // Loads overlap, so the failures may arrive in either order; sorting makes the comparison
  // independent of it.
  std::sort(ioErrors.begin(), ioErrors.end());
  EXPECT_EQ(ioErrors, (std::vector<std::string>{server->url("broken.png"), server->url("missing.png")}));
  EXPECT_NE(loader.getTexture("ok"), nullptr);
  EXPECT_EQ(loader.getTexture("missing"), nullptr);
  EXPECT_EQ(loader.getTexture("broken"), nullptr);
}

TEST_F(SplitTest, UnsafePathIsRefusedBeforeAnyRequest) {
  ResourcesSplitAssetManager loader;
  // Both addresses contain a parent-folder segment, one over HTTP and one as a file address. Each
  // raises its own securityError, and the empty hit list below shows that the check comes before
  // the request.
  loader.enqueue(Value::array({Value(server->url("a/../../etc/passwd.png")), Value("file:///tmp/x/../y.png")}));
  int refused = 0;
  loader.addEventListener("securityError", [&](platform::Event&) { ++refused; });
  double last = 0;
  loader.loadQueue([&](double f) { last = f; });
  ASSERT_TRUE(pump([&] { return last == 1.0; }));
  EXPECT_EQ(refused, 2);
  EXPECT_TRUE(server->hits().empty());
}

TEST_F(SplitTest, PurgeDuringARunNeverReportsOneAndEmptiesEveryStore) {
  server->writeFile("early.png", splittest::samplePng());
  server->writeFile("late.png", splittest::samplePng());
  ResourcesSplitAssetManager loader;
  loader.enqueue(Value(server->url("early.png")));
  double last = 0;
  loader.loadQueue([&](double f) { last = f; });
  // Stops between 0.9 and 1: the picture is already stored, but the first run has not ended, so
  // the purge has two unfinished runs to cancel.
  ASSERT_TRUE(pump([&] { return last >= 0.9; }));
  ASSERT_TRUE(loader.hasBitMap("early"));
  loader.enqueue(Value(server->url("late.png")));
  std::vector<double> second;
  loader.loadQueue([&](double f) { second.push_back(f); });
  loader.purge();
  EXPECT_FALSE(loader.isLoading());
  // The condition is never true, so pump uses up its limit and gives late completions the chance
  // to arrive and store something.
  pump([] { return false; }, 300);
  EXPECT_LT(last, 1.0);
  // The second run may have reported some progress before the purge, or none; only the final 1 is
  // ruled out.
  EXPECT_TRUE(second.empty() || second.back() < 1.0);
  EXPECT_FALSE(loader.hasBitMap("early"));
  EXPECT_FALSE(loader.hasBitMap("late"));
  EXPECT_EQ(loader.getTexture("late"), nullptr);
}

TEST_F(SplitTest, AtlasOverAPictureSheetAndTwoDescriptionsReportTheirSteps) {
  server->writeFile("sheet.png", splittest::samplePng());
  server->writeFile("sheet.xml",
                    "<TextureAtlas imagePath=\"sheet.png\"><SubTexture name=\"Apple\" x=\"0\" y=\"0\" width=\"10\" "
                    "height=\"10\"/><SubTexture name=\"banana\" x=\"10\" y=\"0\" width=\"10\" height=\"10\"/></TextureAtlas>");
  // Its picture is never loaded, so no atlas can come of it, but the description still takes one
  // step of the progress.
  server->writeFile("lost.xml", "<TextureAtlas imagePath=\"nowhere.png\"></TextureAtlas>");
  ResourcesSplitAssetManager loader;
  loader.enqueue(Value::array({Value(server->url("sheet.png")), Value(server->url("sheet.xml")), Value(server->url("lost.xml"))}));
  std::vector<double> reports;
  loader.loadQueue([&](double f) { reports.push_back(f); });
  ASSERT_TRUE(pump([&] { return !reports.empty() && reports.back() == 1.0; }));
  std::vector<double> tail;
  for (double f : reports)
    if (f > 0.9) tail.push_back(f);
  // Two descriptions and the closing report share the last tenth: about 0.933, 0.967 and then 1.
  ASSERT_EQ(tail.size(), 3u);
  EXPECT_DOUBLE_EQ(tail[0], 0.9 + 0.1 * 1 / 3);
  EXPECT_DOUBLE_EQ(tail[1], 0.9 + 0.1 * 2 / 3);
  EXPECT_NE(loader.getTextureAtlas("sheet"), nullptr);
  // Atlas regions are listed by name, while the decoded picture "sheet" is not.
  EXPECT_EQ(loader.getTextureNames(), (std::vector<std::string>{"Apple", "banana"}));
  auto a = loader.getTexture("sheet"), b = loader.getTexture("sheet");
  EXPECT_NE(a, b);
  EXPECT_EQ(loader.getTexture("banana")->width(), 10);
}

TEST_F(SplitTest, ReplacingATextureDisposesTheEarlierOneButASoundIsOnlyReplaced) {
  ResourcesSplitAssetManager loader;
  auto first = platform::Texture::fromColor(4, 4, 0xFFFF0000);
  // Kept only to compare addresses and never dereferenced, since the texture is gone after the
  // replacement. The second texture is created while the loader still holds the first, so the two
  // addresses cannot coincide.
  platform::Texture* raw = first.get();
  loader.addTexture("t", std::move(first));
  loader.addTexture("t", platform::Texture::fromColor(4, 4, 0xFF00FF00));
  EXPECT_NE(loader.getTexture("t").get(), raw);
  auto s1 = platform::Sound::fromSamples(std::vector<float>(10, 0.f));
  auto s2 = platform::Sound::fromSamples(std::vector<float>(20, 0.f));
  loader.addSound("s", s1);
  loader.addSound("s", s2);
  EXPECT_EQ(loader.getSound("s"), s2);
  EXPECT_EQ(s1->frames(), 10u);  // still usable by whoever holds it
}

TEST_F(SplitTest, LostContextRestoresCompressedTexturesAndSaysSo) {
  // The bytes are the same PNG as elsewhere, but the atf extension makes the loader keep one
  // texture and return it, instead of building a new one for each request.
  server->writeFile("panel.atf", splittest::samplePng());
  ResourcesSplitAssetManager loader;
  loader.enqueue(Value(server->url("panel.atf")));
  double last = 0;
  loader.loadQueue([&](double f) { last = f; });
  ASSERT_TRUE(pump([&] { return last == 1.0; }));
  auto texture = loader.getTexture("panel");
  ASSERT_NE(texture, nullptr);
  EXPECT_FALSE(loader.isNewTexture(texture));
  auto image = platform::make<platform::Image>(texture);
  engine->stage().addChild(image);
  engine->step(0.001);
  int restored = 0;
  loader.addEventListener("texturesRestored", [&](platform::Event&) { ++restored; });
  SDL_Event reset{};
  // SDL sends this event when the render device was reset and its textures must be created again;
  // pushing it imitates that loss.
  reset.type = SDL_RENDER_DEVICE_RESET;
  engine->pushEvent(reset);
  ASSERT_TRUE(pump([&] { return restored > 0; }));
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(loader.lostTextureCount(), 1);
  EXPECT_EQ(loader.restoredTextureCount(), 1);
  // One request came from the load and one from the restore, which fetches the file again rather
  // than keeping its bytes.
  EXPECT_EQ(server->hitCount("panel.atf"), 2u);
}

TEST_F(SplitTest, FileEntriesAndFoldersAreEnqueuedByTheirFiles) {
  auto dir = folder.path() / "local";
  std::filesystem::create_directories(dir / "sub");
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // folder is enqueued.
  std::ofstream(dir / "one.png", std::ios::binary) << splittest::samplePng();
  std::ofstream(dir / "sub" / "two.txt") << "hello";
  std::ofstream(dir / ".hidden") << "x";
  ResourcesSplitAssetManager loader;
  loader.enqueue(Value::array({Value::reference(std::make_shared<lexoria::LocalFile>(dir)),
                               Value::reference(std::make_shared<lexoria::LocalFile>(dir / "absent.png"))}));
  // The folder is walked into its subfolder and yields one.png and two.txt. The dotted file is
  // skipped and the absent file is dropped on enqueueing, which leaves 2.
  ASSERT_EQ(loader.numQueuedAssets(), 2u);
  double last = 0;
  loader.loadQueue([&](double f) { last = f; });
  ASSERT_TRUE(pump([&] { return last == 1.0; }));
  EXPECT_TRUE(loader.hasBitMap("one"));
  ASSERT_NE(loader.getByteArray("two"), nullptr);
  EXPECT_EQ(loader.getByteArray("two")->toString(), "hello");
}
