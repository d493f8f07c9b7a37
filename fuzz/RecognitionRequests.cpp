// What the local recognizer reads from its loopback peers and its package: multipart recognition
// requests, the options of field "d" and grammar files.
#include "FuzzSupport.h"
#include "localrecognizer/RecognitionForm.h"
#include "localrecognizer/RecognitionGrammar.h"

using namespace lexoria::localrecognizer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::quiet();
  const std::string_view input = fuzzsupport::text(data, size);
  if (auto form = RecognitionForm::parse(input, "multipart/form-data; boundary=-------------------------7109410252")) {
    if (form->audio.size() > input.size()) fuzzsupport::fail("more audio than body");
    if (auto d = form->fields.find("d"); d != form->fields.end()) (void)RecognitionForm::options(d->second);
  }
  (void)RecognitionForm::options(input);
  (void)RecognitionForm::decoded(input);
  const auto grammar = RecognitionGrammar::parse(input);
  for (const auto& rule : grammar.rules)
    if (rule.name.empty() || rule.written.empty()) fuzzsupport::fail("an empty rule was kept");
  return 0;
}
