/*
 * Builds the error event from its code alone: the message comes from the LXResult lookup, with a
 * fallback for codes without a detail text.
 */
#include "memberapi/events/LexoriaErrorEvent.h"

#include "memberapi/LXResult.h"

namespace lexoria {

LexoriaErrorEvent::LexoriaErrorEvent(std::uint32_t c)
    : platform::Event(ERROR), code(c), message(LXResult::getResultDetail(c).value_or("")) {}

std::string LexoriaErrorEvent::toString() const {
  return "[LexoriaErrorEvent type=\"error\" code=" + std::to_string(code) + " message=\"" + message + "\"]";
}

}  // namespace lexoria
