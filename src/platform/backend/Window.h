#pragma once
// The window and the renderers drawn through: starting the video and event subsystems, opening
// a window (placed, full screen, with an icon), its placement on the desktop, and making the
// renderer that draws on it or on a pixel buffer (headless).
#include <string>
#include <vector>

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

// The frame a window manager draws around a window, in screen points: all 0 without one, or
// before the window manager has told.
struct FrameBorders {
  int top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const FrameBorders&) const = default;
};

// What placing a window asks of the desktop. A new window's frame lands at the point it is
// opened at (window managers place a new window's frame, not its client area there), while
// windowPosition gives the client area's. Tests put in a desktop of their own, with frames and
// screens of the sizes they need.
class WindowDesktop {
public:
  virtual ~WindowDesktop() = default;
  virtual Window* open(const WindowSpec& spec, std::string& error);
  virtual FrameBorders borders(Window* window);
  // Of each display, the part that windows may take (without panels and docks); the main one first.
  virtual std::vector<Rect> usableAreas();
  // Moves the window so that its frame's top-left corner lies at the point.
  virtual void moveFrameTo(Window* window, int x, int y);
};
WindowDesktop& windowDesktop();
// The desktop placement goes through; null gives back the system's.
void setWindowDesktop(WindowDesktop* desktop);

bool isFullscreen(Window* window);
// False (lastError()) when it cannot switch.
bool setFullscreen(Window* window, bool on);
// Neither full screen, maximised nor minimised: its rectangle is the one to remember.
bool isRestored(Window* window);
void windowPosition(Window* window, int& x, int& y);
void windowSize(Window* window, int& width, int& height);
void setWindowSize(Window* window, int width, int height);

// An accelerated or a software renderer for the window; null (lastError()) when none.
Renderer* createRenderer(Window* window, bool accelerated);
// A software renderer drawing into the buffer, which must outlive it.
Renderer* createSoftwareRenderer(Surface& target);
void destroyRenderer(Renderer* renderer);

}  // namespace platform::backend
