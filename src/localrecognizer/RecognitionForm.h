#pragma once
// A recognition request as the service receives it: the multipart form's text fields and audio,
// and the recognition options of field "d".
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria::localrecognizer {

class RecognitionForm {
public:
  struct Options {
    std::string engineMode;
    std::vector<std::string> grammarFiles;
    bool prosody = false;
    std::string extension;
  };

  std::map<std::string, std::string> fields;  // text parts by name
  std::string audioName;
  std::string audio;

  // nullopt for a body that is not a multipart form of `contentType`'s boundary with one audio part.
  static std::optional<RecognitionForm> parse(std::string_view body, std::string_view contentType);
  // Options of field "d": the engine mode, then options each percent-encoded on its own.
  static Options options(std::string_view d);
  // A field value as sent: percent-encoded, possibly twice.
  static std::string decoded(std::string_view value);
};

}  // namespace lexoria::localrecognizer
