#include "localrecognizer/LocalDecoder.h"

#include "localrecognizer/Sphinx.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lexoria::localrecognizer {

namespace {

// A word's evidence is its margin per frame over the free phone reading plus half its margin
// over its nearest-sounding rivals (pocketsphinx's scaled log units per 10 ms frame), on a
// logistic curve: where it crosses one half, and how steeply. Fitted on the benchmark's tuning
// voices (benchmarks/speech).
constexpr double kMarginMidpoint = -47.0;
constexpr double kMarginWidth = 8.0;
constexpr double kRivalWeight = 0.5;
// The answer is as sure as its weakest word; a sentence right but for one word still keeps this
// much (it is a wrong answer, but its words come back to be shown), unless its words' mean is lower.
constexpr double kOneWordWrongFloor = 0.15;
// How many of the dictionary's nearest-sounding words stand against an expected word.
constexpr std::size_t kNeighbours = 12;
constexpr int kFrameMs = 10;
constexpr int kSampleRate = 16000;
// Less speech than this in the free phone reading is quiet, not an answer.
constexpr int kMinSpeechFrames = 15;
constexpr const char* kPhoneLoop = "phones";

enum class ErrorKind { Substitution, FinalVowel };
struct ErrorRule {
  const char* type;
  ErrorKind kind;
  const char* phone;
  const char* with;
};
// Error types of the tracer's table that a variant pronunciation can show: the phone a Japanese
// speaker typically replaces, or the vowel added after a word-final consonant.
constexpr ErrorRule kErrors[] = {
    {"th-Subst-s", ErrorKind::Substitution, "TH", "S"},
    {"dh-Subst-z", ErrorKind::Substitution, "DH", "Z"},
    {"r-Subst-l", ErrorKind::Substitution, "R", "L"},
    {"f-Subst-hh", ErrorKind::Substitution, "F", "HH"},
    {"ae-Subst-ah", ErrorKind::Substitution, "AE", "AA"},
    {"t:wf-Insert-t_Ja_o", ErrorKind::FinalVowel, "T", "OW"},
    {"d:wf-Insert-d-Ja_o", ErrorKind::FinalVowel, "D", "OW"},
    {"p:wf-Insert-p-Ja_u", ErrorKind::FinalVowel, "P", "UW"},
    {"v:wf-Insert-v-Ja_u", ErrorKind::FinalVowel, "V", "UW"},
    {"sh:wf-Insert-sh-Ja_u", ErrorKind::FinalVowel, "SH", "UW"},
    {"ch:wf-Insert-ch-Ja_i", ErrorKind::FinalVowel, "CH", "IY"},
    {"jh:wf-Insert-jh-Ja_i", ErrorKind::FinalVowel, "JH", "IY"},
};

const std::set<std::string>& vowels() {
  static const std::set<std::string> v{"AA", "AE", "AH", "AO", "AW", "AY", "EH", "ER",
                                       "EY", "IH", "IY", "OW", "OY", "UH", "UW"};
  return v;
}

std::vector<std::string> splitBlanks(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string join(const std::vector<std::string>& parts, const char* sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

bool isFiller(const std::string& w) {
  return w.empty() || w == "(NULL)" || w.front() == '<' || w.front() == '[' || w.front() == '+';
}

double logistic(double x) { return 1.0 / (1.0 + std::exp(-x)); }

// Fundamental frequency of a stretch by autocorrelation, 60 to 400 Hz; 0 where it is unvoiced.
double pitchOf(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  to = std::min(to, s.size());
  if (to <= from || to - from < 400) return 0;
  const std::size_t n = std::min<std::size_t>(to - from, 1024);
  const std::size_t minLag = kSampleRate / 400, maxLag = kSampleRate / 60;
  double energy = 0;
  for (std::size_t i = 0; i < n; ++i) energy += double(s[from + i]) * s[from + i];
  if (energy <= 0) return 0;
  double best = 0;
  std::size_t bestLag = 0;
  for (std::size_t lag = minLag; lag <= maxLag && lag < n; ++lag) {
    double r = 0;
    for (std::size_t i = 0; i + lag < n; ++i) r += double(s[from + i]) * s[from + i + lag];
    r /= energy;
    if (r > best) {
      best = r;
      bestLag = lag;
    }
  }
  return best < 0.3 || bestLag == 0 ? 0 : double(kSampleRate) / double(bestLag);
}

std::int32_t powerOf(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  to = std::min(to, s.size());
  if (to <= from) return 0;
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  const double meanSquare = sum / double(to - from) / (32768.0 * 32768.0);
  if (meanSquare <= 1e-10) return 0;
  return static_cast<std::int32_t>(std::lround(10 * std::log10(meanSquare) + 96));
}

// A source that gates its input delivers runs of exact zeros, whose log energy has no floor and
// drags the answer's cepstral mean far from any speech. A dither of one step (from a fixed seed:
// the same audio gives the same reply) makes them the faintest noise, as a quiet room is.
std::vector<std::int16_t> dithered(const std::vector<std::int16_t>& in) {
  std::vector<std::int16_t> out(in.size());
  std::uint32_t state = 0x2545f491u;
  for (std::size_t i = 0; i < in.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    const int d = static_cast<int>((state >> 20) & 1u) - static_cast<int>((state >> 21) & 1u);
    out[i] = static_cast<std::int16_t>(std::clamp(int(in[i]) + d, -32768, 32767));
  }
  return out;
}

}  // namespace

LocalDecoder::Model LocalDecoder::debianModel() {
  const std::filesystem::path root = "/usr/share/pocketsphinx/model/en-us";
  return {root / "en-us", root / "cmudict-en-us.dict"};
}

LocalDecoder::LocalDecoder(const Model& model) {
  std::string why;
  sx_ = sphinx(&why);
  if (!sx_) throw std::runtime_error("local recognizer: " + why);
  const std::string hmm = model.acoustic.string(), dict = model.dictionary.string();
  dictionaryPath_ = model.dictionary;
  cmd_ln_t* config = sx_->cmd_ln_init(nullptr, sx_->ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict", dict.c_str(),
                                 // Times are audio times (no silence removed in front), and each
                                 // answer is normalised over itself: replies do not depend on the
                                 // answers before.
                                 "-remove_silence", "no", "-cmn", "batch", "-logfn", "/dev/null",
                                 // The free phone reading in context-independent phones: the
                                 // triphone loop costs many times the audio's length.
                                 "-allphone_ci", "yes",
                                 // Every senone scored in every frame: both readings' scores are
                                 // then relative to the same best senone, and comparable.
                                 "-compallsen", "yes",
                                 // Wide beams: an aligned answer that fits the audio badly must
                                 // still reach its last word, to be judged word by word.
                                 "-beam", "1e-80", "-wbeam", "1e-60", "-pbeam", "1e-80", nullptr);
  if (!config) throw std::runtime_error("local recognizer: bad model settings");
  ps_ = sx_->ps_init(config);
  sx_->cmd_ln_free_r(config);
  if (!ps_) throw std::runtime_error("local recognizer: cannot load the model in " + hmm);
}

LocalDecoder::~LocalDecoder() {
  if (!ps_) return;
  // The phone loop keeps its last reading's segments until it reads again, and its search's
  // free leaves them: an empty reading lets them go before the decoder is freed.
  if (phoneLoopReady_ && sx_->ps_set_search(ps_, kPhoneLoop) >= 0 && sx_->ps_start_utt(ps_) >= 0) {
    sx_->ps_end_utt(ps_);
    if (ps_seg_t* seg = sx_->ps_seg_iter(ps_)) sx_->ps_seg_free(seg);
  }
  sx_->ps_free(ps_);
}

double LocalDecoder::confidenceFromMargin(double marginPerFrame) {
  return logistic((marginPerFrame - kMarginMidpoint) / kMarginWidth);
}

bool LocalDecoder::known(const std::string& token) {
  auto it = known_.find(token);
  if (it != known_.end()) return it->second;
  char* phones = sx_->ps_lookup_word(ps_, token.c_str());
  const bool ok = phones != nullptr;
  sx_->ckd_free(phones);
  known_.emplace(token, ok);
  return ok;
}

std::vector<LocalDecoder::Variant> LocalDecoder::variantsOf(const std::string& token) {
  auto it = variants_.find(token);
  if (it != variants_.end()) return it->second;
  std::vector<Variant> out;
  char* raw = sx_->ps_lookup_word(ps_, token.c_str());
  if (raw) {
    const auto phones = splitBlanks(raw);
    sx_->ckd_free(raw);
    // One variant a word keeps the grammar small; the first type that applies is the likeliest.
    for (std::size_t t = 0; t < std::size(kErrors) && out.empty(); ++t) {
      const auto& rule = kErrors[t];
      auto changed = phones;
      int at = -1;
      if (rule.kind == ErrorKind::Substitution) {
        auto p = std::find(changed.begin(), changed.end(), rule.phone);
        if (p == changed.end()) continue;
        *p = rule.with;
        at = static_cast<int>(p - changed.begin());
      } else {
        if (phones.empty() || phones.back() != rule.phone) continue;
        changed.push_back(rule.with);
        at = static_cast<int>(changed.size() - 1);
      }
      Variant v{token + "_e" + std::to_string(t), t, at};
      if (sx_->ps_add_word(ps_, v.word.c_str(), join(changed, " ").c_str(), FALSE) < 0) continue;
      variantByWord_.emplace(v.word, v);
      out.push_back(v);
    }
  }
  variants_.emplace(token, out);
  return out;
}

std::string LocalDecoder::baseOf(const std::string& dictionaryWord, const Variant** variant) const {
  *variant = nullptr;
  auto it = variantByWord_.find(dictionaryWord);
  if (it != variantByWord_.end()) {
    *variant = &it->second;
    return dictionaryWord.substr(0, dictionaryWord.rfind("_e"));
  }
  auto paren = dictionaryWord.find('(');
  return paren == std::string::npos ? dictionaryWord : dictionaryWord.substr(0, paren);
}

const std::string* LocalDecoder::searchFor(const std::string& jsgf) {
  auto it = searches_.find(jsgf);
  if (it == searches_.end()) {
    const std::string name = "g" + std::to_string(searches_.size());
    // Built here rather than by ps_set_jsgf_string, which never frees the parsed grammar.
    jsgf_t* grammar = sx_->jsgf_parse_string(jsgf.c_str(), nullptr);
    if (!grammar) return nullptr;
    jsgf_rule_t* rule = sx_->jsgf_get_public_rule(grammar);
    fsg_model_t* fsg = rule ? sx_->jsgf_build_fsg(grammar, rule, sx_->ps_get_logmath(ps_),
                                             static_cast<float32>(sx_->cmd_ln_float_r(sx_->ps_get_config(ps_), "-lw")))
                            : nullptr;
    const int set = fsg ? sx_->ps_set_fsg(ps_, name.c_str(), fsg) : -1;
    if (fsg) sx_->fsg_model_free(fsg);
    sx_->jsgf_grammar_free(grammar);
    if (set < 0) return nullptr;
    it = searches_.emplace(jsgf, name).first;
  }
  return &it->second;
}

LocalDecoder::Pass LocalDecoder::run(const std::string& search, const std::vector<std::int16_t>& samples) {
  Pass pass;
  if (sx_->ps_set_search(ps_, search.c_str()) < 0 || sx_->ps_start_utt(ps_) < 0) return pass;
  sx_->ps_process_raw(ps_, samples.data(), samples.size(), FALSE, TRUE);
  sx_->ps_end_utt(ps_);
  if (!sx_->ps_get_hyp(ps_, &pass.score)) return pass;
  for (ps_seg_t* seg = sx_->ps_seg_iter(ps_); seg; seg = sx_->ps_seg_next(seg)) {
    Segment s;
    s.word = sx_->ps_seg_word(seg);
    sx_->ps_seg_frames(seg, &s.startFrame, &s.endFrame);
    std::int32_t back = 0;
    sx_->ps_seg_prob(seg, &s.acoustic, &s.language, &back);
    if (s.word != "(NULL)") pass.segments.push_back(std::move(s));
  }
  return pass;
}

// The acoustic score of a reading over the frames from `first` to `last`: each segment's score
// shared evenly among its frames.
double LocalDecoder::acousticOver(const Pass& p, int first, int last) {
  double sum = 0;
  for (const auto& seg : p.segments) {
    const int n = seg.endFrame - seg.startFrame + 1;
    const int overlap = std::min(last, seg.endFrame) - std::max(first, seg.startFrame) + 1;
    if (n > 0 && overlap > 0) sum += double(seg.acoustic) * overlap / n;
  }
  return sum;
}

Recognition LocalDecoder::decode(const std::vector<std::int16_t>& input, const std::vector<GrammarRule>& rules,
                                 const std::vector<std::string>& garbageWords, bool withSyllables) {
  if (input.empty()) return {};
  const auto samples = dithered(input);
  if (rules.empty()) return commonWords(samples, garbageWords, withSyllables);
  Recognition out;

  // Each rule as the (position, token) pairs of the words the dictionary knows. The answer is
  // aligned in the words' own pronunciations (a variant that fits better must not pass for the
  // word: "pool" for "park" said with an l); a second alignment with the variants finds the
  // pronunciation errors to trace.
  std::vector<std::vector<std::pair<std::size_t, std::string>>> expected;
  std::vector<std::string> plain, traced;
  bool anyVariant = false;
  for (const auto& rule : rules) {
    std::vector<std::pair<std::size_t, std::string>> tokens;
    std::vector<std::string> words, items;
    for (std::size_t i = 0; i < rule.written.size(); ++i) {
      const auto t = RecognitionGrammar::token(rule.written[i]);
      if (!known(t)) continue;
      tokens.emplace_back(i, t);
      words.push_back(t);
      auto variants = variantsOf(t);
      anyVariant = anyVariant || !variants.empty();
      std::string alt = "(" + t;
      for (const auto& v : variants) alt += " | " + v.word;
      items.push_back(alt + ")");
    }
    expected.push_back(tokens);
    if (!items.empty()) {
      plain.push_back(join(words, " "));
      traced.push_back(join(items, " "));
    }
  }
  if (plain.empty()) return out;
  auto grammarOf = [](const std::vector<std::string>& alternatives) {
    std::string g = "#JSGF V1.0;\ngrammar answer;\npublic <utterance> = ";
    for (std::size_t i = 0; i < alternatives.size(); ++i) g += (i ? " | <r" : "<r") + std::to_string(i) + ">";
    g += ";\n";
    for (std::size_t i = 0; i < alternatives.size(); ++i) g += "<r" + std::to_string(i) + "> = " + alternatives[i] + ";\n";
    return g;
  };
  const std::string* search = searchFor(grammarOf(plain));
  if (!search || !phoneLoop()) return out;

  // Readings of the same audio: the expected utterance aligned to it, and the free phone loop,
  // which can read any word (another word of the list, one outside it, a noise) wherever the
  // audio holds it. Each expected word is judged on its own frames: how much worse than the free
  // reading its alignment explains them.
  const Pass loop = run(kPhoneLoop, samples);
  int loopSpeech = 0;
  for (const auto& seg : loop.segments)
    if (!isFiller(seg.word) && seg.word != "SIL") loopSpeech += seg.endFrame - seg.startFrame + 1;
  // Nothing but quiet: nothing was heard.
  if (loopSpeech < kMinSpeechFrames) return out;
  const Pass answer = run(*search, samples);
  std::vector<Segment> speech;
  for (const auto& seg : answer.segments)
    if (!isFiller(seg.word)) speech.push_back(seg);
  std::vector<std::string> heard;
  for (const auto& seg : speech) {
    const Variant* v = nullptr;
    heard.push_back(baseOf(seg.word, &v));
  }
  int matched = -1;
  for (std::size_t k = 0; k < expected.size() && matched < 0; ++k) {
    if (expected[k].size() != heard.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < heard.size() && same; ++i) same = expected[k][i].second == heard[i];
    if (same) matched = static_cast<int>(k);
  }
  if (matched < 0) {
    // No expected utterance fits the audio at all.
    out.wildcardOnly = true;
    out.ruleName = "WILDCARD_ONLY";
    out.margin = kMarginMidpoint - 4 * kMarginWidth;
    return out;
  }

  // The third reading: the same sentence, but each word of three phones or more may give way to
  // the dictionary's words that sound nearest to it ("bag" for "cap"), in the same triphones as
  // the answer. Where one of them fits better, the expected word loses its margin.
  std::string rivalRule;
  for (const auto& [position, t] : expected[static_cast<std::size_t>(matched)]) {
    std::string slot = "(" + t;
    for (const auto& v : variantsOf(t)) slot += " | " + v.word;
    for (const auto& n : neighboursOf(t)) slot += " | " + n;
    rivalRule += (rivalRule.empty() ? "" : " ") + slot + ")";
  }
  const std::string* rivalSearch = searchFor("#JSGF V1.0;\ngrammar answer;\npublic <utterance> = " + rivalRule + ";\n");
  const Pass rival = rivalSearch ? run(*rivalSearch, samples) : Pass{};
  // The pronunciation errors: the variants the second alignment reads, word by word.
  std::vector<const Variant*> variantOf(speech.size(), nullptr);
  if (anyVariant) {
    const std::string* tracedSearch = searchFor(grammarOf(traced));
    std::vector<Segment> tracedSpeech;
    if (tracedSearch)
      for (const auto& seg : run(*tracedSearch, samples).segments)
        if (!isFiller(seg.word)) tracedSpeech.push_back(seg);
    if (tracedSpeech.size() == speech.size())
      for (std::size_t i = 0; i < speech.size(); ++i) {
        const Variant* v = nullptr;
        if (baseOf(tracedSpeech[i].word, &v) == heard[i]) variantOf[i] = v;
      }
  }

  std::vector<double> confidences, margins;
  for (const auto& seg : speech) {
    const int frames = std::max(1, seg.endFrame - seg.startFrame + 1);
    const double m = (double(seg.acoustic) - acousticOver(loop, seg.startFrame, seg.endFrame)) / frames;
    const double r = rival.segments.empty()
                         ? 0.0
                         : std::min(0.0, (double(seg.acoustic) - acousticOver(rival, seg.startFrame, seg.endFrame)) / frames);
    margins.push_back(m + kRivalWeight * r);
    confidences.push_back(confidenceFromMargin(margins.back()));
  }
  out.margin = *std::min_element(margins.begin(), margins.end());
  out.confidence = utteranceConfidence(confidences);
  out.ruleName = rules[static_cast<std::size_t>(matched)].name;
  out.startMs = speech.front().startFrame * kFrameMs;
  out.endMs = (speech.back().endFrame + 1) * kFrameMs;
  for (std::size_t i = 0; i < speech.size(); ++i) {
    RecognizedWord w;
    const auto& s = speech[i];
    w.startMs = s.startFrame * kFrameMs;
    w.endMs = (s.endFrame + 1) * kFrameMs;
    w.confidence = confidences[i];
    const auto position = expected[static_cast<std::size_t>(matched)][i].first;
    w.written = rules[static_cast<std::size_t>(matched)].written[position];
    w.tag = std::to_string(position + 1);
    if (const Variant* v = variantOf[i])
      out.errors.push_back({kErrors[v->type].type, w.startMs, w.endMs, static_cast<std::int32_t>(i), v->phoneme,
                            1.0 - w.confidence * 0.5});
    out.words.push_back(std::move(w));
  }
  if (withSyllables) out.syllables = syllablesOf(samples, speech, confidences);
  return out;
}

// No expected utterance: every common word heard counts, and the confidence is the share of the
// utterance that words cover.
Recognition LocalDecoder::commonWords(const std::vector<std::int16_t>& samples, const std::vector<std::string>& garbageWords,
                                      bool withSyllables) {
  Recognition out;
  const std::string* search = wordLoop(garbageWords);
  if (!search) return out;
  std::vector<Segment> speech;
  for (const auto& seg : run(*search, samples).segments)
    if (!isFiller(seg.word)) speech.push_back(seg);
  if (speech.empty()) return out;
  const int first = speech.front().startFrame, last = speech.back().endFrame;
  out.startMs = first * kFrameMs;
  out.endMs = (last + 1) * kFrameMs;
  double covered = 0;
  for (const auto& seg : speech) covered += seg.endFrame - seg.startFrame + 1;
  out.ruleName = "lx_words";
  out.confidence = speech.size() < 2 ? 0.0 : std::clamp(covered / std::max(1, last - first + 1), 0.0, 1.0);
  for (std::size_t i = 0; i < speech.size(); ++i) {
    const Variant* v = nullptr;
    out.words.push_back({baseOf(speech[i].word, &v), out.confidence, speech[i].startFrame * kFrameMs,
                         (speech[i].endFrame + 1) * kFrameMs, std::to_string(i + 1)});
  }
  if (withSyllables) out.syllables = syllablesOf(samples, speech, std::vector<double>(speech.size(), out.confidence));
  return out;
}

// The dictionary's words nearest to `token` in phones (edit distance, one or two edits), of
// words of three phones or more; shorter words have too many near neighbours to be judged so.
const std::vector<std::string>& LocalDecoder::neighboursOf(const std::string& token) {
  auto it = neighbours_.find(token);
  if (it != neighbours_.end()) return it->second;
  std::vector<std::string> out;
  char* raw = sx_->ps_lookup_word(ps_, token.c_str());
  const auto phones = raw ? splitBlanks(raw) : std::vector<std::string>{};
  sx_->ckd_free(raw);
  if (phones.size() >= 3) {
    if (dictionary_.empty()) readDictionary();
    std::vector<int> mine;
    for (const auto& p : phones) mine.push_back(phoneId(p));
    std::vector<std::pair<int, std::size_t>> near;  // (distance, entry)
    std::vector<int> row, prev;
    for (std::size_t e = 0; e < dictionary_.size(); ++e) {
      const auto& theirs = dictionary_[e].second;
      if (theirs.size() + 2 < mine.size() || theirs.size() > mine.size() + 2 || dictionary_[e].first == token) continue;
      prev.resize(theirs.size() + 1);
      row.resize(theirs.size() + 1);
      for (std::size_t j = 0; j <= theirs.size(); ++j) prev[j] = static_cast<int>(j);
      for (std::size_t i = 1; i <= mine.size(); ++i) {
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= theirs.size(); ++j)
          row[j] = std::min({prev[j] + 1, row[j - 1] + 1, prev[j - 1] + (mine[i - 1] == theirs[j - 1] ? 0 : 1)});
        std::swap(row, prev);
      }
      const int d = prev[theirs.size()];
      if (d >= 1 && d <= 2) near.emplace_back(d, e);
    }
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t k = 0; k < near.size() && out.size() < kNeighbours; ++k) out.push_back(dictionary_[near[k].second].first);
  }
  return neighbours_.emplace(token, std::move(out)).first->second;
}

