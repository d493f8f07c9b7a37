/*
 * Feeds Runtime with system events, thrown errors and an engine, and checks the events it
 * dispatches and the state it then reports. Listeners append to local vectors, so order and number
 * are compared together. Errors pass through the process-wide main loop, which outlives each
 * Runtime and has to be given back without a handler. The browser tests replace either the spawn
 * function or the program, and the last test sends SDL events through a headless engine.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/wait.h>

#include <fstream>

#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/data/Error.h"
#include "platform/display/Engine.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/UncaughtErrorEvent.h"
#include "platform/storage/Files.h"
#include "support/TempFolder.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

InputEvent systemEvent(InputEvent::Type type) {
  InputEvent e;
  e.type = type;
  return e;
}

// A window event as the system queues it, for the engine's backend to translate.
SDL_Event windowEvent(SDL_WindowEventID id) {
  // The braces zero the whole union, so the window id and data fields hold 0 rather than leftover
  // bytes.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  return e;
}

}  // namespace

TEST(Runtime, WindowFocusAndQuitBecomeLifeCycleEvents) {
  Runtime rt;
  std::vector<std::string> seen;
  for (const char* type : {Runtime::ACTIVATE, Runtime::DEACTIVATE, Runtime::EXITING})
    rt.addEventListener(type, [&](Event& e) { seen.push_back(e.type()); });

  rt.handleSystemEvent(systemEvent(InputEvent::Type::WindowFocusGained));  // already active: nothing
  rt.handleSystemEvent(systemEvent(InputEvent::Type::WindowFocusLost));
  rt.handleSystemEvent(systemEvent(InputEvent::Type::WindowMinimized));  // still inactive: nothing
  EXPECT_FALSE(rt.isActive());
  // Restoring is enough to become active again; no separate focus event is needed.
  rt.handleSystemEvent(systemEvent(InputEvent::Type::WindowRestored));
  EXPECT_TRUE(rt.isActive());
  // Four events gave two entries, because only a change of state is dispatched.
  EXPECT_EQ(seen, (std::vector<std::string>{"deactivate", "activate"}));

  // The window's close button asks the application first; one that takes it over keeps running.
  int asked = 0;
  bool takeOver = true;
  // The handler's result decides: true means the application deals with the request itself, false
  // lets the exit go ahead.
  rt.setCloseRequestHandler([&] {
    ++asked;
    return takeOver;
  });
  rt.handleSystemEvent(systemEvent(InputEvent::Type::WindowClose));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(seen.size(), 2u) << "not exiting";

  // The main loop's quit flag is process-wide and never withdrawn: another test's exit may have
  // set it before, so only its state after the exit is checked.
  takeOver = false;
  rt.handleSystemEvent(systemEvent(InputEvent::Type::WindowClose));
  EXPECT_EQ(asked, 2);
  rt.handleSystemEvent(systemEvent(InputEvent::Type::Quit));
  // The application has already exited with code 0, so this call neither dispatches a second
  // exiting event nor changes the code to 3.
  rt.exit(3);  // once only
  EXPECT_EQ(seen.back(), "exiting");
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(rt.exitCode(), 0);
  EXPECT_TRUE(RunLoop::main().quitRequested());
}

TEST(Runtime, UncaughtErrorsCarryIdAndThrowSite) {
  Runtime rt;
  rt.installErrorHandler();
  std::vector<UncaughtErrorEvent> got;
  // The events are copied out, since the reference is only good during the dispatch. The cast
  // relies on this event type being dispatched as an UncaughtErrorEvent.
  rt.addEventListener(UncaughtErrorEvent::UNCAUGHT_ERROR,
                      [&](Event& e) { got.push_back(static_cast<UncaughtErrorEvent&>(e)); });
  // The first throw must stay on the line directly after this one. Anything inserted between them
  // makes the expected line number wrong.
  const unsigned line = __LINE__ + 1;
  RunLoop::main().post(0, [] { throw Error("sound list missing", 1009); });
  RunLoop::main().post(0, [] { throw std::runtime_error("plain"); });
  // Both tasks run in this one step: the first one's exception goes to the handler and does not
  // keep the second from running.
  RunLoop::main().step(0);
  RunLoop::main().setErrorHandler(nullptr);

  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].errorId(), 1009);
  EXPECT_EQ(got[0].message(), "sound list missing");
  const std::string& trace = got[0].stackTrace();
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(trace.rfind("Error: sound list missing\n\tat ", 0), 0u) << trace;
  EXPECT_NE(trace.find("RuntimeTest.cpp:" + std::to_string(line)), std::string::npos) << trace;
  // An exception that is not an Error has no id or throw site, so it is reported with 0 and a
  // trace without an "at" line.
  EXPECT_EQ(got[1].errorId(), 0);
  EXPECT_EQ(got[1].stackTrace(), "Error: plain");

  // Nobody listening: traced, not lost.
  Runtime quiet;
  ScopedTraceCapture cap;
  quiet.reportUncaught(std::make_exception_ptr(Error("alone", 7)));
  EXPECT_TRUE(cap.contains("uncaught error 7"));
}

TEST(Runtime, CapabilitiesOsKindDeviceKindAndFrameRate) {
  Runtime rt;
  struct Case {
    const char* os;
    const char* kind;
  } cases[] = {{"Windows 10", "OS_Windows"}, {"Mac OS 14.1", "OS_Mac"}, {"Linux 6.1", "OS_Unknown"},
               {"windows", "OS_Unknown"}};
  // The match is on the exact spelling: "Windows 10" is recognised, the lower-case "windows" is
  // not, and Linux has no kind of its own.
  for (const Case& c : cases) {
    rt.overrideCapabilities(Capabilities{"Maker", c.os, 1920, 1080});
    EXPECT_EQ(rt.osKind(), c.kind) << c.os;
  }
  EXPECT_EQ(rt.capabilities().screenWidth, 1920);
  // Clearing the override brings back the machine's own values, of which only a non-empty system
  // name can be expected everywhere.
  rt.overrideCapabilities(std::nullopt);
  EXPECT_FALSE(rt.capabilities().os.empty());

  EXPECT_EQ(rt.deviceKind(), "Desktop");
  rt.setDeviceKind("Desktop_NoGPU");
  rt.setDeviceKind("iOS");  // not a desktop kind: ignored
  EXPECT_EQ(rt.deviceKind(), "Desktop_NoGPU");

  EXPECT_EQ(rt.frameRate(), 60);
  double engineFps = 30;
  rt.bindFrameRate([&] { return engineFps; }, [&](double f) { engineFps = f; });
  // Once bound, reads and writes both go through the two functions. Zero is a real rate here and
  // must be passed on, not taken as "unset".
  rt.setFrameRate(0);
  EXPECT_EQ(engineFps, 0);
  EXPECT_EQ(rt.frameRate(), 0);
  EXPECT_EQ(rt.applicationName(), "");  // the platform has no name of its own
  rt.setApplication("Sample", "2.3.4");
  EXPECT_EQ(rt.applicationName(), "Sample");
  EXPECT_EQ(rt.applicationVersion(), "2.3.4");
}

TEST(Runtime, IdleModeAndSoftKeyboardDriveSdl) {
  // The screen saver state belongs to SDL's video subsystem, so it has to be running before the
  // first call. SDL counts these starts, and the matching quit below gives back just this one.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  Runtime rt;
  rt.setSystemIdleMode(IdleMode::KeepAwake);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  rt.setSystemIdleMode(IdleMode::Normal);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  EXPECT_EQ(rt.systemIdleMode(), IdleMode::Normal);
  rt.setSoftKeyboardVisible(true);
  EXPECT_TRUE(rt.softKeyboardVisible());
  rt.setSoftKeyboardVisible(false);
  EXPECT_FALSE(rt.softKeyboardVisible());
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(Browser, OnlyWebAddressesAndAlwaysOneArgument) {
  std::vector<std::vector<std::string>> spawned;
  SystemBrowserOpener opener("xdg-open", [&](const std::vector<std::string>& argv) {
    spawned.push_back(argv);
    // A made-up process id that counts as a successful start; no process is created.
    return pid_t{4242};
  });
  // Holds characters a shell would act on, such as the semicolon and ampersands, along with
  // percent escapes that must not be decoded on the way.
  const std::string sso = "https://sso.example.jp/login?onetimeid=k;rm%20-rf&app_id=a%2Fb&next=https%3A//x";
  EXPECT_TRUE(opener.open(sso));
  EXPECT_TRUE(opener.open("HTTP://127.0.0.1:8080/notice"));
  // Covers other schemes, a missing host, white space, text before the scheme and an empty
  // address.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "ftp://x/y", "https://", "https:///path",
                          "https://x/a b", "https://x/\n", "-https://x", "xdg-open https://x", ""})
    EXPECT_FALSE(opener.open(bad)) << bad;
  // Only the two accepted addresses reached the spawn function; the refused ones were stopped
  // before it.
  ASSERT_EQ(spawned.size(), 2u);
  EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", sso}));

  RecordingBrowserOpener rec;
  EXPECT_TRUE(rec.open("https://a.example/"));
  EXPECT_FALSE(rec.open("mailto:x@y"));
  EXPECT_EQ(rec.opened, std::vector<std::string>{"https://a.example/"});
  EXPECT_EQ(rec.refused, std::vector<std::string>{"mailto:x@y"});
}

TEST(Browser, RealSpawnPassesTheAddressUnsplitWithoutAShell) {
  // A stand-in browser that writes its arguments, one per line.
  testsupport::TempFolder dir("lexoria-browser-test");
  fs::path script = dir / "fake-browser";
  fs::path out = dir / "args";
  // The quoted "$@" keeps each argument whole, so the number of lines written equals the number of
  // arguments received.
  ASSERT_TRUE(writeTextFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$OUT\"\n"));
  fs::permissions(script, fs::perms::owner_all);
  ::setenv("OUT", out.c_str(), 1);
  SystemBrowserOpener opener(script.string());
  const std::string url = "https://x.example/a?b=1&c=$(touch%20pwned);d";
  ASSERT_TRUE(opener.open(url));
  int status = 0;
  // The script runs on its own after open() returns, so its output is complete only once it has
  // ended. The wait also reaps the child.
  ASSERT_EQ(::waitpid(opener.lastChild(), &status, 0), opener.lastChild());
  ::unsetenv("OUT");
  EXPECT_EQ(readFileBytes(out), url + "\n");
  EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST(Runtime, AttachedEngineDeliversEventsAndOwnsTheFrameRate) {
  Runtime rt;
  std::vector<std::string> seen;
  for (const char* type : {Runtime::DEACTIVATE, Runtime::EXITING})
    rt.addEventListener(type, [&](Event& e) { seen.push_back(e.type()); });
  {
    auto engine = Engine::createHeadless(320, 180);
    rt.attachEngine(*engine);
    SDL_Event lost = windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // SDL copies the event into its queue, so the local may go out of scope. It reaches the
    // runtime only when the engine steps.
    ASSERT_EQ(SDL_PushEvent(&lost), 1) << SDL_GetError();
    engine->step(1.0 / 60);
    EXPECT_EQ(seen, std::vector<std::string>{"deactivate"});

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    engine->step(1.0 / 60);
    EXPECT_EQ(seen.back(), "exiting");

    rt.setFrameRate(0);
    EXPECT_EQ(engine->frameRate(), 0);
    rt.setFrameRate(24);
    EXPECT_EQ(engine->frameRate(), 24);
  }
  // The engine is gone: the runtime answers from its own value and touches nothing.
  rt.setFrameRate(30);
  EXPECT_EQ(rt.frameRate(), 30);
  // Detaching must also be accepted when the engine has already been destroyed.
  rt.detachEngine();
}
