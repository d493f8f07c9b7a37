#pragma once
// Runs steps one after the other: a function step gets `next` and continues the sequence
// when it calls it; a number waits that many seconds on the global scheduler; a text is a
// trace label. Pausing holds the next step until resume, never interrupting a running one.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/flow/IPausable.h"
#include "platform/core/Value.h"

namespace lexoria {

class SequencialExecute : public IPausable, public std::enable_shared_from_this<SequencialExecute> {
public:
  using Scheduler = std::function<void(double seconds, std::function<void()>)>;

  // Steps are function values (called with `next` as their one argument), numbers or texts.
  static std::shared_ptr<SequencialExecute> create(std::vector<platform::Value> steps, std::string name = "");

  void next();
  bool isPaused() const override { return _isPaused; }
  void pause() override { _isPaused = true; }
  void resume() override;
  int index() const { return _index; }
  std::size_t remaining() const { return _sequence.size() - front_; }

  // The scheduler of wait steps; by default delayed calls of the global juggler, which keep
  // running while a scene is paused.
  static void setScheduler(Scheduler s);

private:
  SequencialExecute(std::vector<platform::Value> steps, std::string name);
  std::vector<platform::Value> _sequence;
  std::size_t front_ = 0;
  std::string _name;
  int _index = 0;
  bool _isPaused = false;
  bool isBlockedByPause = false;
};

}  // namespace lexoria
