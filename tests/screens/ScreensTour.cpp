// lexoria-screens [--out DIR] [--sections N,M]: walks every screen of the application on its
// embedded default (or those of the sections of the given orders) and writes DIR/<screen>.png and
// DIR/index.html (DIR defaults to build/screens). Exits 1 when a screen cannot be reached or when
// a screen asked for an asset that it did not find.
#include "ScreensTour.h"

namespace fs = std::filesystem;

#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <system_error>

#include "WyPlatform/scene/StoryBoard.h"
#include "home/SceneLogin.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/data/Json.h"
#include "config/LessonResults.h"
#include "shell/SceneNames.h"
#include "shell/HardwareInfo.h"
#include "shell/LexoriaQV.h"
#include "platform/core/RunLoop.h"
#include "platform/display/text/FontRegistry.h"
#include "platform/display/textures/Texture.h"
#include "platform/storage/Folders.h"
#include "platform/display/input/TouchEvent.h"
#include "support/layout/LayoutCheck.h"
#include "WyPlatform/button/ActivatableButton.h"

namespace screenstour {

namespace fs = std::filesystem;

namespace {

// What a clean tour never traces.
const char* const kProblemSigns[] = {"is not loaded", "uncaught error", "download failed", "cannot read",
                                     "refused content path", "no sound named", "Failed"};

// A not-found status, as a number of its own: timed trace lines carry milliseconds ("84049\t:\t...
// (3550)") that may hold the same digits, and request dumps carry hex ids ("...5dc404f579...")
// that differ from run to run.
bool tellsOfNotFound(const std::string& line) {
  static const std::regex notFound("(^|[^0-9A-Za-z])404([^0-9A-Za-z]|$)");
  static const std::regex timed("^[0-9]+\t:(.*) \\([0-9-]+\\)$");
  std::smatch m;
  const std::string text = std::regex_match(line, m, timed) ? m[1].str() : line;
  return std::regex_search(text, notFound);
}

std::string escapeHtml(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

struct SectionEntry {
  int order;
  std::string name;
  std::function<std::vector<Step>()> rows;
};

// Function-local so sections registered from other files' static initialisers find it built.
std::vector<SectionEntry>& sections() {
  static std::vector<SectionEntry> all;
  return all;
}

}  // namespace

Section::Section(int order, std::string name, std::function<std::vector<Step>()> rows) {
  sections().push_back({order, std::move(name), std::move(rows)});
}

const std::vector<Step>& steps() {
  static const std::vector<Step> all = [] {
    std::vector<SectionEntry> ordered = sections();
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const SectionEntry& a, const SectionEntry& b) { return a.order < b.order; });
    std::vector<Step> rows;
    for (const SectionEntry& s : ordered)
      for (Step& step : s.rows()) {
        step.section = s.order;
        rows.push_back(std::move(step));
      }
    return rows;
  }();
  return all;
}

bool phaseReached(Tour& t, std::initializer_list<const char*> phases, double maxSeconds) {
  return t.waitUntil(
      [&] {
        for (const char* p : phases)
          if (t.app().phase() == p) return true;
        return false;
      },
      maxSeconds);
}

Step scene(std::string name, std::string title, const char* sceneName, platform::Value params,
           double settleSeconds) {
  return {std::move(name), std::move(title), [sceneName, params, settleSeconds](Tour& t) {
            platform::Value options = platform::Value::object();
            options.set("params", params);
            lexoria::StoryBoard::gotoScene(platform::Value(sceneName), options);
            bool entered =
                t.waitUntil([&] { return lexoria::StoryBoard::getCurrentSceneName() == sceneName; }, 10);
            t.settle(settleSeconds);
            return entered;
          }};
}

platform::Value object(std::initializer_list<std::pair<const char*, platform::Value>> entries) {
  platform::Value v = platform::Value::object();
  for (const auto& [k, x] : entries) v.set(k, x);
  return v;
}

void tapCentre(Tour& t, const platform::DisplayObject& o) {
  t.headless().tapCentre(o);
}

