// Shared texture pages: pictures get places of their own, give them back with their last
// holder, and a page without pictures goes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/Pixels.h"
#include "platform/display/textures/TexturePages.h"

using namespace platform;

namespace {

backend::Surface filled(int w, int h, std::uint32_t argb) {
  backend::Surface s = backend::Surface::create(w, h);
  s.fill(argb);
  return s;
}

// Root pixel of the texture's region at (x, y) of its own pixels.
std::uint32_t pixelOf(const Texture& t, int x, int y) {
  Point uv = t.toRootUV(0, 0);
  int x0 = static_cast<int>(uv.x * t.nativeWidth() + 0.5), y0 = static_cast<int>(uv.y * t.nativeHeight() + 0.5);
  return t.sourcePixel(x0 + x, y0 + y);
}

TEST(TexturePages, PicturesShareAPageWithTheirOwnPixelsAndClearEdges) {
  TexturePages pages(256, 128);
  backend::Surface red = filled(30, 20, 0xFFFF0000);
  backend::Surface blue = filled(30, 20, 0x800000FF);
  TexturePtr a = pages.add(red, 1), b = pages.add(blue, 1);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(pages.pageCount(), 1u);
  EXPECT_EQ(a->serial() != 0, true);
  EXPECT_EQ(a->parent(), b->parent());
  EXPECT_DOUBLE_EQ(a->width(), 30);
  EXPECT_DOUBLE_EQ(a->height(), 20);
  EXPECT_EQ(pixelOf(*a, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(pixelOf(*a, 29, 19), 0xFFFF0000u);
  EXPECT_EQ(pixelOf(*b, 15, 10), 0x800000FFu);
  // Transparent texels around each picture: smoothing never picks up a neighbour's colour.
  EXPECT_EQ(pixelOf(*a, 30, 10) >> 24, 0u);
  EXPECT_EQ(pixelOf(*a, -1, 10) >> 24, 0u);
}

TEST(TexturePages, PlacesComeBackAndEmptyPagesGo) {
  TexturePages pages(128, 128);
  backend::Surface s = filled(60, 28, 0xFF00FF00);
  std::vector<TexturePtr> held;
  for (int i = 0; i < 8; ++i) held.push_back(pages.add(s, 1));  // 2 a shelf, 4 shelves a page
  EXPECT_EQ(pages.pageCount(), 1u);
  held.push_back(pages.add(s, 1));
  EXPECT_EQ(pages.pageCount(), 2u);
  held.pop_back();
  EXPECT_EQ(pages.pageCount(), 1u);
  // A freed shelf is used again rather than a new page.
  held[0].reset();
  held[1].reset();
  held[0] = pages.add(s, 1);
  held[1] = pages.add(s, 1);
  EXPECT_EQ(pages.pageCount(), 1u);
  EXPECT_EQ(pixelOf(*held[1], 5, 5), 0xFF00FF00u);
  held.clear();
  EXPECT_EQ(pages.pageCount(), 0u);
}

TEST(TexturePages, WhatDoesNotFitOrIsDrawnAtAnotherScale) {
  TexturePages pages(128, 128);
  backend::Surface wide = filled(200, 10, 0xFFFFFFFF);
  backend::Surface tall = filled(10, 60, 0xFFFFFFFF);
  backend::Surface small = filled(10, 10, 0xFFFFFFFF);
  EXPECT_EQ(pages.add(wide, 1), nullptr);
  EXPECT_EQ(pages.add(tall, 1), nullptr);  // a quarter of a page at most
  TexturePtr one = pages.add(small, 1), two = pages.add(small, 2);
  ASSERT_TRUE(one && two);
  EXPECT_NE(one->parent(), two->parent());
  EXPECT_DOUBLE_EQ(two->width(), 5);  // points at two pixels each
  EXPECT_DOUBLE_EQ(two->scale(), 2);
}

TEST(TexturePages, AnUpdateGivesThePageANewSerial) {
  TexturePages pages(128, 128);
  backend::Surface s = filled(10, 10, 0xFFFFFFFF);
  TexturePtr a = pages.add(s, 1);
  std::uint64_t before = a->serial();
  TexturePtr b = pages.add(s, 1);
  EXPECT_NE(a->serial(), before);  // what a cached drawing of the page showed has changed
  EXPECT_EQ(a->serial(), b->serial());
}

}  // namespace
