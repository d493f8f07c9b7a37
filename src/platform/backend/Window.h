#pragma once
// The window and the renderers drawn through: starting the video and event subsystems, opening
// a window (placed, full screen, with an icon), its placement on the desktop, and making the
// renderer that draws on it or on a pixel buffer (headless).
#include <string>

#include "platform/backend/Pixels.h"
#include "platform/backend/Render.h"

namespace platform::backend {

struct Window;  // the system's window

// What the engine starts: the event queue alone (headless), or windows as well.
enum class VideoScope { Events, Windows };
// False (and `error`) when it cannot start; every start is matched by one stopVideo.
bool startVideo(VideoScope scope, std::string& error);
void stopVideo(VideoScope scope);

// A window position that centres the window on the display.
inline constexpr int kWindowCentred = 0x2FFF0000;

struct WindowSpec {
  std::string title;
  int x = kWindowCentred, y = kWindowCentred;  // screen points
  int width = 0, height = 0;
  bool resizable = true;
  bool fullscreen = false;  // the desktop's size
};
// Null (and `error`) when it cannot be opened.
Window* openWindow(const WindowSpec& spec, std::string& error);
void closeWindow(Window* window);
// A picture file as the window manager's icon; "" when set, else why not.
std::string setWindowIcon(Window* window, const std::string& path);

bool isFullscreen(Window* window);
// False (lastError()) when it cannot switch.
bool setFullscreen(Window* window, bool on);
// Neither full screen, maximised nor minimised: its rectangle is the one to remember.
bool isRestored(Window* window);
void windowPosition(Window* window, int& x, int& y);
void windowSize(Window* window, int& width, int& height);
void setWindowSize(Window* window, int width, int height);
// Whether the point (screen points) lies on one of the displays.
bool onSomeDisplay(int x, int y);

// An accelerated or a software renderer for the window; null (lastError()) when none.
Renderer* createRenderer(Window* window, bool accelerated);
// A software renderer drawing into the buffer, which must outlive it.
Renderer* createSoftwareRenderer(Surface& target);
void destroyRenderer(Renderer* renderer);

// Waits on the system's clock (the real loop only).
void delayMs(unsigned ms);

}  // namespace platform::backend
