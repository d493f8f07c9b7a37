/*
 * Checks how pictures become textures, how an atlas cuts a sheet into named regions, and how
 * images, movie clips and quad batches use the result. Decoding and atlas parsing are tested on
 * values alone: a texture is made from bytes or a colour, then its size, pixels and coordinates
 * are read back. Ownership and batching depend on real drawing, so those tests put objects on a
 * headless stage, call step() and only then read pixels or draw counts. Bad input is expected to
 * surface as a DisplayError, and the table-driven cases also check its text.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <vector>

#include "platform/display/DisplayError.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/MovieClip.h"
#include "platform/display/rendering/QuadBatch.h"
#include "platform/display/textures/TextureAtlas.h"
#include "support/engine/HeadlessEngine.h"

using namespace platform;
using testsupport::HeadlessEngine;

namespace {

// A picture encoded in memory, so no fixture file is needed.
std::vector<unsigned char> encode(int w, int h, std::uint32_t argb, bool jpeg) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, argb);
  // SDL writes into this fixed 1 MiB block and cannot grow it, so a picture must encode to less
  // than that.
  std::vector<unsigned char> out(1 << 20);
  SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
  int rc = jpeg ? IMG_SaveJPG_RW(s, rw, 0, 95) : IMG_SavePNG_RW(s, rw, 0);
  // The write position after saving is the encoded length. It has to be read before the close,
  // which is why the save calls get 0 for "free the stream".
  Sint64 n = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  // A failed save gives an empty vector; the decoding test asserts on that before it uses the
  // bytes.
  out.resize(rc == 0 && n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

// The smallest GIF: one white pixel.
const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF,
                              0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C,
                              0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00,
                              0x3B};

}  // namespace

TEST(Texture, DecodesPngJpegGifAndSniffsContent) {
  auto png = encode(8, 4, 0xFF336699, false);
  auto jpg = encode(8, 4, 0xFF808080, true);
  ASSERT_FALSE(png.empty());
  ASSERT_FALSE(jpg.empty());
  // ".atf" content carries PNG or JPEG bytes; the bytes decide, not the name.
  auto t1 = Texture::fromBytes(png.data(), png.size(), "cell-rgb.atf");
  EXPECT_EQ(t1->width(), 8);
  EXPECT_EQ(t1->height(), 4);
  EXPECT_EQ(t1->sourcePixel(3, 2), 0xFF336699u);
  auto t2 = Texture::fromBytes(jpg.data(), jpg.size(), "photo.atf");
  EXPECT_EQ(t2->nativeWidth(), 8);
  // JPEG is lossy, so the grey is compared within 3 steps and only on its blue byte. The PNG above
  // must match exactly.
  EXPECT_NEAR(static_cast<int>(t2->sourcePixel(1, 1) & 0xFF), 0x80, 3);
  auto t3 = Texture::fromBytes(kGif, sizeof kGif, "dot.gif");
  EXPECT_EQ(t3->width(), 1);
  EXPECT_EQ(t3->sourcePixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  // Scale: points are pixels divided by it.
  auto t4 = Texture::fromBytes(png.data(), png.size(), "x", 2);
  // The same 8-pixel-wide PNG at scale 2 is 8 / 2 = 4 points wide.
  EXPECT_EQ(t4->width(), 4);
  auto c = Texture::fromColor(10, 6, 0x80FF0000);
  EXPECT_EQ(c->width(), 10);
  EXPECT_EQ(c->sourcePixel(9, 5), 0x80FF0000u);
}

TEST(Texture, MalformedPicturesGiveAClearError) {
  auto png = encode(8, 8, 0xFFFFFFFF, false);
  std::vector<unsigned char> truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
  // Sixteen bytes cover the 8-byte PNG signature plus the length and type of the first chunk. The
  // data looks like a PNG until the decoder reads the filler that brings it to 200 bytes.
  std::vector<unsigned char> badBody(png.begin(), png.begin() + 16);
  badBody.resize(200, 0xAB);
  std::string atfOther = "ATF\0\0\0\x02junk";
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"empty", {}},
      {"text", std::vector<unsigned char>{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"truncated png", truncated},
      {"png header, garbage body", badBody},
      {"other compressed texture", std::vector<unsigned char>(atfOther.begin(), atfOther.end())},
      {"jpeg signature only", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0}},
  };
  for (const auto& c : cases) {
    try {
      Texture::fromBytes(c.bytes.data(), c.bytes.size(), c.what);
      // Reached only if decoding returned normally. An exception of another type is not caught
      // here and fails the test as well.
      ADD_FAILURE() << c.what << " decoded";
    } catch (const DisplayError& e) {
      // The case label was passed as the picture's name, so finding it in the message shows that
      // the error says which picture was bad.
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(Texture::fromFile("/nonexistent/picture.png"), DisplayError);
}

// Covers a plain, a framed and a rotated region of one 256 x 128 sheet, because each derives its
// reported size differently.
TEST(TextureAtlas, SubTexturesHaveTheirSizeAndFrame) {
  auto sheet = Texture::fromColor(256, 128, 0xFFFFFFFF);
  TextureAtlas atlas(sheet, R"(<?xml version="1.0" encoding="UTF-8"?>
    <TextureAtlas imagePath="sheet.png">
      <SubTexture name="btn_ok" x="0" y="0" width="100" height="40"/>
      <SubTexture name="btn_ng" x="100" y="0" width="90" height="40" frameX="-5" frameY="-2" frameWidth="100" frameHeight="44"/>
      <SubTexture name="icon_01" x="0" y="40" width="30" height="20" rotated="true"/>
      <SubTexture name="icon_02" x="30" y="40" width="30" height="30"/>
    </TextureAtlas>)");
  EXPECT_EQ(atlas.size(), 4u);
  auto ok = atlas.getTexture("btn_ok");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->width(), 100);
  EXPECT_EQ(ok->height(), 40);
  EXPECT_FALSE(ok->frame());
  auto ng = atlas.getTexture("btn_ng");
  // A framed texture reports its frame, 100 x 44, while region() keeps the 90 x 40 pixels that
  // really lie in the sheet.
  EXPECT_EQ(ng->width(), 100);
  EXPECT_EQ(ng->height(), 44);
  EXPECT_EQ(*ng->frame(), (Rectangle{-5, -2, 100, 44}));
  EXPECT_EQ(ng->region(), (Rectangle{100, 0, 90, 40}));
  auto rot = atlas.getTexture("icon_01");
  EXPECT_EQ(rot->width(), 20);  // shown turned back upright
  EXPECT_EQ(rot->height(), 30);
  // Texture coordinates land inside the region of the sheet.
  Point uv = ng->toRootUV(0, 0);
  // Coordinates are fractions of the whole sheet: the region starts at x = 100, so u is 100 / 256
  // = 0.390625.
  EXPECT_NEAR(uv.x, 100.0 / 256, 1e-9);
  Point uv2 = ng->toRootUV(1, 1);
  // The far corner is that of the region and not of the frame: x = 100 + 90 = 190 and y = 0 + 40 =
  // 40.
  EXPECT_NEAR(uv2.x, 190.0 / 256, 1e-9);
  EXPECT_NEAR(uv2.y, 40.0 / 128, 1e-9);
  EXPECT_EQ(atlas.getNames("icon_"), (std::vector<std::string>{"icon_01", "icon_02"}));
  // Lookup is by prefix, so "btn" finds both btn_ok and btn_ng.
  EXPECT_EQ(atlas.getTextures("btn").size(), 2u);
  EXPECT_EQ(atlas.getTexture("missing"), nullptr);
  // An image of a framed texture has the frame's size.
  Image img(ng);
  EXPECT_EQ(img.width(), 100);
  EXPECT_EQ(img.height(), 44);
}

// Each document breaks one rule, and the message must contain a word that points to it. The
// "outside" case starts at x = 40 with width 40 and so ends at 80, past the 64-pixel sheet. The
// frameX case matters because C number parsing accepts "nan" as a number.
TEST(TextureAtlas, MalformedAtlasesGiveAClearError) {
  auto sheet = Texture::fromColor(64, 64, 0xFFFFFFFF);
  struct Case {
    const char* xml;
    const char* mentions;
  } cases[] = {
      {"<TextureAtlas><SubTexture name=\"a\" x=\"0\"", "malformed"},
      {"<Atlas/>", "TextureAtlas"},
      {"<TextureAtlas><SubTexture x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></TextureAtlas>", "no name"},
      {"<TextureAtlas><SubTexture name=\"a\" x=\"0\" y=\"0\" height=\"1\"/></TextureAtlas>", "width"},
      {"<TextureAtlas><SubTexture name=\"a\" x=\"zero\" y=\"0\" width=\"1\" height=\"1\"/></TextureAtlas>", "bad x"},
      {"<TextureAtlas><SubTexture name=\"a\" x=\"0\" y=\"0\" width=\"-4\" height=\"1\"/></TextureAtlas>", "negative"},
      {"<TextureAtlas><SubTexture name=\"a\" x=\"40\" y=\"0\" width=\"40\" height=\"1\"/></TextureAtlas>", "outside"},
      {"<TextureAtlas><SubTexture name=\"a\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" frameX=\"nan\"/></TextureAtlas>",
       "frameX"},
  };
  for (const auto& c : cases) {
    try {
      TextureAtlas atlas(sheet, c.xml);
      ADD_FAILURE() << c.xml << " accepted";
    } catch (const DisplayError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

TEST(Texture, ShownTextureSurvivesTheReleaseOfItsOtherOwner) {
  HeadlessEngine h(1104, 621);
  // The count covers the whole process, so later checks are relative to this value and not to
  // zero.
  std::size_t before = Texture::liveRootCount();
  auto atlas = std::make_unique<TextureAtlas>(Texture::fromColor(64, 64, 0xFF00C0FF),
                                              "<TextureAtlas><SubTexture name=\"a\" x=\"0\" y=\"0\" width=\"32\" "
                                              "height=\"32\"/></TextureAtlas>");
  auto img = make<Image>(atlas->getTexture("a"));
  img->setPosition(100, 100);
  h.stage().addChild(img);
  auto plain = Texture::fromColor(20, 20, 0xFFFF8000);
  auto img2 = make<Image>(plain);
  img2->setPosition(300, 100);
  h.stage().addChild(img2);
  // Draws once while the owners still hold the textures, so the second step shows whether a
  // texture already in use survives their release.
  h.step();
  // The owners let go: the atlas is disposed, the loader's reference released.
  atlas->dispose();
  atlas.reset();
  plain->dispose();
  plain.reset();
  h.step();
  // The mask drops alpha. (110, 110) lies in the 32 x 32 image placed at (100, 100), and (310,
  // 110) in the 20 x 20 one at (300, 100).
  EXPECT_EQ(h.pixelAt(110, 110) & 0xFFFFFF, 0x00C0FFu);
  EXPECT_EQ(h.pixelAt(310, 110) & 0xFFFFFF, 0xFF8000u);
  // Two roots remain: the atlas sheet, kept alive through its sub-texture, and the plain texture.
  EXPECT_EQ(Texture::liveRootCount(), before + 2);
  // Once the images go, so do the pictures.
  img->removeFromParent(true);
  img2->removeFromParent(true);
  // These locals are references too; the count can only fall back once they are dropped after the
  // removal from the stage.
  img.reset();
  img2.reset();
  EXPECT_EQ(Texture::liveRootCount(), before);
  // A texture nobody else holds is freed by its owner's dispose at once.
  auto lone = Texture::fromColor(4, 4, 0xFFFFFFFF);
  lone->dispose();
  EXPECT_TRUE(lone->isDisposed());
  EXPECT_EQ(Texture::liveRootCount(), before);
}

// Four frames at 10 per second make a loop of 0.4 seconds, and each check below follows from where
// the playhead falls in it.
TEST(MovieClip, FramesAdvanceAndCompleteFires) {
  std::vector<TexturePtr> frames;
  // The widths differ, 10 to 13, so the frames are distinct textures of distinct size.
  for (int i = 0; i < 4; ++i) frames.push_back(Texture::fromColor(10 + i, 10, 0xFFFFFFFF));
  auto clip = make<MovieClip>(frames, 10);
  Juggler j;
  j.add(clip);
  int completes = 0;
  clip->addEventListener("complete", [&](Event&) { ++completes; });
  // 0.15 s falls in the second frame, which spans 0.1 to 0.2.
  j.advanceTime(0.15);
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_EQ(clip->texture(), frames[1]);
  j.advanceTime(0.3);  // 0.45: wrapped to frame 0 of the second loop
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(clip->currentFrame(), 0);
  clip->setLoop(false);
  // From 0.05 s into the loop one more second runs past the end. Without looping, the clip
  // completes once and holds its last frame.
  j.advanceTime(1);
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(clip->currentFrame(), 3);
  EXPECT_TRUE(clip->isComplete());
  // A clip that has already completed must not fire the event again.
  j.advanceTime(1);
  EXPECT_EQ(completes, 2);
  clip->stop();
  EXPECT_EQ(clip->currentFrame(), 0);
  EXPECT_THROW(MovieClip({}, 10), DisplayError);
}

// One image is moved, recoloured and added five times. The batch must therefore take over position
// and colour at the moment of addQuad(); if it read the image later, all quads would look like the
// last one.
TEST(QuadBatch, KeepsQuadsAsTheyWereAdded) {
  HeadlessEngine h(1104, 621);
  auto tex = Texture::fromColor(10, 10, 0xFFFFFFFF);
  auto batch = make<QuadBatch>();
  Image img(tex);
  for (int i = 0; i < 5; ++i) {
    img.setPosition(100.0 * i, 0);
    img.setColor(i % 2 ? 0xFF0000 : 0x0000FF);
    batch->addQuad(img);
  }
  batch->setPosition(100, 100);
  h.stage().addChild(batch);
  h.step();
  EXPECT_EQ(batch->numQuads(), 5);
  // Five quads with one texture must go out in a single draw call.
  EXPECT_EQ(h.engine().lastDrawCalls(), 1);
  EXPECT_EQ(h.pixelAt(105, 105) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(h.pixelAt(205, 105) & 0xFFFFFF, 0xFF0000u);
  // The last quad starts at 400 and is 10 wide, so the width is 410; the batch's own position
  // shifts the origin to (100, 100).
  EXPECT_EQ(batch->getBounds(&h.stage()), (Rectangle{100, 100, 410, 10}));
}
