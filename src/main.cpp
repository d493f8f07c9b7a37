// The lexoria-qv executable: the application class on the embedded default configuration.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "WyPlatform/ApplicationView.h"
#include "benches/DeveloperScenes.h"
#include "chrome/CommonHeaderBar.h"
#include "config/Preference.h"
#include "content/ResourceDownloader.h"
#include "home/SceneAppTop.h"
#include "home/SceneDoor.h"
#include "home/SceneLogin.h"
#include "home/SceneMovieHowToUse.h"
#include "home/goalSetting/SceneFirstGoalSetting.h"
#include "home/message/HomeMessageScreens.h"
#include "home/shortTerm/SceneShortTermAppTop.h"
#include "home/shortTerm/SceneShortTermDoor.h"
#include "home/shortTerm/SceneSpeakingDoor.h"
#include "home/shortTerm/SceneSpeakingPartDoor.h"
#include "home/shortTerm/SceneWritingTop.h"
#include "lexoria/Version.h"
#include "platform/backend/Desktop.h"
#include "platform/runtime/Runtime.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "scenes/listening/SceneListening.h"
#include "scenes/listening/SceneListeningTest.h"
#include "scenes/patternPractice/ScenePatternPractice.h"
#include "scenes/reading/SceneReading.h"
#include "scenes/result/ResultOutbox.h"
#include "scenes/roleplay/LessonSpeechHost.h"
#include "scenes/roleplay/SceneRoleplay.h"
#include "scenes/speakingPart/timedTasks/SceneAnnouncement.h"
#include "scenes/speakingPart/timedTasks/ScenePronounceDescription.h"
#include "scenes/speakingPart/readAloud/ScenePronounceReadAloud.h"
#include "scenes/speakingPart/timedTasks/SceneResponse.h"
#include "scenes/writing/SceneWriting.h"
#include "scenes/writing/wordsort/SceneWordSortsAndFillInTheBlanks.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/HardwareInfo.h"
#include "shell/LexoriaQV.h"
#include "speech/SpeakingJudgeAgent.h"

namespace {
constexpr const char* kProduct = "Lexoria QV";

void printUsage(std::FILE* out) {
  std::fprintf(out,
      "Usage: lexoria-qv [--device-kind=Desktop | Desktop_NoGPU] [--help] [--version]\n"
      "%s: English lessons for junior-high-school students.\n"
      "\n"
      "  --device-kind=Desktop_NoGPU  draw with the software renderer (also LEXORIA_DEVICE_KIND,\n"
      "                               or the bare word Desktop_NoGPU)\n"
      "  --device-kind=Desktop        draw with the graphics card (the default)\n"
      "  --help                       print this text and exit\n"
      "  --version                    print the version and exit\n"
      "\n"
      "In the window, F11 switches full screen.\n",
      kProduct);
}

struct CommandLine {
  bool help = false, version = false;
  std::string deviceKind;  // empty: not given
  std::string error;       // why the command line was refused
};

CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine c;
  constexpr std::string_view kKindOption = "--device-kind=";
  for (int i = 1; i < argc && c.error.empty(); ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--version") {
      c.version = true;
    } else if (a == lexoria::HardwareInfo::DESKTOP_NOGPU) {
      c.deviceKind = a;
    } else if (a.substr(0, kKindOption.size()) == kKindOption) {
      const std::string_view kind = a.substr(kKindOption.size());
      if (kind == lexoria::HardwareInfo::DESKTOP || kind == lexoria::HardwareInfo::DESKTOP_NOGPU)
        c.deviceKind = kind;
      else
        c.error = "unknown device kind \"" + std::string(kind) + "\"";
    } else if (a == "--device-kind") {
      c.error = "--device-kind needs a value: --device-kind=Desktop or --device-kind=Desktop_NoGPU";
    } else {
      c.error = "unknown option \"" + std::string(a) + "\"";
    }
  }
  return c;
}

// The text in lines of about `width` bytes, broken at spaces: the system's message box does not
// wrap, and one long line (a folder's path) would run off a small screen.
std::string wrapped(const std::string& text, std::size_t width) {
  std::string out, line;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  return out + line;
}