int LocalDecoder::phoneId(const std::string& phone) {
  return phoneIds_.emplace(phone, static_cast<int>(phoneIds_.size())).first->second;
}

// The first pronunciation of every plain word of the dictionary (letters and apostrophes).
void LocalDecoder::readDictionary() {
  std::ifstream in(dictionaryPath_);
  for (std::string line; std::getline(in, line);) {
    const auto words = splitBlanks(line);
    if (words.size() < 2) continue;
    const auto& w = words[0];
    if (!std::all_of(w.begin(), w.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '\''; }) || w.front() == '\'') continue;
    std::vector<int> phones;
    for (std::size_t i = 1; i < words.size(); ++i) phones.push_back(phoneId(words[i]));
    dictionary_.emplace_back(w, std::move(phones));
  }
}

// A free reading in the given words, any number of them in any order.
const std::string* LocalDecoder::wordLoop(const std::vector<std::string>& words) {
  std::vector<std::string> tokens;
  for (const auto& w : words) {
    const auto t = RecognitionGrammar::token(w);
    if (known(t) && std::find(tokens.begin(), tokens.end(), t) == tokens.end()) tokens.push_back(t);
  }
  if (tokens.empty()) return nullptr;
  // "<word>+" loses every path on some recordings in this pocketsphinx; the same loop written
  // out does not.
  return searchFor("#JSGF V1.0;\ngrammar answer;\npublic <utterance> = <garbage>;\n<garbage> = <word> <word>*;\n<word> = " +
                   join(tokens, " | ") + ";\n");
}

