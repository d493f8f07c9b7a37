#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "platform/display/Engine.h"
#include "platform/display/text/TextField.h"
#include "platform/display/text/TextLayout.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/textures/Texture.h"
#include "support/NoticeText.h"

using namespace platform;

namespace {

// Counts pixels of a window region whose colour is within `tol` of rgb.
int countColour(Engine& e, const Rectangle& r, std::uint32_t rgb, int tol = 40) {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < r.bottom(); ++y)
    for (int x = static_cast<int>(r.x); x < r.right(); ++x) {
      std::uint32_t p = e.readPixel(x, y);
      int dr = static_cast<int>((p >> 16) & 0xFF) - static_cast<int>((rgb >> 16) & 0xFF);
      int dg = static_cast<int>((p >> 8) & 0xFF) - static_cast<int>((rgb >> 8) & 0xFF);
      int db = static_cast<int>(p & 0xFF) - static_cast<int>(rgb & 0xFF);
      if (std::abs(dr) <= tol && std::abs(dg) <= tol && std::abs(db) <= tol) ++n;
    }
  return n;
}

}  // namespace

TEST(TextFieldDraw, TrueTypeAndBitmapTextReachTheScreen) {
  FontRegistry::shared().registerEmbeddedFaces();
  auto engine = Engine::createHeadless(2208, 1242);  // logical view 1:1
  auto tt = make<TextField>(400, 100, "日本語 text", FontRegistry::kJapanese, 60, 0xFF0000, true);
  tt->setPosition(100, 100);
  engine->stage().addChild(tt);

  const char* xml = R"(<font><info face="Box" size="20"/><common lineHeight="20" base="20"/><chars>
    <char id="35" x="0" y="0" width="20" height="20" xoffset="0" yoffset="0" xadvance="20"/></chars></font>)";
  TextField::registerBitmapFont(std::make_shared<BitmapFont>(Texture::fromColor(32, 32, 0xFFFFFFFF), xml));
  auto bm = make<TextField>(200, 40, "##", "Box", 40, 0x00FF00);
  bm->setAutoSize(TextFieldAutoSize::BOTH_DIRECTIONS);
  bm->setPosition(100, 400);
  engine->stage().addChild(bm);

  engine->step(1.0 / 60);
  Rectangle b = tt->textBounds();
  Rectangle inText{100 + b.x, 100 + b.y, b.width, b.height};
  EXPECT_GT(countColour(*engine, inText, 0xFF0000), 300);
  EXPECT_EQ(countColour(*engine, Rectangle{600, 100, 100, 100}, 0xFF0000), 0);  // right of the box
  // Two 40 by 40 glyphs tinted green, side by side.
  EXPECT_EQ(countColour(*engine, Rectangle{100, 400, 80, 40}, 0x00FF00, 2), 80 * 40);
  EXPECT_EQ(countColour(*engine, Rectangle{180, 400, 20, 40}, 0x00FF00, 2), 0);
  TextField::unregisterBitmapFont("Box");
}

TEST(TextFieldDraw, TextIsDrawnAtTheWindowsPixelDensity) {
  FontRegistry::shared().registerEmbeddedFaces();
  auto engine = Engine::createHeadless(800, 400);
  engine->stage().setStageSize(400, 200);
  engine->resizeWindow(800, 400);  // refit: two window pixels per logical pixel
  ASSERT_DOUBLE_EQ(engine->viewScale(), 2);
  auto f = make<TextField>(300, 100, "Sharp", FontRegistry::kEnglish, 40, 0xFFFFFF);
  f->setAutoSize(TextFieldAutoSize::BOTH_DIRECTIONS);
  engine->stage().addChild(f);
  engine->step(1.0 / 60);
  ASSERT_NE(f->texture(), nullptr);
  EXPECT_DOUBLE_EQ(f->texture()->scale(), 2);
  EXPECT_NEAR(f->texture()->width(), f->width(), 1);
  EXPECT_GT(f->width(), 80);
  EXPECT_LT(f->width(), 140);  // still a 40 px font in logical pixels
  Rectangle b = f->textBounds();
  EXPECT_GT(countColour(*engine, Rectangle{b.x * 2, b.y * 2, b.width * 2, b.height * 2}, 0xFFFFFF), 800);
  EXPECT_EQ(f->compositionCount(), 1u);
  engine->step(1.0 / 60);
  EXPECT_EQ(f->compositionCount(), 1u);
}