// A failure at start-up: on stderr, and in a message box for a start from the desktop, where no
// terminal shows stderr.
int failToStart(const std::string& why) {
  std::fprintf(stderr, "lexoria-qv: %s\n", why.c_str());
  platform::backend::showErrorBox(kProduct, wrapped(why, 60));
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  // Answered before anything opens: no window, no sound, no files.
  const CommandLine command = parseCommandLine(argc, argv);
  if (!command.error.empty()) {
    std::fprintf(stderr, "lexoria-qv: %s\n", command.error.c_str());
    printUsage(stderr);
    return 2;
  }
  if (command.help) {
    printUsage(stdout);
    return 0;
  }
  if (command.version) {
    std::printf("%s %s\n", kProduct, lexoria::kVersion);
    return 0;
  }
  platform::Runtime::instance().setApplication(kProduct, lexoria::kVersion);
  // One running copy per data folder: a second one would overwrite the first one's records.
  platform::InstanceLock instance;
  try {
    lexoria::Preference::getInstance();  // names the data folder
    instance = platform::lockDataFolder(platform::applicationStorageDirectory());
  } catch (const std::exception& e) {
    return failToStart(e.what());
  }
  if (!instance) return failToStart(instance.error);
  // Lesson results that could not be posted go out with the next successful member request.
  lexoria::ResultOutbox::install();
  // Downloads and cached files are checked for their kind before they are used.
  lexoria::DownloadLimits limits;
  limits.checkKinds = true;
  lexoria::ResourceDownloader::setDownloadLimits(limits);
  lexoria::LXMainOptions options;
  options.window.title = kProduct;
  options.window.stageWidth = lexoria::ApplicationView::kLogicalWidth;
  options.window.stageHeight = lexoria::ApplicationView::kLogicalHeight;
  // "Desktop_NoGPU" (argument or LEXORIA_DEVICE_KIND) selects the software renderer.
  std::string kind = command.deviceKind;
  if (const char* k = std::getenv("LEXORIA_DEVICE_KIND"); kind.empty() && k && *k) kind = k;
  if (kind == lexoria::HardwareInfo::DESKTOP_NOGPU) {
    options.hardwareType = kind;
    options.window.deviceKind = kind;
  }
  // Content scenes carry the common header bar.
  lexoria::CommonHeaderBar::installAsContentSceneHeaderBar();
  // The speech judges' dialogs and device queries.
  lexoria::SpeechHost::install(std::make_shared<lexoria::LessonSpeechHost>());
  // Error reports ask the shared microphone whether it can be opened.
  lexoria::GlobalErrorHandler::setMicrophoneStatusSource(lexoria::SpeakingJudgeAgent::getMicrophoneStatus);
  try {
    lexoria::SceneLogin::registerClass();
    lexoria::SceneDoor::registerClass();
    lexoria::SceneListening::registerClass();
    lexoria::SceneWriting::registerClass();
    // Developer scenes and the canned client: their factories make nothing without a debug deployment.
    lexoria::DeveloperScenes::registerAll();
    lexoria::SceneListeningTest::registerClass();
    lexoria::SceneAppTop::registerClass();
    lexoria::HomeMessageScreens::install();
    lexoria::SceneWordSortsAndFillInTheBlanks::registerClass();
    lexoria::SceneReading::registerClass();
    lexoria::SceneRoleplay::registerClass();
    lexoria::ScenePatternPractice::registerClass();
    lexoria::SceneAnnouncement::registerClass();
    lexoria::SceneResponse::registerClass();
    lexoria::ScenePronounceDescription::registerClass();
    lexoria::ScenePronounceReadAloud::registerClass();
    lexoria::SceneShortTermAppTop::registerClass();
    lexoria::SceneShortTermDoor::registerClass();
    lexoria::SceneWritingTop::registerClass();
    lexoria::SceneSpeakingDoor::registerClass();
    lexoria::SceneSpeakingPartDoor::registerClass();
    lexoria::SceneMovieHowToUse::registerClass();
    lexoria::SceneFirstGoalSetting::registerClass();
    lexoria::LexoriaQV app(options);
    app.run();
  } catch (const std::exception& e) {
    return failToStart(e.what());
  }
  return 0;
}