bool LocalDecoder::phoneLoop() {
  if (!phoneLoopReady_)
    phoneLoopReady_ = sx_->ps_set_allphone_file(ps_, kPhoneLoop, nullptr) >= 0;
  return phoneLoopReady_;
}

double LocalDecoder::utteranceConfidence(const std::vector<double>& words) {
  if (words.empty()) return 0;
  double sum = 0;
  for (double c : words) sum += c;
  const double weakest = *std::min_element(words.begin(), words.end());
  return std::min(sum / double(words.size()), std::max(weakest, kOneWordWrongFloor));
}

std::vector<RecognizedSyllable> LocalDecoder::syllablesOf(const std::vector<std::int16_t>& samples,
                                                          const std::vector<Segment>& words,
                                                          const std::vector<double>& confidences) {
  std::vector<RecognizedSyllable> out;
  const std::size_t perFrame = kSampleRate / 100;
  for (std::size_t w = 0; w < words.size(); ++w) {
    char* raw = sx_->ps_lookup_word(ps_, words[w].word.c_str());
    if (!raw) continue;
    const auto phones = splitBlanks(raw);
    sx_->ckd_free(raw);
    if (phones.empty()) continue;
    // The decoder keeps no phone times of a grammar search: the word's span is shared evenly.
    const double span = words[w].endFrame - words[w].startFrame + 1;
    const double step = span / double(phones.size());
    auto frameAt = [&](std::size_t p) { return words[w].startFrame + static_cast<int>(std::lround(step * double(p))); };
    int syllableStart = words[w].startFrame;
    std::vector<std::size_t> vowelAt;
    for (std::size_t p = 0; p < phones.size(); ++p)
      if (vowels().count(phones[p])) vowelAt.push_back(p);
    for (std::size_t k = 0; k < vowelAt.size(); ++k) {
      const std::size_t p = vowelAt[k];
      RecognizedSyllable s;
      s.vowel = phones[p];
      s.startMs = syllableStart * kFrameMs;
      const int vowelStart = frameAt(p), vowelEnd = frameAt(p + 1);
      const int end = k + 1 == vowelAt.size() ? words[w].endFrame + 1 : vowelEnd;
      s.endMs = end * kFrameMs;
      s.vowelStartMs = vowelStart * kFrameMs;
      s.vowelEndMs = vowelEnd * kFrameMs;
      const std::size_t a = static_cast<std::size_t>(vowelStart) * perFrame, b = static_cast<std::size_t>(vowelEnd) * perFrame;
      s.vowelPower = powerOf(samples, a, b);
      s.pitch = pitchOf(samples, a, b);
      const std::size_t edge = 4 * perFrame;
      s.pitchBeginning = pitchOf(samples, a, std::min(b, a + std::max(edge, std::size_t{400})));
      s.pitchEnding = pitchOf(samples, b > edge ? std::max(a, b - std::max(edge, std::size_t{400})) : a, b);
      const double seconds = double(vowelEnd - vowelStart) * kFrameMs / 1000.0;
      s.pitchGradient = seconds > 0 ? (s.pitchEnding - s.pitchBeginning) / seconds : 0;
      s.prosodyScore = confidences[w];
      out.push_back(std::move(s));
      syllableStart = end;
    }
  }
  return out;
}

}  // namespace lexoria::localrecognizer
