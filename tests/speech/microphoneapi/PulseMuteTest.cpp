// The mute state of a real sound server: a PulseAudio instance of the test's own with a null
// source, muted and unmuted with pactl, read through SDL's pulseaudio driver and libpulse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <optional>
#include <string>

#include <unistd.h>

#include "platform/audio/Microphone.h"
#include "platform/audio/PulseSources.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "speech/microphoneapi/LXMicrophoneManager.h"

namespace fs = std::filesystem;
using namespace lexoria;

namespace {

// Sets an environment variable for the test and puts the old value back.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

private:
  const char* name_;
  std::optional<std::string> old_;
};

class PulseMuteTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("pulse-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string socket = (dir_ / "native").string();
    {
      std::ofstream pa(dir_ / "default.pa");
      pa << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket << "\n"
         // SDL's driver wants a default output too.
         << "load-module module-null-sink sink_name=testout\n"
         << "load-module module-null-source source_name=testmic\n"
         << "set-default-source testmic\n";
    }
    env_.emplace_back("PULSE_RUNTIME_PATH", (dir_ / "run").string());
    env_.emplace_back("PULSE_STATE_PATH", (dir_ / "state").string());
    env_.emplace_back("PULSE_SERVER", "unix:" + socket);
    env_.emplace_back("SDL_AUDIODRIVER", "pulseaudio");
    // --daemonize returns once the server is ready for clients; left idle (a crashed test) it ends.
    const std::string start = "pulseaudio -n -F '" + (dir_ / "default.pa").string() +
                              "' --daemonize=yes --exit-idle-time=10 --log-target=file:'" + (dir_ / "log").string() +
                              "' >/dev/null 2>&1";
    if (std::system(start.c_str()) != 0) GTEST_SKIP() << "no PulseAudio server could start here (pulseaudio missing?)";
    started_ = true;
    platform::Microphone::setBackend(platform::makeSystemCaptureBackend());
    const auto names = platform::Microphone::names();
    if (names.empty()) GTEST_SKIP() << "SDL's pulseaudio driver lists no source of the private server";
  }
  void TearDown() override {
    platform::Microphone::setBackend(nullptr);
    platform::setMonotonicClock(nullptr);
    if (started_) (void)std::system("pactl exit >/dev/null 2>&1");
    env_.clear();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  static void pactl(const std::string& args) { ASSERT_EQ(std::system(("pactl " + args).c_str()), 0) << args; }

  std::optional<std::string> open() {
    LXMicrophoneManager m(loop_);
    std::optional<std::string> answer;
    m.openMicrophoneWithPermission(0, false, [&](bool opened, const std::optional<std::string>& reason) {
      answer = opened ? std::string(LXMicrophoneManager::ERROR_NOERROR) : reason.value_or("");
    });
    m.closeMicrophone();
    return answer;
  }

  fs::path dir_;
  std::list<ScopedEnv> env_;
  bool started_ = false;
  platform::RunLoop loop_;
};

}  // namespace

TEST_F(PulseMuteTest, AMutedSourceGivesMicrophoneMuted) {
  const auto sources = platform::pulseSources();
  ASSERT_TRUE(sources);
  ASSERT_EQ(sources->size(), 1u);
  EXPECT_EQ(sources->front().name, "testmic");
  EXPECT_TRUE(sources->front().isDefault);

  pactl("set-source-mute testmic 1");
  EXPECT_EQ(open(), std::optional<std::string>("Microphone muted."));
  pactl("set-source-mute testmic 0");
  EXPECT_EQ(open(), std::optional<std::string>("Microphone ok."));
}

// Without a server (a socket where none listens) there is no answer, and nothing is started.
TEST(PulseAbsentTest, NoServerAnswersNoSources) {
  ScopedEnv server("PULSE_SERVER", "unix:" + (fs::path(::testing::TempDir()) / "no-such-pulse-socket").string());
  EXPECT_FALSE(platform::pulseSources());
}
