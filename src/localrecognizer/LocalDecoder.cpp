#include "localrecognizer/LocalDecoder.h"

#include "localrecognizer/Sphinx.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace lexoria::localrecognizer {

namespace {

// Where the curve crosses one half, and how steeply: margins are in pocketsphinx's scaled log
// units per 10 ms frame. Fitted on the benchmark's spoken answers (benchmarks/speech).
constexpr double kMarginMidpoint = 7.0;
constexpr double kMarginWidth = 1.0;
constexpr int kFrameMs = 10;
constexpr int kSampleRate = 16000;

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
  cmd_ln_t* config = sx_->cmd_ln_init(nullptr, sx_->ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict", dict.c_str(),
                                 // Times are audio times (no silence removed in front), and each
                                 // answer is normalised over itself: replies do not depend on the
                                 // answers before.
                                 "-remove_silence", "no", "-cmn", "batch", "-logfn", "/dev/null", nullptr);
  if (!config) throw std::runtime_error("local recognizer: bad model settings");
  ps_ = sx_->ps_init(config);
  sx_->cmd_ln_free_r(config);
  if (!ps_) throw std::runtime_error("local recognizer: cannot load the model in " + hmm);
}

LocalDecoder::~LocalDecoder() {
  if (ps_) sx_->ps_free(ps_);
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

LocalDecoder::Pass LocalDecoder::run(const std::string& jsgf, const std::vector<std::int16_t>& samples) {
  auto it = searches_.find(jsgf);
  if (it == searches_.end()) {
    const std::string name = "g" + std::to_string(searches_.size());
    // Built here rather than by ps_set_jsgf_string, which never frees the parsed grammar.
    jsgf_t* grammar = sx_->jsgf_parse_string(jsgf.c_str(), nullptr);
    if (!grammar) return {};
    jsgf_rule_t* rule = sx_->jsgf_get_public_rule(grammar);
    fsg_model_t* fsg = rule ? sx_->jsgf_build_fsg(grammar, rule, sx_->ps_get_logmath(ps_),
                                             static_cast<float32>(sx_->cmd_ln_float_r(sx_->ps_get_config(ps_), "-lw")))
                            : nullptr;
    const int set = fsg ? sx_->ps_set_fsg(ps_, name.c_str(), fsg) : -1;
    if (fsg) sx_->fsg_model_free(fsg);
    sx_->jsgf_grammar_free(grammar);
    if (set < 0) return {};
    it = searches_.emplace(jsgf, name).first;
  }
  Pass pass;
  if (sx_->ps_set_search(ps_, it->second.c_str()) < 0 || sx_->ps_start_utt(ps_) < 0) return pass;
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

// Score per frame of two readings over the frames from `first` to `last`: each segment's score
// (acoustic and grammar) shared evenly among its frames. Frames outside the answer (the quiet
// around it, which the garbage path may fill with words) do not count.
double LocalDecoder::spanMargin(const Pass& answer, const Pass& other, int first, int last) {
  auto over = [first, last](const Pass& p) {
    double sum = 0;
    for (const auto& seg : p.segments) {
      const int n = seg.endFrame - seg.startFrame + 1;
      const int overlap = std::min(last, seg.endFrame) - std::max(first, seg.startFrame) + 1;
      if (n > 0 && overlap > 0) sum += double(seg.acoustic + seg.language) * overlap / n;
    }
    return sum;
  };
  return (over(answer) - over(other)) / std::max(1, last - first + 1);
}

Recognition LocalDecoder::decode(const std::vector<std::int16_t>& samples, const std::vector<GrammarRule>& rules,
                                 const std::vector<std::string>& garbageWords, bool withSyllables) {
  Recognition out;
  if (samples.empty()) return out;

  // Each rule as the (position, token) pairs of the words the dictionary knows.
  std::vector<std::vector<std::pair<std::size_t, std::string>>> expected;
  std::vector<std::string> alternatives;
  for (const auto& rule : rules) {
    std::vector<std::pair<std::size_t, std::string>> tokens;
    std::vector<std::string> items;
    for (std::size_t i = 0; i < rule.written.size(); ++i) {
      const auto t = RecognitionGrammar::token(rule.written[i]);
      if (!known(t)) continue;
      tokens.emplace_back(i, t);
      auto variants = variantsOf(t);
      if (variants.empty()) {
        items.push_back(t);
      } else {
        std::string alt = "(" + t;
        for (const auto& v : variants) alt += " | " + v.word;
        items.push_back(alt + ")");
      }
    }
    expected.push_back(tokens);
    if (!items.empty()) alternatives.push_back(join(items, " "));
  }
  // The garbage path leaves out the expected words: the margin between the two readings is
  // then the acoustic fit of the answer, not a language penalty.
  std::set<std::string> expectedTokens;
  for (const auto& rule : expected)
    for (const auto& [position, t] : rule) expectedTokens.insert(t);
  std::vector<std::string> garbage;
  for (const auto& w : garbageWords) {
    const auto t = RecognitionGrammar::token(w);
    if (known(t) && !expectedTokens.count(t) && std::find(garbage.begin(), garbage.end(), t) == garbage.end())
      garbage.push_back(t);
  }
  if (alternatives.empty() && garbage.empty()) return out;

  const std::string head = "#JSGF V1.0;\ngrammar answer;\n";
  // "<word>+" loses every path on some recordings in this pocketsphinx; the same loop written
  // out does not.
  const std::string garbageRules = garbage.empty() ? "" : "<garbage> = <word> <word>*;\n<word> = " + join(garbage, " | ") + ";\n";
  const std::string garbageGrammar = head + "public <utterance> = <garbage>;\n" + garbageRules;
  std::string answerGrammar = head + "public <utterance> = ";
  for (std::size_t i = 0; i < alternatives.size(); ++i) answerGrammar += (i ? " | <r" : "<r") + std::to_string(i) + ">";
  answerGrammar += ";\n";
  for (std::size_t i = 0; i < alternatives.size(); ++i)
    answerGrammar += "<r" + std::to_string(i) + "> = " + alternatives[i] + ";\n";

  // Two readings of the same audio: the best expected utterance, and the best garbage path.
  // Their difference per frame of speech is the likelihood ratio the confidence is made of.
  const Pass answer = alternatives.empty() ? Pass{} : run(answerGrammar, samples);
  const Pass other = garbage.empty() ? Pass{} : run(garbageGrammar, samples);
  auto speechOf = [](const Pass& p) {
    std::vector<Segment> kept;
    for (const auto& seg : p.segments)
      if (!isFiller(seg.word)) kept.push_back(seg);
    return kept;
  };
  const auto answerSpeech = speechOf(answer), otherSpeech = speechOf(other);

  std::vector<Segment> speech;
  int matched = -1;
  double margin = 0;
  if (rules.empty()) {
    speech = otherSpeech;
  } else if (!answerSpeech.empty()) {
    if (garbage.empty())
      margin = kMarginMidpoint + 4 * kMarginWidth;
    else if (!otherSpeech.empty())
      margin = spanMargin(answer, other, answerSpeech.front().startFrame, answerSpeech.back().endFrame);
    speech = margin >= 0 ? answerSpeech : otherSpeech;
    if (margin >= 0) {
      std::vector<std::string> heard;
      for (const auto& seg : answerSpeech) {
        const Variant* v = nullptr;
        heard.push_back(baseOf(seg.word, &v));
      }
      for (std::size_t k = 0; k < expected.size() && matched < 0; ++k) {
        if (expected[k].size() != heard.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < heard.size() && same; ++i) same = expected[k][i].second == heard[i];
        if (same) matched = static_cast<int>(k);
      }
      if (matched < 0) speech = otherSpeech;
    }
  } else {
    // No expected utterance fits the audio at all: what was said is garbage only.
    margin = -kMarginMidpoint;
    speech = otherSpeech;
  }
  out.margin = margin;
  if (speech.empty()) return out;

  std::vector<std::string> heard;
  std::vector<const Variant*> variantOf;
  for (const auto& seg : speech) {
    const Variant* v = nullptr;
    heard.push_back(baseOf(seg.word, &v));
    variantOf.push_back(v);
  }
  const int first = speech.front().startFrame, last = speech.back().endFrame;
  const double speechFrames = std::max(1, last - first + 1);
  out.startMs = first * kFrameMs;
  out.endMs = (last + 1) * kFrameMs;
  std::vector<double> confidences(speech.size(), 0.0);

  if (rules.empty()) {
    // No expected utterance: every common word heard counts, and the confidence is the share of
    // the utterance that words cover.
    double covered = 0;
    for (const auto& seg : speech) covered += seg.endFrame - seg.startFrame + 1;
    out.ruleName = "lx_words";
    out.confidence = speech.size() < 2 ? 0.0 : std::clamp(covered / speechFrames, 0.0, 1.0);
    std::fill(confidences.begin(), confidences.end(), out.confidence);
  } else if (matched < 0) {
    out.wildcardOnly = true;
    out.ruleName = "WILDCARD_ONLY";
    out.confidence = confidenceFromMargin(margin);
    std::fill(confidences.begin(), confidences.end(), out.confidence);
  } else {
    out.ruleName = rules[static_cast<std::size_t>(matched)].name;
    out.confidence = confidenceFromMargin(margin);
    // Each word against the garbage reading of its own frames.
    for (std::size_t i = 0; i < speech.size(); ++i)
      confidences[i] = other.segments.empty() ? out.confidence
                                              : confidenceFromMargin(spanMargin(answer, other, speech[i].startFrame, speech[i].endFrame));
  }

  for (std::size_t i = 0; i < speech.size(); ++i) {
    RecognizedWord w;
    const auto& s = speech[i];
    w.startMs = s.startFrame * kFrameMs;
    w.endMs = (s.endFrame + 1) * kFrameMs;
    w.confidence = confidences[i];
    if (matched >= 0) {
      const auto position = expected[static_cast<std::size_t>(matched)][i].first;
      w.written = rules[static_cast<std::size_t>(matched)].written[position];
      w.tag = std::to_string(position + 1);
      if (const Variant* v = variantOf[i]) {
        out.errors.push_back({kErrors[v->type].type, w.startMs, w.endMs, static_cast<std::int32_t>(i), v->phoneme,
                              1.0 - w.confidence * 0.5});
      }
    } else {
      w.written = heard[i];
      if (rules.empty()) w.tag = std::to_string(i + 1);
    }
    out.words.push_back(std::move(w));
  }
  if (withSyllables) out.syllables = syllablesOf(samples, speech, confidences);
  return out;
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
