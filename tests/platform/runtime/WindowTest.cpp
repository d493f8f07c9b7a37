// The desktop window's conventions: F11 switches full screen, and the placement is kept between
// runs in a small file that a damaged copy cannot break.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>

#include "platform/display/Engine.h"
#include "platform/runtime/WindowMemory.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {
void pushKey(SDL_Keycode key, Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}
}  // namespace

TEST(WindowTest, F11SwitchesFullScreenAndThePlacementKeepsTheRestoredRectangle) {
  EngineOptions o;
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
  pushKey(SDLK_F11, SDL_KEYUP);
  RunLoop::main().step(1.0 / 60);
  EXPECT_TRUE(engine->fullscreen());
  auto full = engine->windowPlacement();
  EXPECT_TRUE(full->fullscreen);
  EXPECT_EQ(full->width, 800) << "full screen keeps the rectangle to come back to";

  pushKey(SDLK_F11, SDL_KEYDOWN);
  RunLoop::main().step(1.0 / 60);
  EXPECT_FALSE(engine->fullscreen());
  engine.reset();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST(WindowTest, PlacementFileRoundTripAndDamagedFiles) {
  const fs::path dir = fs::path(::testing::TempDir()) / "window-memory";
  fs::remove_all(dir);
  const fs::path file = dir / "storage" / "window-placement";
  EXPECT_FALSE(loadWindowPlacement(file)) << "none yet";
  const WindowPlacement p{-20, 35, 1280, 720, true};
  ASSERT_TRUE(saveWindowPlacement(file, p));
  EXPECT_EQ(loadWindowPlacement(file), std::optional<WindowPlacement>(p));
  for (const char* damaged : {"", "1 2 3", "0 0 10 10 0", "0 0 800 600 7", "a b c d e", "0 0 99999999 600 0"}) {
    std::ofstream(file, std::ios::trunc) << damaged;
    EXPECT_FALSE(loadWindowPlacement(file)) << damaged;
  }
  EXPECT_FALSE(saveWindowPlacement({}, p));
}
