#pragma once
// The fields of one recognition request and their form-field encoders.
#include <string>
#include <vector>

#include "speech/sonarik/service/Parameter.h"

namespace lexoria::sonarik {

class SendParameter : public Parameter {
public:
  static constexpr const char* PRODOSYRESULTENABLED_MODE_VALUE = "4194304";

  std::string httpServerName;
  std::string serviceKeyword;  // a secret: sent as field "u" only, never traced
  std::string engineModeName;
  std::string mode;
  std::string profileId;
  std::string profileWords;
  std::string speedVsAccuracy;
  std::string completeTimeout;
  std::string prosodyResultEnabled;
  std::string teacherSpeechId;
  std::string teacherProsodyResult;
  std::string extension;
  std::string keepAttribute;
  std::string terminalId;
  std::string terminalInfo;
  std::string sessionId;
  std::string confidenceThreshold;
  std::string codec = "MSB16K";
  std::string type;
  std::string encoding;
  std::vector<std::string> grammarFiles;
  std::string pcmdata;  // 16 kHz mono 16-bit samples, most significant byte first

  std::string createID() const;             // field "d"
  std::string createCodec() const;          // field "c"
  std::string createType() const;           // field "r"
  std::string createAuthorization() const;  // field "u"
  std::string createEncoding() const;       // field "e"
  std::string getConfidenceLevelString() const;
};

}  // namespace lexoria::sonarik
