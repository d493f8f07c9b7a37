#pragma once
// Decodes one recorded answer with pocketsphinx against a question's expected utterances plus a
// garbage path of common words, and scores it. The confidence compares the best expected
// utterance with the best garbage reading of the same audio: a margin per frame of speech on a
// logistic curve. Variant pronunciations of the expected words (a Japanese vowel after a final
// consonant, a substituted consonant) show up as traced pronunciation errors. Not thread-safe:
// one decoder serves one thread.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "localrecognizer/RecognitionGrammar.h"

struct ps_decoder_s;

namespace lexoria::localrecognizer {

struct SphinxApi;

struct RecognizedSyllable {
  std::string vowel;
  std::int32_t startMs = 0, endMs = 0, vowelStartMs = 0, vowelEndMs = 0;
  std::int32_t vowelPower = 0;  // dB of the vowel's mean power over full scale, plus 96
  double pitch = 0, pitchBeginning = 0, pitchEnding = 0, pitchGradient = 0;  // Hz; gradient Hz per s
  double prosodyScore = 0;
  std::optional<double> prosodyScoreDeviation;  // from the teacher's score of the same syllable
};

struct RecognizedError {
  std::string type;
  std::int32_t startMs = 0, endMs = 0;
  std::int32_t wordIndex = 0, phonemeIndex = 0;
  double score = 0;
};

struct RecognizedWord {
  std::string written;
  double confidence = 0;
  std::int32_t startMs = 0, endMs = 0;
  std::string tag;  // 1-based position in the expected sentence, or empty for a garbage word
};

struct Recognition {
  std::vector<RecognizedWord> words;  // empty: nothing was heard
  double confidence = 0;
  std::int32_t startMs = 0, endMs = 0;
  std::string ruleName;
  bool wildcardOnly = false;  // only the garbage path matched
  double margin = 0;          // expected over garbage reading, per frame of speech
  std::vector<RecognizedSyllable> syllables;
  std::vector<RecognizedError> errors;
};

class LocalDecoder {
public:
  struct Model {
    std::filesystem::path acoustic;
    std::filesystem::path dictionary;
  };
  // Debian's pocketsphinx-en-us.
  static Model debianModel();

  // Throws std::runtime_error when the model cannot be loaded.
  explicit LocalDecoder(const Model& model);
  ~LocalDecoder();
  LocalDecoder(const LocalDecoder&) = delete;
  LocalDecoder& operator=(const LocalDecoder&) = delete;

  // `samples`: 16 kHz mono. Without rules every recognised common word counts as expected.
  Recognition decode(const std::vector<std::int16_t>& samples, const std::vector<GrammarRule>& rules,
                     const std::vector<std::string>& garbageWords, bool withSyllables);

  // The logistic curve from margin per frame to confidence.
  static double confidenceFromMargin(double marginPerFrame);

private:
  struct Segment {
    std::string word;
    int startFrame = 0, endFrame = 0;
    std::int32_t acoustic = 0;
    std::int32_t language = 0;
  };
  struct Pass {
    std::vector<Segment> segments;
    std::int32_t score = 0;
  };
  struct Variant {
    std::string word;     // dictionary name of the variant
    std::size_t type = 0;  // index into the error table
    int phoneme = 0;
  };

  Pass run(const std::string& jsgf, const std::vector<std::int16_t>& samples);
  static double spanMargin(const Pass& answer, const Pass& other, int first, int last);
  bool known(const std::string& token);
  std::vector<Variant> variantsOf(const std::string& token);
  std::string baseOf(const std::string& dictionaryWord, const Variant** variant) const;
  std::vector<RecognizedSyllable> syllablesOf(const std::vector<std::int16_t>& samples,
                                              const std::vector<Segment>& words, const std::vector<double>& confidences);

  const SphinxApi* sx_ = nullptr;  // the libraries, opened with the first decoder
  ps_decoder_s* ps_ = nullptr;
  std::map<std::string, bool> known_;
  std::map<std::string, std::vector<Variant>> variants_;
  std::map<std::string, Variant> variantByWord_;
  std::map<std::string, std::string> searches_;  // grammar text -> search name
};

}  // namespace lexoria::localrecognizer
