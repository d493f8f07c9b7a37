/*
 * Turns the raw body of a recognition request into text fields and audio, and takes apart the
 * option string sent in one of those fields. Parsing walks the body once with a single position,
 * and a departure from the expected layout rejects the whole request instead of returning a
 * partial form. Field values are stored exactly as sent, so the percent-encoding is undone
 * afterwards, with decoded() for a plain value or options() for the option list.
 */
#include "localrecognizer/RecognitionForm.h"

#include "platform/data/PercentEncoding.h"

namespace lexoria::localrecognizer {

namespace {

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

std::string quoted(std::string_view line, std::string_view key) {
  const std::string k = std::string(key) + "=\"";
  auto at = line.find(k);
  if (at == std::string_view::npos) return {};
  at += k.size();
  auto end = line.find('"', at);
  return end == std::string_view::npos ? std::string() : std::string(line.substr(at, end - at));
}

}  // namespace

std::optional<RecognitionForm> RecognitionForm::parse(std::string_view body, std::string_view contentType) {
  const std::string_view prefix = "multipart/form-data; boundary=";
  if (!startsWith(contentType, prefix)) return std::nullopt;
  const std::string delimiter = "--" + std::string(contentType.substr(prefix.size()));
  const std::string closing = "\r\n" + delimiter + "--\r\n";
  RecognitionForm form;
  std::size_t pos = 0;
  bool sawAudio = false;
  while (pos < body.size()) {
    // Each part must begin exactly where the last one ended. A closing boundary met here fails
    // too, so the audio has to be the last part.
    if (body.compare(pos, delimiter.size() + 2, delimiter + "\r\n") != 0) return std::nullopt;
    pos += delimiter.size() + 2;
    std::vector<std::string_view> headers;
    for (;;) {
      auto eol = body.find("\r\n", pos);
      if (eol == std::string_view::npos) return std::nullopt;
      auto line = body.substr(pos, eol - pos);
      pos = eol + 2;
      if (line.empty()) break;
      headers.push_back(line);
    }
    if (headers.empty()) return std::nullopt;
    const auto disposition = headers[0];
    const std::string name = quoted(disposition, "name");
    if (startsWith(disposition, "Content-Disposition: form-data;")) {
      auto end = body.find("\r\n", pos);
      if (end == std::string_view::npos) return std::nullopt;
      // A text value ends at its first line break; a second line of text would fail the delimiter
      // check of the next round.
      form.fields[name] = std::string(body.substr(pos, end - pos));
      pos = end + 2;
    } else if (startsWith(disposition, "Content-Disposition: attachment;")) {
      // The audio runs up to the closing boundary, which ends the body.
      if (body.size() < pos + closing.size() || body.substr(body.size() - closing.size()) != closing) return std::nullopt;
      form.audioName = name;
      form.audio = std::string(body.substr(pos, body.size() - closing.size() - pos));
      sawAudio = true;
      pos = body.size();
    } else {
      return std::nullopt;
    }
  }
  if (!sawAudio) return std::nullopt;
  return form;
}

std::string RecognitionForm::decoded(std::string_view value) {
  std::string v(value);
  // Two rounds at most: "%2541" becomes "%41", then "A". A round that cannot decode keeps the text
  // reached so far.
  for (int i = 0; i < 2 && v.find('%') != std::string::npos; ++i) {
    auto d = platform::percentDecode(v);
    if (!d) break;
    v = *d;
  }
  return v;
}

RecognitionForm::Options RecognitionForm::options(std::string_view d) {
  Options o;
  std::size_t pos = 0;
  bool first = true;
  while (pos <= d.size()) {
    auto space = d.find(' ', pos);
    auto item = d.substr(pos, space == std::string_view::npos ? std::string_view::npos : space - pos);
    pos = space == std::string_view::npos ? d.size() + 1 : space + 1;
    if (first) {
      o.engineMode = std::string(item);
      first = false;
      continue;
    }
    // Decoding follows the split at spaces, so an encoded space stays inside its option; text that
    // does not decode is used as sent.
    auto text = platform::percentDecode(item).value_or(std::string(item));
    if (startsWith(text, "grammarFileNames=")) {
      std::string_view names = std::string_view(text).substr(17);
      std::size_t p = 0;
      // Runs up to and including the end, so "a|" gives "a" and an empty name, and an empty list
      // gives one empty name.
      while (p <= names.size()) {
        auto bar = names.find('|', p);
        o.grammarFiles.emplace_back(names.substr(p, bar == std::string_view::npos ? std::string_view::npos : bar - p));
        p = bar == std::string_view::npos ? names.size() + 1 : bar + 1;
      }
    } else if (startsWith(text, "mode=")) {
      o.prosody = text == "mode=4194304";
    } else if (startsWith(text, "extension=")) {
      o.extension = text.substr(10);
    }
  }
  return o;
}

}  // namespace lexoria::localrecognizer
