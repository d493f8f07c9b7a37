/*
 * Drops frame time that arrives during a pause, so nothing catches up on resume, and reports an
 * infinite wait until then.
 */
#include "WyPlatform/flow/PausableJuggler.h"

#include <limits>

namespace lexoria {

void PausableJuggler::advanceTime(double seconds) {
  if (_isPaused) return;
  Juggler::advanceTime(seconds);
}

double PausableJuggler::secondsUntilDue() const {
  return _isPaused ? std::numeric_limits<double>::infinity() : Juggler::secondsUntilDue();
}

}  // namespace lexoria