std::string signInMember(Tour& t) {
  auto& api = lexoria::LXQVServerAPIClient::getInstance();
  if (api.unique_id().empty()) {
    bool answered = false;
    api.login("sakura01", "sample-pass", [&answered](bool, std::uint32_t, const std::optional<std::string>&) { answered = true; });
    t.waitUntil([&answered] { return answered; }, 10);
  }
  if (!api.summary()) {
    bool fetched = false;
    api.updateCachedSummary([&fetched](bool, std::uint32_t, const std::optional<std::string>&,
                                       const std::optional<std::string>&) { fetched = true; });
    t.waitUntil([&fetched] { return fetched; }, 10);
  }
  const std::string member = api.unique_id();
  lexoria::LessonResults::saveUserSelectInfo(member, platform::parseJson(R"({"selectedModeId":1})").value);
  return member;
}

void enterThroughTransition(const char* sceneName, const platform::Value& params) {
  lexoria::StoryBoard::gotoScene(
      platform::Value(lexoria::SceneNames::TRANSITION),
      object({{"params", object({{"next", platform::Value(sceneName)}, {"option", object({{"params", params}})}})}}));
}

Tour::Tour(fs::path out, const std::string& device) : out_(std::move(out)) {
  std::error_code ec;
  fs::create_directories(out_, ec);
  // A fresh device: no saved accounts, no cache, no records of earlier runs.
  const fs::path state = out_ / device;
  fs::remove_all(state, ec);
  fs::create_directories(state, ec);
  platform::useFoldersUnder(state, LEXORIA_TOUR_PACKAGE);
  headless_ = std::make_unique<testsupport::HeadlessEngine>();
  lexoria::LXMainOptions options;
  options.engine = &headless_->engine();
  options.hardwareType = lexoria::HardwareInfo::DESKTOP_NOGPU;
  app_ = std::make_unique<lexoria::LexoriaQV>(std::move(options));
}

Tour::~Tour() {
  app_.reset();
  headless_.reset();
}

bool Tour::waitUntil(const std::function<bool()>& done, double maxSeconds) {
  const int frames = static_cast<int>(maxSeconds / headless_->frameTime());
  for (int i = 0; i < frames && !done(); ++i) headless_->step();
  return done();
}

void Tour::settle(double seconds) { headless_->stepFrames(static_cast<int>(seconds / headless_->frameTime())); }

bool Tour::shot(const std::string& name, const std::string& title) {
  headless_->step();
  (void)title;
  damageMismatch_.clear();
  if (compareDamage_) {
    platform::Engine& e = headless_->engine();
    const platform::backend::Surface drawn = e.capture();
    e.drawFrame();
    const platform::backend::Surface whole = e.capture();
    if (!drawn || !whole || drawn.width() != whole.width() || drawn.height() != whole.height()) {
      damageMismatch_ = "the frames could not be read";
    } else {
      int differing = 0, x0 = drawn.width(), y0 = drawn.height(), x1 = -1, y1 = -1;
      for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
          if (drawn.row(y)[x] != whole.row(y)[x]) {
            ++differing;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
          }
      if (differing > 0)
        damageMismatch_ = std::to_string(differing) + " pixels differ from the whole frame, within (" +
                          std::to_string(x0) + ", " + std::to_string(y0) + ") to (" + std::to_string(x1) + ", " +
                          std::to_string(y1) + ")";
    }
  }
  return headless_->saveScreenshot((out_ / (name + ".png")).string());
}

void Tour::compareDamage() {
  compareDamage_ = true;
  headless_->engine().setDrawOnDemand(false);
}

void Tour::writeIndex() const {
  std::ofstream html(out_ / "index.html");
  html << "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\"><title>Lexoria QV screens</title>\n"
          "<style>body{font-family:sans-serif;background:#f4f1ea;margin:24px}"
          "figure{display:inline-block;margin:12px;width:560px;vertical-align:top}"
          "img{width:560px;border:1px solid #ccc;background:#000}figcaption{margin-top:6px}</style>"
          "</head><body>\n<h1>Lexoria QV: every screen</h1>\n";
  for (const Step& step : steps()) {
    const std::string& name = step.name;
    const std::string& title = step.title;
    std::error_code ec;
    if (!fs::exists(out_ / (name + ".png"), ec)) continue;
    html << "<figure><a href=\"" << name << ".png\"><img src=\"" << name << ".png\" alt=\"" << escapeHtml(title)
         << "\"></a><figcaption>" << escapeHtml(name) << ": " << escapeHtml(title) << "</figcaption></figure>\n";
  }
  html << "</body></html>\n";
}

std::vector<std::string> Tour::problems() const {
  std::vector<std::string> out;
  for (const std::string& line : capture_.lines()) {
    bool problem = tellsOfNotFound(line);
    for (const char* sign : kProblemSigns) problem = problem || line.find(sign) != std::string::npos;
    if (problem) out.push_back(line);
  }
  return out;
}

