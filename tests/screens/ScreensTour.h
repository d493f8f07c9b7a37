#pragma once
// The screens tour: one application on its embedded default, driven step by step; each step
// reaches one screen and the tour saves what is drawn.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/scene/StoryBoard.h"
#include "platform/core/Trace.h"
#include "platform/core/Value.h"
#include "platform/display/objects/DisplayObject.h"
#include "support/engine/HeadlessEngine.h"

namespace lexoria {
class LexoriaQV;
}

namespace screenstour {

// A temporary home for the application's saved settings and cache, removed when the tour ends.
class ScratchHome {
 public:
  ScratchHome();
  ~ScratchHome();
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;

 private:
  std::filesystem::path dir_;
};

class Tour {
public:
  // `device` names the folder of this run's saved state under `out` (one per process).
  explicit Tour(std::filesystem::path out, const std::string& device = "device");
  ~Tour();

  testsupport::HeadlessEngine& headless() { return *headless_; }
  lexoria::LexoriaQV& app() { return *app_; }
  // Steps the engine (one frame time a step) until `done` holds; false after `maxSeconds`.
  bool waitUntil(const std::function<bool()>& done, double maxSeconds = 30);
  // Lets animations and fades finish.
  void settle(double seconds = 1.5);

  // Saves the drawn frame as <name>.png and adds it to the index.
  bool shot(const std::string& name, const std::string& title);
  // From here on every frame is drawn, each inside its changes from the one before, and shot()
  // compares the frame so drawn with the same frame drawn whole.
  void compareDamage();
  // After shot(): how the two differed (empty when they did not or were not compared).
  const std::string& damageMismatch() const { return damageMismatch_; }
  // The index of every picture of the tour found in the output folder, in tour order: runs of
  // single sections in several processes share one folder and one index.
  void writeIndex() const;
  // Trace lines that tell of a missing asset, a failed download or an uncaught error.
  std::vector<std::string> problems() const;
  // The layout check of the frame last drawn at the stage's own size, one line per offence.
  std::vector<std::string> layoutOffences();
  // Draws the same state again in a window of w by h pixels (the stage letterboxed into it) and
  // saves it as <out>/<w>x<h>/<name>.png; then points at the centre of every touchable object
  // through that window and gives the objects the pointer did not land on. Back at the stage's
  // own size on return.
  std::vector<std::string> atWindowSize(const std::string& name, int w, int h);

private:
  std::filesystem::path out_;
  platform::ScopedTraceCapture capture_;
  std::unique_ptr<testsupport::HeadlessEngine> headless_;
  std::unique_ptr<lexoria::LexoriaQV> app_;
  bool compareDamage_ = false;
  std::string damageMismatch_;
};

// One row of the tour: a screen's file name, its caption and how to reach it from the screen of
// the row before.
struct Step {
  std::string name;
  std::string title;
  std::function<bool(Tour&)> reach;
  int section = 0;  // the order of the section it belongs to, set on registration
};

// A topic's rows live in their own <Topic>Steps.cpp and register one section there:
//   const screenstour::Section kHome(20, "home", [] { return std::vector<Step>{...}; });
// Sections run in ascending `order`; the first row of a section reaches its screen from wherever
// the section before left the application (enter scenes by name, dismiss what you opened).
// Name rows "<order>_<nn>_<screen>" so the pictures sort in tour order.
class Section {
public:
  Section(int order, std::string name, std::function<std::vector<Step>()> rows);
};

// The order of the home section (HomeSteps.cpp), whose first row signs the sample member in.
inline constexpr int kHomeSection = 20;

// Every registered row, sections in order.
const std::vector<Step>& steps();

// Helpers for rows.
// Waits until the application's start-up phase is one of `phases`.
bool phaseReached(Tour& t, std::initializer_list<const char*> phases, double maxSeconds);
// Enters a scene by its qualified name with the default fade and waits until it is current.
Step scene(std::string name, std::string title, const char* sceneName,
           platform::Value params = platform::Value::object(),
           double settleSeconds = 2.5);
platform::Value object(std::initializer_list<std::pair<const char*, platform::Value>> entries);
// The current scene as S, or null.
template <class S> std::shared_ptr<S> currentScene() {
  return std::dynamic_pointer_cast<S>(lexoria::StoryBoard::getCurrentScene());
}
// A tap at the centre of `o`.
void tapCentre(Tour& t, const platform::DisplayObject& o);
// The lessons' member: signed in (the demo account) when no one is, the summary fetched, the
// regular course's mode chosen. Gives the member's id.
std::string signInMember(Tour& t);
// Enters `sceneName` through the pass-through scene, as a retry enters a lesson again.
void enterThroughTransition(const char* sceneName, const platform::Value& params);

}  // namespace screenstour
