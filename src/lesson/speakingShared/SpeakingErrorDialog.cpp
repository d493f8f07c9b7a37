/*
 * Traces each error code, then passes it to the installed opener, which is kept in a
 * function-local static.
 */
#include "lesson/speakingShared/SpeakingErrorDialog.h"

#include <utility>

#include "platform/core/Trace.h"

namespace lexoria {

namespace {
SpeakingErrorDialog::Opener& opener() {
  static SpeakingErrorDialog::Opener o;
  return o;
}
}  // namespace

void SpeakingErrorDialog::setOpener(Opener o) { opener() = std::move(o); }

void SpeakingErrorDialog::open(const std::string& code) {
  platform::trace("[SpeakingErrorDialog] " + code);
  // Calling an empty std::function would throw.
  if (opener()) opener()(code);
}

}  // namespace lexoria