namespace {

// A button that looks switched off.
const testsupport::LayoutRules kAppRules{[](const platform::DisplayObject& o) {
  if (auto* a = dynamic_cast<const lexoria::ActivatableButton*>(&o)) return !a->looksActivated();
  auto* b = dynamic_cast<const lexoria::PushCancelButton*>(&o);
  return b && !b->enabled();
}};

}  // namespace

std::vector<std::string> Tour::layoutOffences() {
  std::vector<std::string> out;
  for (const auto& o : testsupport::checkLayout(
           headless_->stage(), [this](int x, int y) { return headless_->pixelAt(x + 0.5, y + 0.5); }, kAppRules))
    out.push_back(testsupport::describe(o));
  return out;
}

std::vector<std::string> Tour::atWindowSize(const std::string& name, int w, int h) {
  platform::Stage& stage = headless_->stage();
  // What a touch reaches at the stage's own size is what it must reach through the scaled window.
  std::vector<testsupport::TouchTarget> targets;
  for (auto& t : testsupport::touchTargets(stage, kAppRules))
    if (testsupport::reaches(stage.hitTest(t.centre, true), t.object)) targets.push_back(std::move(t));
  std::vector<std::string> missed;
  headless_->resize(w, h);
  // A new surface holds no frame until one is drawn.
  headless_->engine().drawFrame();
  const fs::path folder = out_ / (std::to_string(w) + "x" + std::to_string(h));
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!headless_->saveScreenshot((folder / (name + ".png")).string())) missed.push_back("the picture could not be saved");
  platform::Engine& engine = headless_->engine();
  for (const auto& t : targets) {
    bool landed = false;
    platform::DisplayObject* object = t.object;
    auto listener = object->addEventListener(platform::TouchEvent::TOUCH, [&landed, object](platform::Event& e) {
      auto* te = dynamic_cast<platform::TouchEvent*>(&e);
      if (te && te->getTouch(object, platform::TouchPhase::HOVER)) landed = true;
    });
    // The window pixel under the object's centre, as a pointer there reports it.
    const platform::Point p = engine.stageToWindow(t.centre);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = static_cast<Sint32>(std::floor(p.x));
    motion.motion.y = static_cast<Sint32>(std::floor(p.y));
    headless_->pushEvent(motion);
    headless_->step(0);
    object->removeEventListener(platform::TouchEvent::TOUCH, listener);
    if (!landed) missed.push_back(t.path);
  }
  // The pointer leaves the stage: no hover stays behind for the next screen.
  SDL_Event away{};
  away.type = SDL_MOUSEMOTION;
  away.motion.x = -10;
  away.motion.y = -10;
  headless_->pushEvent(away);
  headless_->step(0);
  headless_->resize(testsupport::HeadlessEngine::kStageWidth, testsupport::HeadlessEngine::kStageHeight);
  return missed;
}

ScratchHome::ScratchHome() {
  std::string dir = (fs::temp_directory_path() / "lexoria-screens-XXXXXX").string();
  if (!mkdtemp(dir.data())) return;
  dir_ = dir;
  setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 0);
  setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 0);
}

ScratchHome::~ScratchHome() {
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

}  // namespace screenstour

// The program (left out where the tour's steps are built into another one, the tour benchmark).
#ifndef LEXORIA_TOUR_WITHOUT_MAIN

namespace {

// The window sizes every screen is drawn at besides the stage's own (4:3 letterboxed, 16:9 scaled
// up, and the application's own default window, 16:9 scaled down).
constexpr std::pair<int, int> kWindowSizes[] = {{800, 600}, {1920, 1080}, {1280, 720}};

// "20,22" -> {20, 22}; empty for none.
std::set<int> parseSections(const std::string& list) {
  std::set<int> out;
  std::size_t at = 0;
  while (at < list.size()) {
    std::size_t end = list.find(',', at);
    if (end == std::string::npos) end = list.size();
    out.insert(std::atoi(list.substr(at, end - at).c_str()));
    at = end + 1;
  }
  return out;
}

}  // namespace

