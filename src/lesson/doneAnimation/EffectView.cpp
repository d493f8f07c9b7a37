/*
 * Supplies effects with the view's size, a scheduler and random numbers. Without an application
 * view the size falls back to the logical one.
 */
#include "lesson/doneAnimation/EffectView.h"

#include <random>

#include "WyPlatform/ApplicationView.h"
#include "platform/display/Engine.h"

namespace lexoria::effectView {

namespace {
std::mt19937& generator() {
  // Seeded on first use and then shared by both random functions; it has no lock, so call them
  // from one thread.
  static std::mt19937 g{std::random_device{}()};
  return g;
}
}  // namespace

double width() {
  const auto& v = ApplicationView::view();
  return v ? v->width() : ApplicationView::kLogicalWidth;
}

double height() {
  const auto& v = ApplicationView::view();
  return v ? v->height() : ApplicationView::kLogicalHeight;
}

std::shared_ptr<platform::Juggler> juggler(const std::shared_ptr<platform::Juggler>& given) {
  if (given) return given;
  if (auto* engine = platform::Engine::current()) return engine->jugglerPtr();
  return nullptr;
}

int randomBelow(int n) {
  // The distribution needs its lower bound no higher than its upper one, and n = 0 would ask for 0
  // to -1.
  if (n <= 0) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(generator());
}

double randomBetween(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(generator()); }

}  // namespace lexoria::effectView
