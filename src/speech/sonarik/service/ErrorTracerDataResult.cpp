/*
 * Normalises the line ends of an error-type definition text, then keeps the map parsed from it.
 */
#include "speech/sonarik/service/ErrorTracerDataResult.h"

#include "speech/sonarik/service/RecognizeResultParser.h"

namespace lexoria::sonarik {

void ErrorTracerDataResult::loadDataParse(std::string_view text) {
  datas_ = RecognizeResultParser().errorTracerDataParase(normaliseLineEnds(text));
}

}  // namespace lexoria::sonarik
