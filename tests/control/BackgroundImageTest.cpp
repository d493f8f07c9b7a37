// Cross-fading background: one change at a time, the back picture reused, failures that end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/BackgroundImage.h"
#include "control/FakeAssets.h"
#include "platform/core/Trace.h"
#include "platform/storage/Files.h"
#include "support/engine/HeadlessEngine.h"

using namespace lexoria;
using namespace platform;

namespace {

// Counts the loads and passes them on unchanged, so a test can tell a reused picture from one
// loaded again.
class CountingBackground : public BackgroundImage {
public:
  int loads = 0;

protected:
  void load(const Value& source, TextureCallback callback) override {
    ++loads;
    BackgroundImage::load(source, std::move(callback));
  }
};

class BackgroundImageTest : public ::testing::Test {
protected:
  void SetUp() override {
    bg = make<CountingBackground>();
    h.stage().addChild(bg);
  }
  // Builds a source from a packaged texture file. Each call wraps a new object, so a test that
  // returns to the same source keeps the Value.
  Value embedded() {
    auto bytes = readFileBytes(std::string(LEXORIA_SOURCE_DIR) +
                               "/resources/Lexoria-QV-resources/contents_root/images/common0.atf");
    return Value::reference(std::make_shared<BackgroundImage::EmbeddedPicture>(bytes.value_or("")));
  }
  // Gives waiting changes, loads and fades enough frames to finish, including three changes of 0.2
  // s in a row.
  void settle() { h.stepFrames(60); }

  testsupport::HeadlessEngine h{320, 180};
  testsupport::ScopedFakeAssets assets;
  std::shared_ptr<CountingBackground> bg;
  std::vector<std::string> log;
};

TEST_F(BackgroundImageTest, ANewBackgroundShowsPictureZeroAndSquareTopOfItsTexture) {
  EXPECT_EQ(bg->current(), 0);
  EXPECT_TRUE(bg->images()[0]->visible());
  EXPECT_FALSE(bg->images()[1]->visible());
  EXPECT_DOUBLE_EQ(bg->images()[0]->width(), 2208);
  // 0.5625 is 9/16: corner 3 ends there, so the lower 7/16 of the texture is not shown.
  EXPECT_NEAR(bg->images()[0]->getTexCoords(3).y, 0.5625, 1e-9);
}

TEST_F(BackgroundImageTest, AlternatingSourcesLoadEachOnceAndTheSameSourceChangesNothing) {
  auto a = assets->add("bg_a", 64, 64, 0xFFFF0000);
  auto b = assets->add("bg_b", 64, 64, 0xFF0000FF);
  bg->changeTo("images/bg/bg_a.png", 0.2, [&] { log.push_back("A"); });
  // Asked for while the first change is still running, so it waits its turn; so does the third.
  bg->changeTo("images/bg/bg_b.png", 0.2, [&] { log.push_back("B"); });
  bg->changeTo("images/bg/bg_a.png", 0.2, [&] { log.push_back("A again"); });
  settle();
  EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "A again"}));
  // The third change finds bg_a still in the back picture and only fades it in again.
  EXPECT_EQ(bg->loads, 2);
  EXPECT_EQ(bg->images()[static_cast<std::size_t>(bg->current())]->texture(), a);
  // The two pictures have the indexes 0 and 1, so 1 - current is the back one.
  EXPECT_FALSE(bg->images()[static_cast<std::size_t>(1 - bg->current())]->visible());

  bg->changeTo("images/bg/bg_a.png", 0.2, [&] { log.push_back("same"); });
  EXPECT_EQ(log.back(), "same");  // at once
  EXPECT_FALSE(bg->isChanging());
  EXPECT_EQ(bg->loads, 2);
  (void)b;
}

TEST_F(BackgroundImageTest, AChangeWithoutAPictureKeepsThePicturesAndEnds) {
  auto first = embedded();
  bg->changeTo(first, 0.2, [&] { log.push_back("first"); });
  settle();
  auto shown = bg->images()[static_cast<std::size_t>(bg->current())]->texture();
  int current = bg->current();
  // Starts after the first change, so a warning found below comes from the missing picture.
  ScopedTraceCapture traces;
  bg->changeTo(Value{{"url", "file:///no/such/picture.png"}}, 0.2, [&] { log.push_back("missing"); });
  settle();
  // The callback runs although the load failed; a caller waiting for it is not left hanging.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "missing"}));
  EXPECT_FALSE(bg->isChanging());
  EXPECT_EQ(bg->current(), current);
  EXPECT_EQ(bg->images()[static_cast<std::size_t>(current)]->texture(), shown);
  EXPECT_TRUE(traces.contains("WARNING"));
  // Ends at once, without settle: after the failure the background still counts "first" as the
  // source on show.
  bg->changeTo(first, 0.2, [&] { log.push_back("again"); });
  EXPECT_EQ(log.back(), "again");
}

TEST_F(BackgroundImageTest, AnUnknownSourceFailsWithoutHoldingTheLock) {
  EXPECT_THROW(bg->changeTo(Value(42)), std::exception);
  // If the failed call left the background marked as changing, the next change would wait for an
  // end that never comes.
  EXPECT_FALSE(bg->isChanging());
  assets->add("bg_a", 64, 64, 0xFFFF0000);
  bg->changeTo("bg_a.png", 0.2, [&] { log.push_back("A"); });
  settle();
  EXPECT_EQ(log, std::vector<std::string>{"A"});
}

TEST_F(BackgroundImageTest, DisposeReleasesOnlyTheTexturesItMade) {
  auto group = assets->add("bg_a", 64, 64, 0xFFFF0000);
  bg->changeTo(embedded());
  settle();
  bg->changeTo("bg_a.png");
  settle();
  // After the second change the embedded picture is the back one. The weak pointer watches its
  // texture without keeping it alive.
  std::weak_ptr<Texture> made = bg->images()[static_cast<std::size_t>(1 - bg->current())]->texture();
  ASSERT_FALSE(made.expired());
  bg->removeFromParent(true);
  EXPECT_TRUE(made.expired());
  // This texture belongs to the asset group, which may still hand it to others, so disposing the
  // background must leave it usable.
  EXPECT_FALSE(group->isDisposed());
  EXPECT_TRUE(bg->images()[0]->isDisposed());
}

}  // namespace