TEST(TextFieldDraw, FieldsShareOneDrawCallAndAChangedOneShowsItsNewText) {
  FontRegistry::shared().registerEmbeddedFaces();
  auto engine = Engine::createHeadless(1104, 621);
  engine->stage().setStageSize(2208, 1242);
  engine->resizeWindow(1104, 621);
  std::vector<TextFieldPtr> fields;
  for (int i = 0; i < 60; ++i) {
    auto f = make<TextField>(300, 60, "Field " + std::to_string(i), FontRegistry::kEnglish, 30, 0xFFFFFF);
    f->setPosition((i % 6) * 360.0, (i / 6) * 120.0);
    engine->stage().addChild(f);
    fields.push_back(f);
  }
  engine->step(1.0 / 60);
  EXPECT_EQ(engine->lastDrawCalls(), 1);
  auto whiteIn = [&](const TextFieldPtr& f) {
    Rectangle b = f->textBounds();
    return countColour(*engine, Rectangle{(f->x() + b.x) / 2, (f->y() + b.y) / 2, b.width / 2, b.height / 2}, 0xFFFFFF);
  };
  int before = whiteIn(fields[7]);
  EXPECT_GT(before, 20);
  fields[7]->setText("A much longer text now");
  engine->step(1.0 / 60);
  EXPECT_EQ(engine->lastDrawCalls(), 1);
  EXPECT_GT(whiteIn(fields[7]), before);
  EXPECT_GT(whiteIn(fields[8]), 20);  // its neighbours are still drawn
  fields.clear();
  engine->stage().removeChildren();
  engine->step(1.0 / 60);
}

// A window smaller or larger than the stage draws text at its own density; where the lines
// break must not change with it, or a layout made in one window overlaps in another.
TEST(TextFieldDraw, LinesBreakWhereTheyDoAtTheFieldsOwnSizeInEveryWindow) {
  FontRegistry::shared().registerEmbeddedFaces();
  const std::vector<std::pair<std::string, const char*>> texts = {
      {"What will Aki do next week?", FontRegistry::kEnglish},
      {"She likes drawing pictures with her friends.", FontRegistry::kEnglish},
      {"英語を聞いて、質問に合うものをえらびましょう。", FontRegistry::kJapanese},
      {"Tom's dog is black and white.", FontRegistry::kJapanese},
  };
  // Per text: the narrowest width that holds it on one line at its own size (the tightest case,
  // where a pixel more or less per glyph at the window's density decides), a pixel less, and
  // widths where it takes two and three lines.
  std::vector<std::tuple<std::string, const char*, double>> cases;
  TextLayouter layouter;
  for (const auto& [text, face] : texts) {
    const std::vector<TextSpan> spans{TextSpan{text, TextFormat{face, 49.6, 0xFFFFFF, true}}};
    auto lines = [&](double width) {
      TextLayoutOptions o;
      o.wrapWidth = width;
      return layouter.layout(spans, o).lines.size();
    };
    const double oneLine = layouter.layout(spans, {}).textWidth;
    double tight = std::floor(oneLine * 0.9);
    while (lines(tight) > 1) ++tight;
    for (double width : {tight, tight - 1, std::round(oneLine * 0.5), std::round(oneLine * 0.75)})
      cases.emplace_back(text, face, width);
  }
  // The fields' heights in windows of several widths, each showing the whole stage.
  auto engine = Engine::createHeadless(2208, 1242);
  engine->stage().setStageSize(2208, 1242);
  auto heightsIn = [&](int windowWidth) {
    engine->resizeWindow(windowWidth, windowWidth * 1242 / 2208);
    EXPECT_NEAR(engine->viewScale(), windowWidth / 2208.0, 1e-3);
    std::vector<TextFieldPtr> fields;
    for (const auto& [text, face, width] : cases) {
      auto f = make<TextField>(width, 10, text, face, 49.6, 0xFFFFFF, true);
      f->setAutoSize(TextFieldAutoSize::VERTICAL);
      engine->stage().addChild(f);
      fields.push_back(f);
    }
    engine->step(1.0 / 60);
    std::vector<double> heights;
    for (const auto& f : fields) {
      heights.push_back(f->height());
      engine->stage().removeChild(f);
    }
    return heights;
  };
  const std::vector<double> own = heightsIn(2208);
  for (int windowWidth : {800, 1280, 1920, 3000}) {
    const std::vector<double> here = heightsIn(windowWidth);
    for (std::size_t i = 0; i < cases.size(); ++i)
      EXPECT_NEAR(here[i], own[i], own[i] * 0.1) << std::get<0>(cases[i]) << " " << std::get<2>(cases[i])
                                                 << " wide in a window " << windowWidth << " wide";
  }
}

