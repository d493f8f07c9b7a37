/*
 * Encodes request fields as text for the form. createID joins the engine mode name and the options
 * with plain spaces and encodes each option once, while the four short fields are encoded twice.
 */
#include "speech/sonarik/service/SendParameter.h"

#include "platform/data/PercentEncoding.h"
#include "speech/sonarik/util/NumberText.h"

namespace lexoria::sonarik {

namespace {

// URI rule, then the multi-byte escape over its result (so a "%" becomes "%25").
std::string doubleEncode(const std::string& value) {
  if (value.empty()) return {};
  // For example, "a b" becomes "a%20b" and then "a%2520b".
  return platform::escapeMultiByte(platform::encodeURI(value));
}

void option(std::string& out, const std::string& text) {
  // The separating space stays unencoded, whereas a space inside the option becomes "%20", so the
  // two remain distinct.
  out += ' ';
  out += platform::encodeURI(text);
}

}  // namespace

std::string SendParameter::getConfidenceLevelString() const {
  return confidenceThreshold.empty() ? std::string() : "confidenceLevel=" + confidenceThreshold;
}

std::string SendParameter::createID() const {
  std::string d = engineModeName;
  // With a teacher speech id, the extension comes only from the teacher prosody result; the
  // extension field is ignored even when that result is empty.
  if (!teacherSpeechId.empty()) {
    if (!teacherProsodyResult.empty()) option(d, "extension=" + teacherProsodyResult);
  } else if (!extension.empty()) {
    option(d, "extension=" + extension);
  }
  // This option is sent even without grammar files; " a" and "b " give "grammarFileNames=a|b"
  // before encoding.
  std::string grammars = "grammarFileNames=";
  for (std::size_t i = 0; i < grammarFiles.size(); ++i) {
    if (i > 0) grammars += '|';
    grammars += trimBlanks(grammarFiles[i]);
  }
  option(d, grammars);
  const std::pair<const char*, const std::string*> rest[] = {
      {"profileId=", &profileId},         {"profileWords=", &profileWords},
      {"confidenceLevel=", &confidenceThreshold}, {"speedVsAccuracy=", &speedVsAccuracy},
      {"completeTimeout=", &completeTimeout}, {"keepAttribute=", &keepAttribute},
      {"terminalId=", &terminalId},       {"terminalInfo=", &terminalInfo},
      {"sessionId=", &sessionId},
  };
  for (const auto& [name, value] : rest)
    if (!value->empty()) option(d, name + *value);
  // An explicit mode wins; the prosody flag counts only when it is exactly "true".
  if (!mode.empty()) {
    option(d, "mode=" + mode);
  } else if (prosodyResultEnabled == "true") {
    option(d, std::string("mode=") + PRODOSYRESULTENABLED_MODE_VALUE);
  }
  return d;
}

std::string SendParameter::createCodec() const { return doubleEncode(codec); }
std::string SendParameter::createType() const { return doubleEncode(type); }
std::string SendParameter::createAuthorization() const { return doubleEncode(serviceKeyword); }
std::string SendParameter::createEncoding() const { return doubleEncode(encoding); }

}  // namespace lexoria::sonarik
