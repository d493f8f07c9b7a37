#pragma once
// Decodes one recorded answer with pocketsphinx against a question's expected utterances and
// scores every expected word on its own frames: against a free phone reading of the same audio
// (which can take any word or noise in its place) and against the same sentence in which the
// word may give way to its nearest-sounding dictionary words. A substituted or missing word thus
// comes back with a low confidence, and the answer is as sure as its weakest word. Variant
// pronunciations of the expected words (a Japanese vowel after a final consonant, a substituted
// consonant) show up as traced pronunciation errors. Not thread-safe: one decoder serves one
// thread.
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
  double margin = 0;          // the weakest expected word's evidence, per frame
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

  // `samples`: 16 kHz mono. `garbageWords`: the common words; without rules every recognised
  // common word counts as expected.
  Recognition decode(const std::vector<std::int16_t>& samples, const std::vector<GrammarRule>& rules,
                     const std::vector<std::string>& garbageWords, bool withSyllables);

  // The logistic curve from a word's evidence per frame to its confidence.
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

  const std::string* searchFor(const std::string& jsgf);
  Pass run(const std::string& search, const std::vector<std::int16_t>& samples);
  bool phoneLoop();
  const std::string* wordLoop(const std::vector<std::string>& words);
  const std::vector<std::string>& neighboursOf(const std::string& token);
  int phoneId(const std::string& phone);
  void readDictionary();
  Recognition commonWords(const std::vector<std::int16_t>& samples, const std::vector<std::string>& garbageWords,
                          bool withSyllables);
  static double acousticOver(const Pass& p, int first, int last);
  static double utteranceConfidence(const std::vector<double>& words);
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
  bool phoneLoopReady_ = false;
  std::filesystem::path dictionaryPath_;
  std::vector<std::pair<std::string, std::vector<int>>> dictionary_;
  std::map<std::string, int> phoneIds_;
  std::map<std::string, std::vector<std::string>> neighbours_;
};

}  // namespace lexoria::localrecognizer
