/*
 * Writes a decoded answer as the line-based text of the recognition protocol. format() appends the
 * lines in a fixed order, with the items of a list joined by '|' on a single line. Text taken from
 * the result passes through clean() first, so it cannot add a separator and shift what follows.
 */
#include "localrecognizer/RecognitionReply.h"

#include <cmath>
#include <cstdio>

namespace lexoria::localrecognizer {

namespace {

constexpr char kSection = '\x04';

std::string number(double v, int decimals) {
  // NaN and infinity would print as words, not digits, so they go out as 0.
  if (!std::isfinite(v)) v = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Written forms never carry the protocol's separators.
std::string clean(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ':' && c != '|' && c != '\n' && c != '\r' && c != kSection) out += c;
  return out;
}

template <typename T, typename F>
std::string joined(const std::vector<T>& items, F each) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += '|';
    out += each(items[i]);
  }
  return out;
}

}  // namespace

std::string RecognitionReply::format(const Recognition& r, bool prosody) {
  std::string out;
  // One word might read "hello:0.875:120:480": text, confidence, start and end in milliseconds.
  // With no words the line is empty but keeps its place.
  out += joined(r.words, [](const RecognizedWord& w) {
    return clean(w.written) + ":" + number(w.confidence, 3) + ":" + std::to_string(w.startMs) + ":" +
           std::to_string(w.endMs);
  });
  out += '\n' + number(r.confidence, 3) + '\n';
  out += std::to_string(r.startMs) + "-" + std::to_string(r.endMs) + '\n';
  out += joined(r.words, [](const RecognizedWord& w) { return clean(w.tag); }) + '\n';
  out += clean(r.ruleName) + '\n';
  // Line 5, the status: empty for a recognition; "o" rejects a prosody request that found no
  // syllable to report.
  if (prosody && !r.words.empty()) {
    if (r.syllables.empty()) {
      // Ends with the same three line breaks as a reply without errors; traced errors are left out
      // on this path.
      out += "o\n\n\n";
      return out;
    }
    out += std::string(1, kSection) + kSection;
    out += joined(r.syllables, [](const RecognizedSyllable& s) {
      // Eleven values for a syllable, and a twelfth only when a deviation is present.
      return clean(s.vowel) + ":" + std::to_string(s.startMs) + ":" + std::to_string(s.endMs) + ":" +
             std::to_string(s.vowelStartMs) + ":" + std::to_string(s.vowelEndMs) + ":" + std::to_string(s.vowelPower) +
             ":" + number(s.pitch, 1) + ":" + number(s.pitchBeginning, 1) + ":" + number(s.pitchEnding, 1) + ":" +
             number(s.pitchGradient, 1) + ":" + number(s.prosodyScore, 3) +
             (s.prosodyScoreDeviation ? ":" + number(*s.prosodyScoreDeviation, 3) : std::string());
    });
  }
  out += '\n';
  // Without words the two marks above are not written even for prosody, so the single mark added
  // below would not be the third.
  if (!r.errors.empty() && !r.words.empty()) {
    // The error-tracer section follows the third section mark of the text.
    out += std::string(prosody ? 1 : 3, kSection);
    // The five rows run in parallel: entry n of each describes the same error.
    out += "ErrorTracer.Errors.Type," + joined(r.errors, [](const RecognizedError& e) { return clean(e.type); }) + '\n';
    out += "ErrorTracer.Errors.TimeTag," + joined(r.errors, [](const RecognizedError& e) {
             return std::to_string(e.startMs) + "-" + std::to_string(e.endMs);
           }) + '\n';
    out += "ErrorTracer.Errors.WordIndex," +
           joined(r.errors, [](const RecognizedError& e) { return std::to_string(e.wordIndex); }) + '\n';
    out += "ErrorTracer.Errors.PhonemeIndex," +
           joined(r.errors, [](const RecognizedError& e) { return std::to_string(e.phonemeIndex); }) + '\n';
    out += "ErrorTracer.Errors.Score," + joined(r.errors, [](const RecognizedError& e) { return number(e.score, 3); });
  }
  out += "\n\n";
  return out;
}

}  // namespace lexoria::localrecognizer
