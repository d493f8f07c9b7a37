#pragma once
// The screens tour: one application on its embedded default, driven step by step; each step
// reaches one screen and the tour saves what is drawn.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "support/engine/HeadlessEngine.h"

namespace lexoria {
class LexoriaQV;
}

namespace screenstour {

class Tour {
public:
  explicit Tour(std::filesystem::path out);
  ~Tour();

  testsupport::HeadlessEngine& headless() { return *headless_; }
  lexoria::LexoriaQV& app() { return *app_; }
  // Steps the engine (one frame time a step) until `done` holds; false after `maxSeconds`.
  bool waitUntil(const std::function<bool()>& done, double maxSeconds = 30);
  // Lets animations and fades finish.
  void settle(double seconds = 1.5);

  // Saves the drawn frame as <name>.png and adds it to the index.
  bool shot(const std::string& name, const std::string& title);
  void writeIndex() const;
  // Trace lines that tell of a missing asset, a failed download or an uncaught error.
  std::vector<std::string> problems() const;

private:
  std::filesystem::path out_;
  platform::ScopedTraceCapture capture_;
  std::unique_ptr<testsupport::HeadlessEngine> headless_;
  std::unique_ptr<lexoria::LexoriaQV> app_;
  std::vector<std::pair<std::string, std::string>> pictures_;
};

// One row of the tour: a screen's file name, its caption and how to reach it from the screen of
// the row before. A later screen adds a row to `steps()`.
struct Step {
  std::string name;
  std::string title;
  std::function<bool(Tour&)> reach;
};

const std::vector<Step>& steps();

}  // namespace screenstour
