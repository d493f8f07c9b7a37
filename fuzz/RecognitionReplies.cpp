// Recognition replies (with and without prosody), teacher-utterance files and error-type files.
#include "FuzzSupport.h"
#include "speech/sonarik/errortracer/ErrorTracer.h"
#include "speech/sonarik/service/ErrorTracerDataResult.h"
#include "speech/sonarik/service/SendResult.h"
#include "speech/sonarik/service/TeacherDataResult.h"

using namespace lexoria::sonarik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::quiet();
  const std::string_view input = fuzzsupport::text(data, size);
  // The same bytes are read in both modes, each time into a new SendResult, so the first reading
  // leaves no state for the second.
  for (bool prosody : {false, true}) {
    SendResult reply;
    reply.setResultData(input, prosody);
    if (reply.isAccept() && !reply.utterance()) fuzzsupport::fail("an accepted reply without an utterance");
  }
  // The three readers from here on have no property to check; they run so that a crash on this
  // input shows up.
  TeacherDataResult teacher;
  teacher.loadDataParse(input);
  ErrorTracerDataResult errorTypes;
  errorTypes.loadDataParse(input);
  (void)ErrorTracer::evaluate(input);
  return 0;
}