namespace {

// A clipping holder of w by h at (x, 0) whose child is moved up by `scrolled`.
std::shared_ptr<Sprite> window(Engine& e, double x, double w, double h) {
  auto holder = make<Sprite>();
  holder->setClipRect(Rectangle{0, 0, w, h});
  holder->setX(x);
  e.stage().addChild(holder);
  return holder;
}

}  // namespace

// A text too tall to draw whole is drawn in bands, only where its holder shows it: the pixels
// are those of the whole picture at every scroll position (bands meet without a seam), and the
// bands held stay few whatever the text's length.
TEST(TextFieldDraw, ALongTextIsDrawnInBandsOnlyWhereItIsShown) {
  FontRegistry::shared().registerEmbeddedFaces();
  auto engine = Engine::createHeadless(2208, 1242);
  engine->stage().setColor(0xFFFFFF);
  const double w = 900, shown = 700;
  auto banded = make<TextField>(w, 100, testsupport::noticeLikeText(1500), FontRegistry::kJapanese, 35, 0x000000);
  banded->setAutoSize(TextFieldAutoSize::VERTICAL);
  banded->setHAlign("left");
  banded->setVAlign("top");
  banded->setLeading(9);
  ASSERT_GT(banded->height(), TextField::kWholeRows + 2 * TextField::kBandRows);
  window(*engine, 0, w, shown)->addChild(banded);
  // The reference: the same layout drawn whole into one picture, shown the same way.
  TextLayoutOptions o;
  o.wrapWidth = o.boxWidth = w;
  o.leading = 9;
  const TextLayout layout = TextLayouter().layout({TextSpan{banded->text(), TextFormat{FontRegistry::kJapanese, 35, 0, false}}}, o);
  const int rows = static_cast<int>(std::ceil(banded->height()));
  ASSERT_EQ(static_cast<int>(std::ceil(layout.textHeight)), rows);
  auto whole = make<Image>(Texture::fromSurface(TextLayouter::render(layout, static_cast<int>(w), rows)));
  window(*engine, 1000, w, shown)->addChild(whole);

  // Scrolled to the top, across band edges (mid-band, exactly on one) and to the end.
  for (double scrolled : {0.0, 300.0, double(2 * TextField::kBandRows), banded->height() - shown}) {
    banded->setY(-scrolled);
    whole->setY(-scrolled);
    engine->step(1.0 / 60);
    EXPECT_EQ(banded->texture(), nullptr);
    EXPECT_LE(banded->bandCount(), static_cast<std::size_t>(shown / TextField::kBandRows) + 4);
    int differing = 0;
    for (int y = 0; y < static_cast<int>(shown); ++y)
      for (int x = 0; x < static_cast<int>(w); ++x) differing += engine->readPixel(x, y) != engine->readPixel(1000 + x, y);
    EXPECT_EQ(differing, 0) << "scrolled by " << scrolled;
    EXPECT_GT(countColour(*engine, Rectangle{0, 0, w, shown}, 0x000000), 5000);  // text was drawn
  }
  // Out of the holder's view: no band is drawn and only the neighbours of the last ones stay.
  banded->setY(shown + 10);
  engine->step(1.0 / 60);
  EXPECT_LE(banded->bandCount(), 2u);
}

// The pixels a text of 20,000 characters holds are bounded by its view, not by its length,
// and so are its draw calls.
TEST(TextFieldDraw, TwentyThousandCharactersHoldTheirViewsPixelsOnly) {
  FontRegistry::shared().registerEmbeddedFaces();
  auto engine = Engine::createHeadless(2208, 1242);
  engine->stage().setColor(0xFFFFFF);
  engine->step(1.0 / 60);
  const std::size_t before = Texture::liveRootBytes();
  auto field = make<TextField>(1372, 100, testsupport::noticeLikeText(20000), FontRegistry::kJapanese, 35, 0x000000);
  field->setAutoSize(TextFieldAutoSize::VERTICAL);
  field->setHAlign("left");
  field->setVAlign("top");
  auto holder = window(*engine, 100, 1372, 620);
  holder->setY(200);
  holder->addChild(field);
  ASSERT_GT(field->height(), 20000);  // the whole text would be a picture of over 100 MB
  constexpr std::size_t kBound = 16u << 20;
  for (double scrolled : {0.0, 10000.5, field->height() - 620}) {
    field->setY(-scrolled);
    engine->step(1.0 / 60);
    EXPECT_LT(Texture::liveRootBytes() - before, kBound) << "scrolled by " << scrolled;
    EXPECT_LE(engine->lastDrawCalls(), 8);
    EXPECT_GT(countColour(*engine, Rectangle{100, 200, 1372, 620}, 0x000000), 5000);
  }
}