namespace {

// Resident memory of this process in MB (0 where /proc does not tell).
double residentMb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  int got = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return got == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

double medianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// What drawing the screen just pictured costs: the engine's whole frame (tree, overlays,
// submission) against a plain SDL2 program blitting the finished picture onto a software
// renderer of the same size, alternating; and how many of a few more frames of the real loop
// are drawn while nothing is touched (zero on a still screen).
struct DrawFigures {
  double drawMs = 0, anchorMs = 0;
  int idleDraws = 0;
};

DrawFigures measureDrawing(testsupport::HeadlessEngine& h, const fs::path& picture) {
  using Clock = std::chrono::steady_clock;
  DrawFigures out;
  platform::Engine& e = h.engine();
  SDL_Surface* shown = IMG_Load(picture.c_str());
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, e.windowWidth(), e.windowHeight(), 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  SDL_Texture* blit = r && shown ? SDL_CreateTextureFromSurface(r, shown) : nullptr;
  if (blit) SDL_SetTextureBlendMode(blit, SDL_BLENDMODE_NONE);  // the picture is opaque: a copy
  std::vector<double> engineMs, anchorMs;
  for (int i = 0; i < 5; ++i) {
    const auto t0 = Clock::now();
    e.drawFrame();
    const auto t1 = Clock::now();
    if (blit) {
      SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
      SDL_RenderClear(r);
      SDL_RenderCopy(r, blit, nullptr, nullptr);
      SDL_RenderFlush(r);
    }
    const auto t2 = Clock::now();
    engineMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    anchorMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  out.drawMs = medianOf(engineMs);
  out.anchorMs = blit ? medianOf(anchorMs) : 0;
  if (blit) SDL_DestroyTexture(blit);
  if (r) SDL_DestroyRenderer(r);
  if (target) SDL_FreeSurface(target);
  if (shown) SDL_FreeSurface(shown);
  e.setDrawOnDemand(false);
  h.step();
  const std::uint64_t before = e.framesDrawn();
  h.stepFrames(3);
  out.idleDraws = static_cast<int>(e.framesDrawn() - before);
  e.setDrawOnDemand(true);
  return out;
}

}  // namespace

// lexoria-screens [--out DIR] [--sections N,M] [--index-only] [--list-sections] [--measure]
//                 [--repeat N] [--compare-damage]
// --compare-damage draws every frame of the walk as the real loop does on the software renderer
// (inside what changed since the frame before) and fails a screen whose frame so drawn differs
// from the same frame drawn whole in any pixel.
// --repeat walks the chosen sections N times over in the one process (a lesson's screens again
// and again, as a long session goes through them). --measure prints, after every screen, the seconds it took, the resident memory, the live
// textures and their pixels, the open fonts, the median and longest frame of its logic (what a
// frame costs besides drawing), and the cost of drawing it (measureDrawing):
// "measure: <n> <screen> seconds=<s> rss_mb=<m> textures=<t> texture_mb=<b> fonts=<f>
// frame_ms=<median> longest_ms=<l> draw_ms=<d> anchor_ms=<a> idle_draws=<i> pass=<p>".
int main(int argc, char** argv) {
  fs::path out = fs::path(LEXORIA_SOURCE_DIR) / "build" / "screens";
  std::set<int> only;
  std::string onlyText;
  bool indexOnly = false;
  bool measure = false;
  bool compareDamage = false;
  int passes = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) out = argv[++i];
    else if (a == "--sections" && i + 1 < argc) only = parseSections(onlyText = argv[++i]);
    else if (a == "--index-only") indexOnly = true;
    else if (a == "--measure") measure = true;
    else if (a == "--repeat" && i + 1 < argc) passes = std::max(1, std::atoi(argv[++i]));
    else if (a == "--compare-damage") compareDamage = true;
    else if (a == "--list-sections") {
      std::set<int> all;
      for (const screenstour::Step& step : screenstour::steps()) all.insert(step.section);
      for (int n : all) std::printf("%d\n", n);
      return 0;
    }
  }
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The tour walks a fresh member's screens: its saved settings and its content cache live in a
  // folder of its own (unless the caller names them), so neither the user's data nor another tour
  // running at the same time changes what it shows.
  screenstour::ScratchHome scratch;
  int failures = 0;
  std::size_t shown = 0;
  std::vector<std::string> problems;
  try {
    lexoria::SceneLogin::registerClass();
    screenstour::Tour tour(out, only.empty() ? "device" : "device-" + onlyText);
    if (indexOnly) {
      tour.writeIndex();
      return 0;
    }
    if (compareDamage) tour.compareDamage();
    // A section run on its own starts where the sections before it leave the application: at
    // the login scene after start-up and, after the home section, signed in at the home (its
    // first row, replayed without a picture).
    if (!only.empty() && !only.count(10)) {
      if (!screenstour::phaseReached(tour, {"firstScene"}, 30)) {
        std::fprintf(stderr, "screens: the application did not reach its first scene\n");
        return 1;
      }
      tour.settle(4);
    }
    // Sections past the home's start signed in at the home; without the home section, its first
    // row signs in before the first of them (after the login section's rows, if those ran).
    const auto& all = screenstour::steps();
    const auto signIn = std::find_if(all.begin(), all.end(),
                                     [](const screenstour::Step& s) { return s.section == screenstour::kHomeSection; });
    bool signedIn = only.empty() || only.count(screenstour::kHomeSection);
    std::vector<double> frameMs;
    std::chrono::steady_clock::time_point frameStart;
    platform::LoopToken frameBegins, frameEnds;
    if (measure) {
      frameBegins = platform::RunLoop::main().add(platform::FramePhase::OsEvents,
                                                  [&](double) { frameStart = std::chrono::steady_clock::now(); });
      frameEnds = platform::RunLoop::main().add(platform::FramePhase::Present, [&](double) {
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameStart).count());
      });
    }
    for (int pass = 1; pass <= passes; ++pass)
    for (const screenstour::Step& step : screenstour::steps()) {
      if (!only.empty() && !only.count(step.section)) continue;
      if (!signedIn && step.section > screenstour::kHomeSection) {
        if (signIn == all.end() || !signIn->reach(tour)) {
          std::fprintf(stderr, "screens: could not sign in at the home before the section\n");
          return 1;
        }
        signedIn = true;
      }
      ++shown;
      frameMs.clear();
      const auto started = std::chrono::steady_clock::now();
      if (!step.reach(tour)) {
        std::fprintf(stderr, "screens: could not reach %s (%s)\n", step.name.c_str(), step.title.c_str());
        ++failures;
      }
      if (!tour.shot(step.name, step.title)) {
        std::fprintf(stderr, "screens: could not save %s\n", step.name.c_str());
        ++failures;
      }
      if (!tour.damageMismatch().empty()) {
        std::fprintf(stderr, "damage: %s drawn inside its changes: %s\n", step.name.c_str(),
                     tour.damageMismatch().c_str());
        ++failures;
      }
      for (const std::string& offence : tour.layoutOffences()) {
        std::fprintf(stderr, "layout: %s %s\n", step.name.c_str(), offence.c_str());
        ++failures;
      }
      for (const auto& [w, h] : kWindowSizes)
        for (const std::string& missed : tour.atWindowSize(step.name, w, h)) {
          std::fprintf(stderr, "screens: %s at %dx%d: a touch at its centre misses %s\n", step.name.c_str(), w, h,
                       missed.c_str());
          ++failures;
        }
      if (measure) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::sort(frameMs.begin(), frameMs.end());
        const double median = frameMs.empty() ? 0 : frameMs[frameMs.size() / 2];
        const double longest = frameMs.empty() ? 0 : frameMs.back();
        const DrawFigures drawing = measureDrawing(tour.headless(), out / (step.name + ".png"));
        std::printf("measure: %zu %s seconds=%.3f rss_mb=%.1f textures=%zu texture_mb=%.1f fonts=%zu frame_ms=%.3f "
                    "longest_ms=%.3f draw_ms=%.3f anchor_ms=%.3f idle_draws=%d pass=%d\n",
                    shown, step.name.c_str(), seconds, residentMb(), platform::Texture::liveRootCount(),
                    static_cast<double>(platform::Texture::liveRootBytes()) / (1024.0 * 1024.0),
                    platform::FontRegistry::shared().cachedFontCount(), median, longest, drawing.drawMs,
                    drawing.anchorMs, drawing.idleDraws, pass);
        std::fflush(stdout);
      }
    }
    tour.writeIndex();
    problems = tour.problems();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "screens: %s\n", e.what());
    return 1;
  }
  for (const std::string& p : problems) std::fprintf(stderr, "screens: %s\n", p.c_str());
  std::printf("screens: %zu screens in %s/index.html\n", shown, out.string().c_str());
  return failures || !problems.empty() ? 1 : 0;
}

#endif  // LEXORIA_TOUR_WITHOUT_MAIN
