// The desktop window's conventions: F11 switches full screen, the placement is kept between runs
// in a small file that a damaged copy cannot break, and the window opens where it was left, on
// the screen.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>

#include "platform/backend/SdlHandles.h"
#include "platform/display/Engine.h"
#include "platform/display/WindowFit.h"
#include "platform/runtime/WindowMemory.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {
// Fills in both the key code and its scan code, and derives the pressed state from the event type
// so the two cannot disagree.
void pushKey(SDL_Keycode key, Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}
// A desktop whose window manager frames windows: a new window's frame lands where the window was
// asked to be, so its client area lies the borders further in (as under an X window manager).
struct FramingDesktop : backend::WindowDesktop {
  // 24 at the top and 2 on the other sides, so a frame is 4 wider and 26 taller than its client
  // area.
  backend::FrameBorders frame{24, 2, 2, 2};
  // The usable area starts 30 down, as if a panel lay along the top of the screen.
  std::vector<backend::Rect> screens{{0, 30, 1920, 1050}};
  backend::Window* open(const backend::WindowSpec& spec, std::string& error) override {
    backend::WindowSpec client = spec;
    client.x += frame.left;
    client.y += frame.top;
    return WindowDesktop::open(client, error);
  }
  backend::FrameBorders borders(backend::Window*) override { return frame; }
  std::vector<backend::Rect> usableAreas() override { return screens; }
  void moveFrameTo(backend::Window* window, int x, int y) override {
    WindowDesktop::moveFrameTo(window, x, y);
    // As the window manager reports the move (the dummy driver itself does not).
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MOVED;
    e.window.windowID = SDL_GetWindowID(backend::sdl(window));
    SDL_GetWindowPosition(backend::sdl(window), &e.window.data1, &e.window.data2);
    SDL_PushEvent(&e);
  }
};

struct PlacementTest : ::testing::Test {
  FramingDesktop desktop;
  // The desktop is installed for the whole process, so it must be in place before an engine opens
  // its window.
  void SetUp() override { backend::setWindowDesktop(&desktop); }
  void TearDown() override {
    // Withdrawn while the fixture's desktop still exists. Events left in SDL's queue are dropped
    // as well, or a later test's loop would receive them.
    backend::setWindowDesktop(nullptr);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // An empty placement stands for a first start. The engine is driven by the main loop, so one
  // step of it lets the window's opening events be handled before a test looks at the result.
  static std::unique_ptr<Engine> start(std::optional<WindowPlacement> remembered) {
    EngineOptions o;
    o.placement = remembered;
    auto engine = Engine::create(o);
    engine->setQuitOnClose(false);
    RunLoop::main().step(1.0 / 60);  // the window's own events
    return engine;
  }
  // Asks SDL rather than the engine, which gives a second source to compare the engine's placement
  // with.
  static WindowRect clientArea(Engine& e) {
    WindowRect r;
    SDL_GetWindowPosition(backend::sdl(e.window()), &r.x, &r.y);
    SDL_GetWindowSize(backend::sdl(e.window()), &r.width, &r.height);
    return r;
  }
};

}  // namespace

TEST_F(PlacementTest, RestartsOpenWhereTheWindowWasLeft) {
  auto engine = start(WindowPlacement{101, 70, 1000, 600, false});
  // The placement names the frame's corner, so the client area lies at 101 + 2 and 70 + 24.
  EXPECT_EQ(clientArea(*engine), (WindowRect{103, 94, 1000, 600})) << "the frame at the remembered point";
  EXPECT_EQ(engine->windowPlacement(), (WindowPlacement{101, 70, 1000, 600, false}));
  // The learner drags the window: what is kept is where its frame went.
  desktop.moveFrameTo(engine->window(), 300, 200);
  RunLoop::main().step(1.0 / 60);
  std::optional<WindowPlacement> saved = engine->windowPlacement();
  ASSERT_EQ(saved, (WindowPlacement{300, 200, 1000, 600, false}));
  // Confusing frame and client positions would shift the window by 2 and 24 at every start, so the
  // same point must come back several times in a row.
  for (int restart = 1; restart <= 3; ++restart) {
    // Closes the old window first; the assignment alone would open the new one while the old still
    // existed.
    engine.reset();
    engine = start(saved);
    EXPECT_EQ(clientArea(*engine), (WindowRect{302, 224, 1000, 600})) << "restart " << restart;
    EXPECT_EQ(engine->windowPlacement(), saved) << "restart " << restart;
    saved = engine->windowPlacement();
  }
}

TEST_F(PlacementTest, TheWindowFitsASmallScreen) {
  desktop.screens = {{0, 0, 800, 600}};
  // A first start: 1280 by 720 does not fit, 16:9 does, title bar and borders included.
  auto first = start(std::nullopt);
  // The borders leave 800 - 4 = 796 across, and 796 * 9 / 16 gives 447 after rounding down. The
  // frame is then 473 high, and half of the remaining 127 puts it at 63.
  EXPECT_EQ(first->windowPlacement(), (WindowPlacement{0, 63, 796, 447, false}));
  EXPECT_EQ(clientArea(*first), (WindowRect{2, 87, 796, 447}));
  first.reset();
  // A size remembered from a larger screen is cut to this one.
  auto remembered = start(WindowPlacement{101, 70, 1000, 600, false});
  // Here each side is cut by itself, to 796 and 600 - 26 = 574, without keeping the shape. The
  // frame then fills the screen, which forces its corner to 0, 0.
  EXPECT_EQ(remembered->windowPlacement(), (WindowPlacement{0, 0, 796, 574, false}));
  EXPECT_EQ(clientArea(*remembered), (WindowRect{2, 24, 796, 574}));
}

