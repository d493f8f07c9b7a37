#include "WyPlatform/flow/PausableJuggler.h"

namespace lexoria {

void PausableJuggler::advanceTime(double seconds) {
  if (_isPaused) return;
  Juggler::advanceTime(seconds);
}

}  // namespace lexoria
