/*
 * Packs small pictures into large shared textures, side by side on horizontal shelves. add() looks
 * for room on a page of the same scale or opens a new page, copies the pixels there and returns a
 * sub-texture whose shared pointer also owns a Placed record. When the last copy of that pointer
 * goes, Placed gives the place back through State::release(), which frees empty shelves and pages.
 */
#include "platform/display/textures/TexturePages.h"

#include <algorithm>
#include <list>
#include <vector>

#include "platform/backend/Pixels.h"

namespace platform {

namespace {
constexpr int kPad = 1;          // transparent texels around each picture, against bleeding
constexpr int kShelfStep = 8;    // shelf heights are rounded up to this, so shelves are reused
constexpr int kMaxShare = 4;     // a picture taller than a page's quarter gets its own texture
}  // namespace

struct TexturePages::State {
  // Boxes are only appended at x, so a gap left by a released one stays unused until live drops to
  // 0. y and height stay fixed once the shelf is opened.
  struct Shelf {
    int y = 0, height = 0, x = 0;
    int live = 0;
  };
  struct Page {
    TexturePtr texture;
    double scale = 1;
    std::vector<Shelf> shelves;
    // Where the next new shelf starts; it only grows, as emptied shelves keep their strip.
    int bottom = 0;
    int live = 0;
  };
  int pageW, pageH;
  std::list<Page> pages;  // stable addresses: holders point at their page

  State(int w, int h) : pageW(w), pageH(h) {}

  // Place of a w x h box (padding included) on `page`: its shelf index, or -1.
  int place(Page& page, int w, int h, int& x, int& y) {
    int best = -1;
    for (std::size_t i = 0; i < page.shelves.size(); ++i) {
      Shelf& s = page.shelves[i];
      // The height limit keeps low pictures out of tall shelves: a shelf 24 high takes boxes 12 to
      // 24 high.
      if (s.height < h || s.height > h * 2 || s.x + w > pageW) continue;
      if (best < 0 || s.height < page.shelves[static_cast<std::size_t>(best)].height) best = static_cast<int>(i);
    }
    if (best < 0) {
      // Rounds up to the step: a box 22 high gets (22 + 7) / 8 * 8 = 24.
      int sh = (h + kShelfStep - 1) / kShelfStep * kShelfStep;
      if (page.bottom + sh > pageH) return -1;
      page.shelves.push_back({page.bottom, sh, 0, 0});
      page.bottom += sh;
      best = static_cast<int>(page.shelves.size()) - 1;
    }
    Shelf& s = page.shelves[static_cast<std::size_t>(best)];
    x = s.x;
    y = s.y;
    s.x += w;
    ++s.live;
    ++page.live;
    return best;
  }

  void release(Page* page, int shelf) {
    Shelf& s = page->shelves[static_cast<std::size_t>(shelf)];
    if (--s.live == 0) s.x = 0;  // the whole shelf is free again
    if (--page->live > 0) return;
    // This destroys the page with its shelves, so neither page nor s may be used afterwards.
    pages.remove_if([page](const Page& p) { return &p == page; });
  }
};

namespace {
// Keeps the picture's place while its texture lives.
struct Placed {
  TexturePtr texture;
  // Weak, so a picture may outlive the TexturePages object; there is then no place to give back.
  std::weak_ptr<TexturePages::State> state;
  TexturePages::State::Page* page;
  int shelf;
  ~Placed() {
    texture.reset();
    if (auto s = state.lock()) s->release(page, shelf);
  }
};
}  // namespace

TexturePages::TexturePages(int pageWidth, int pageHeight)
    : state_(std::make_shared<State>(std::max(1, pageWidth), std::max(1, pageHeight))) {}

TexturePages::~TexturePages() = default;

TexturePages& TexturePages::shared() {
  static TexturePages pages;
  return pages;
}

std::size_t TexturePages::pageCount() const { return state_->pages.size(); }

TexturePtr TexturePages::add(const backend::Surface& pixels, double scale) {
  if (!pixels || pixels.format() != backend::PixelFormat::Argb8888 || scale <= 0) return nullptr;
  State& st = *state_;
  const int w = pixels.width() + 2 * kPad, h = pixels.height() + 2 * kPad;
  // With pages of 2048 x 1024 the largest picture is 2046 x 254, padding taken off.
  if (w > st.pageW || h * kMaxShare > st.pageH) return nullptr;
  int x = 0, y = 0, shelf = -1;
  State::Page* page = nullptr;
  for (State::Page& p : st.pages) {
    if (p.scale != scale) continue;
    shelf = st.place(p, w, h, x, y);
    if (shelf >= 0) {
      page = &p;
      break;
    }
  }
  if (!page) {
    backend::Surface blank = backend::Surface::create(st.pageW, st.pageH);
    if (!blank) return nullptr;
    blank.fill(0);
    State::Page fresh;
    try {
      fresh.texture = Texture::fromSurface(blank, scale);
    } catch (...) {
      return nullptr;
    }
    fresh.scale = scale;
    st.pages.push_back(std::move(fresh));
    page = &st.pages.back();
    // Cannot return -1: a box that passed the size check above fits an empty page even after
    // rounding.
    shelf = st.place(*page, w, h, x, y);
  }
  auto holder = std::make_shared<Placed>();
  holder->state = state_;
  holder->page = page;
  holder->shelf = shelf;
  // The place may still show an earlier picture, so the padding is cleared as well. The holder
  // already exists, so a failure also removes a page opened just for this picture.
  if (!page->texture->updatePixels(x + kPad, y + kPad, pixels, kPad)) {
    holder.reset();  // gives the place back
    return nullptr;
  }
  Rectangle region{(x + kPad) / scale, (y + kPad) / scale, pixels.width() / scale, pixels.height() / scale};
  holder->texture = Texture::fromTexture(page->texture, region);
  Texture* shown = holder->texture.get();
  // Points at the sub-texture but shares ownership of the holder, so ~Placed runs when the last
  // user lets go.
  return TexturePtr(std::move(holder), shown);
}

}  // namespace platform