TEST(WindowFitTest, TheFrameLiesOnTheUsableAreaOfADisplay) {
  const backend::FrameBorders none{}, framed{24, 2, 2, 2};
  const std::vector<backend::Rect> small{{0, 0, 800, 600}}, panelled{{0, 0, 1920, 1050}},
      two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  // Positions are those of the frame while sizes are those of the client area, in both the
  // remembered and the expected rectangle.
  struct Case {
    const char* what;
    std::optional<WindowRect> remembered;
    std::vector<backend::Rect> areas;
    backend::FrameBorders borders;
    WindowRect expected;
  };
  // In the first row the frame measures 1284 by 746, so centring gives (1920 - 1284) / 2 = 318 and
  // (1050 - 746) / 2 = 152. The overhanging window's frame is 804 wide and the second display ends
  // at 3200, so it moves left to 2396. With the display gone, the same frame is centred on the
  // first area at 558, 227.
  const Case cases[] = {
      {"first start, fits: centred", std::nullopt, panelled, framed, {318, 152, 1280, 720}},
      {"first start, too large: 16:9 that fits", std::nullopt, small, framed, {0, 63, 796, 447}},
      {"first start before the frame is known", std::nullopt, small, none, {0, 75, 800, 450}},
      {"remembered, fits: stays", WindowRect{101, 70, 1000, 600}, panelled, framed, {101, 70, 1000, 600}},
      {"remembered, too large: cut on each side", WindowRect{101, 70, 1000, 600}, small, framed, {0, 0, 796, 574}},
      {"remembered above the top: title bar brought down", WindowRect{40, -20, 640, 360}, small, framed, {40, 0, 640, 360}},
      {"remembered on the second display: stays", WindowRect{2000, 100, 800, 600}, two, framed, {2000, 100, 800, 600}},
      {"overhanging the second display: moved in", WindowRect{3000, 100, 800, 600}, two, framed, {2396, 100, 800, 600}},
      {"on a display that has gone: centred on the main one", WindowRect{5000, 100, 800, 600}, two, framed,
       {558, 227, 800, 600}},
      {"no displays known: as asked", WindowRect{5000, 100, 800, 600}, {}, framed, {5000, 100, 800, 600}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fitWindow(c.remembered, 1280, 720, c.areas, c.borders), c.expected) << c.what;
}

TEST(WindowTest, F11SwitchesFullScreenAndThePlacementKeepsTheRestoredRectangle) {
  EngineOptions o;
  // Differs from the remembered 800 by 450, so the checks below show that the placement wins over
  // these defaults.
  o.windowWidth = 640;
  o.windowHeight = 360;
  o.title = "Lexoria QV";
  o.iconPath = std::string(LEXORIA_SOURCE_DIR) + "/resources/app/icon/lexoria-qv.png";
  o.placement = WindowPlacement{40, 30, 800, 450, false};
  auto engine = Engine::create(o);
  engine->setQuitOnClose(false);  // the dummy driver's window events must not end the loop of later tests
  auto before = engine->windowPlacement();
  ASSERT_TRUE(before);
  EXPECT_EQ(before->width, 800);
  EXPECT_EQ(before->height, 450);
  EXPECT_FALSE(before->fullscreen);

  pushKey(SDLK_F11, SDL_KEYDOWN);
  // The release is sent in the same step: if it switched as well, the window would already be back
  // when the state is checked.
  pushKey(SDLK_F11, SDL_KEYUP);
  RunLoop::main().step(1.0 / 60);
  EXPECT_TRUE(engine->fullscreen());
  auto full = engine->windowPlacement();
  EXPECT_TRUE(full->fullscreen);
  EXPECT_EQ(full->width, 800) << "full screen keeps the rectangle to come back to";

  pushKey(SDLK_F11, SDL_KEYDOWN);
  RunLoop::main().step(1.0 / 60);
  EXPECT_FALSE(engine->fullscreen());
  // The engine goes before the flush, so that events from closing its window are cleared too.
  engine.reset();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST(WindowTest, PlacementFileRoundTripAndDamagedFiles) {
  const fs::path dir = fs::path(::testing::TempDir()) / "window-memory";
  // The temporary directory can outlive a run, and a file kept from an earlier one would break the
  // "none yet" check.
  fs::remove_all(dir);
  const fs::path file = dir / "storage" / "window-placement";
  EXPECT_FALSE(loadWindowPlacement(file)) << "none yet";
  const WindowPlacement p{-20, 35, 1280, 720, true};
  // Neither folder above the file exists at this point, so saving has to create them. The negative
  // x is valid and must survive the round trip.
  ASSERT_TRUE(saveWindowPlacement(file, p));
  EXPECT_EQ(loadWindowPlacement(file), std::optional<WindowPlacement>(p));
  // In turn: nothing, too few numbers, a size too small, a full-screen flag other than 0 or 1, no
  // numbers at all, and a width too large.
  for (const char* damaged : {"", "1 2 3", "0 0 10 10 0", "0 0 800 600 7", "a b c d e", "0 0 99999999 600 0"}) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before it is loaded.
    std::ofstream(file, std::ios::trunc) << damaged;
    EXPECT_FALSE(loadWindowPlacement(file)) << damaged;
  }
  // With no path there is nowhere to save, which is reported as a failure.
  EXPECT_FALSE(saveWindowPlacement({}, p));
}
