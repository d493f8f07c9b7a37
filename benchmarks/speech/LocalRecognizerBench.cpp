// The embedded default's local recognizer over every speaking question of the sample content,
// spoken by voices that are not the content's own (the content speaks with festival's HTS voice
// and flite's rms; here flite's kal, slt and awb and festival's diphone voices, three speeds,
// clean and with white noise 20 dB below the speech): the share of correct answers judged as
// passing, the share of wrong answers (another question's answer, room quiet, humming) judged
// as failing, and the decoding time per second of audio. Each reply goes through the
// project's own reply parser and the judges' pass rule. The anchor, timed in the same run, is
// the cheapest decode of the same clip: its expected sentence alone, no garbage path.
//
// Needs flite, festival (festvox-kallpc16k, festvox-kdlpc16k) and sox; the
// synthesised clips are kept in $TMPDIR/lexoria-recognizer-corpus between runs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "lesson/lessonDataPlayer/SpeechGrading.h"
#include "localrecognizer/LocalDecoder.h"
#include "localrecognizer/RecognitionGrammar.h"
#include "localrecognizer/RecognitionReply.h"
#include "speech/sonarik/service/SendResult.h"

namespace fs = std::filesystem;
using namespace lexoria;
using namespace lexoria::localrecognizer;

namespace {

const fs::path kGrammars = fs::path(LEXORIA_SOURCE_DIR) / "resources/app/speech/grammars";
constexpr int kRate = 16000;

struct Voice {
  std::string name;
  std::string command;  // %T text file, %O output, %S duration stretch
};
const std::vector<Voice>& voices() {
  static const std::vector<Voice> v{
      {"flite-kal", "flite -voice kal --setf duration_stretch=%S -f %T -o %O"},
      {"flite-slt", "flite -voice slt --setf duration_stretch=%S -f %T -o %O"},
      {"flite-awb", "flite -voice awb --setf duration_stretch=%S -f %T -o %O"},
      {"festival-kal", "text2wave -eval '(voice_kal_diphone)' -eval \"(Parameter.set 'Duration_Stretch %S)\" %T -o %O"},
      {"festival-ked", "text2wave -eval '(voice_ked_diphone)' -eval \"(Parameter.set 'Duration_Stretch %S)\" %T -o %O"},
  };
  return v;
}
const std::vector<std::string> kStretches{"0.85", "1.0", "1.2"};

struct Question {
  std::string grammar;
  RecognitionGrammar rules;
  std::string sentence;
};

struct Clip {
  std::size_t question = 0;  // whose sentence it speaks
  std::string label;
  std::vector<std::int16_t> samples;
};

std::vector<Question> questions() {
  std::vector<Question> out;
  for (const auto& e : fs::directory_iterator(kGrammars)) {
    const auto name = e.path().filename().string();
    if (name == "lx_words.gramx") continue;
    auto g = RecognitionGrammar::read(kGrammars, name);
    if (g.rules.empty()) continue;
    std::string sentence;
    for (const auto& w : g.rules.front().written) sentence += (sentence.empty() ? "" : " ") + w;
    out.push_back({name, g, sentence});
  }
  std::sort(out.begin(), out.end(), [](const Question& a, const Question& b) { return a.grammar < b.grammar; });
  return out;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

std::vector<std::int16_t> readRaw(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::int16_t> s(bytes.size() / 2);
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                                                (static_cast<unsigned char>(bytes[2 * i + 1]) << 8)));
  return s;
}

// Speech padded with a little room quiet, as the segmenter cuts it.
std::vector<std::int16_t> padded(const std::vector<std::int16_t>& speech, std::mt19937& rng) {
  std::normal_distribution<double> hiss(0, 6);
  std::vector<std::int16_t> out;
  for (int i = 0; i < kRate * 3 / 10; ++i) out.push_back(static_cast<std::int16_t>(hiss(rng)));
  out.insert(out.end(), speech.begin(), speech.end());
  for (int i = 0; i < kRate * 8 / 10; ++i) out.push_back(static_cast<std::int16_t>(hiss(rng)));
  return out;
}

std::vector<std::int16_t> withNoise(const std::vector<std::int16_t>& s, double snrDb, std::mt19937& rng) {
  double sum = 0;
  std::size_t n = 0;
  for (auto v : s)
    if (std::abs(v) > 300) {
      sum += double(v) * v;
      ++n;
    }
  const double speechRms = n ? std::sqrt(sum / double(n)) : 1000;
  std::normal_distribution<double> noise(0, speechRms / std::pow(10, snrDb / 20));
  std::vector<std::int16_t> out(s.size());
  for (std::size_t i = 0; i < s.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::clamp(double(s[i]) + noise(rng), -32768.0, 32767.0));
  return out;
}

std::vector<Clip> spokenAnswers(const std::vector<Question>& qs) {
  const fs::path dir = fs::temp_directory_path() / "lexoria-recognizer-corpus";
  fs::create_directories(dir);
  std::vector<Clip> out;
  std::mt19937 rng(7);
  for (std::size_t q = 0; q < qs.size(); ++q) {
    const fs::path text = dir / (qs[q].grammar + ".txt");
    std::ofstream(text) << qs[q].sentence << "\n";
    for (const auto& v : voices())
      for (const auto& stretch : kStretches) {
        const fs::path raw = dir / (qs[q].grammar + "-" + v.name + "-" + stretch + ".raw");
        if (!fs::exists(raw)) {
          const fs::path wav = dir / "out.wav";
          auto cmd = replaceAll(replaceAll(replaceAll(v.command, "%T", text.string()), "%O", wav.string()), "%S", stretch);
          cmd += " >/dev/null 2>&1 && sox " + wav.string() + " -r 16000 -c 1 -b 16 -e signed-integer -t raw " + raw.string();
          if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "could not synthesise with %s\n", v.name.c_str());
            continue;
          }
        }
        auto speech = readRaw(raw);
        if (speech.empty()) continue;
        out.push_back({q, v.name + " x" + stretch + " clean", padded(speech, rng)});
        out.push_back({q, v.name + " x" + stretch + " noise20dB", withNoise(padded(speech, rng), 20, rng)});
      }
  }
  return out;
}

std::vector<Clip> nonAnswers() {
  std::vector<Clip> out;
  std::mt19937 rng(3);
  for (int k = 0; k < 4; ++k) {
    std::normal_distribution<double> hiss(0, 6 + 10 * k);
    Clip c{0, "quiet " + std::to_string(k), {}};
    for (int i = 0; i < 2 * kRate; ++i) c.samples.push_back(static_cast<std::int16_t>(hiss(rng)));
    out.push_back(std::move(c));
  }
  // Humming: a voiced tone with harmonics, a slow vibrato and a gentle swell, at several pitches.
  for (double f0 : {110.0, 150.0, 196.0, 247.0}) {
    Clip c{0, "hum " + std::to_string(int(f0)) + " Hz", {}};
    double phase = 0;
    for (int i = 0; i < 2 * kRate; ++i) {
      const double t = double(i) / kRate;
      phase += 2 * M_PI * f0 * (1 + 0.02 * std::sin(2 * M_PI * 5 * t)) / kRate;
      const double env = std::sin(M_PI * std::min(1.0, t / 2.0));
      double v = 0;
      for (int h = 1; h <= 6; ++h) v += std::sin(h * phase) / (h * h);
      c.samples.push_back(static_cast<std::int16_t>(9000 * env * v));
    }
    out.push_back(std::move(c));
  }
  return out;
}

// The judges' verdict on a reply: accepted by the parser and the client's threshold, and the
// confidence scaled by the share of expected words matched reaches the passing band.
bool judgedPassing(const std::string& reply, std::size_t expectedWords) {
  sonarik::SendResult r;
  r.setResultData(reply, false);
  if (!r.isAccept() || !r.utterance() || !(r.utterance()->confidence() >= 0.1)) return false;
  double score = r.utterance()->confidence();
  std::size_t matched = 0;
  if (r.utterance()->tags())
    for (const auto& t : *r.utterance()->tags())
      if (!t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) ++matched;
  if (matched < expectedWords) score = score * double(matched) / double(expectedWords);
  return SpeechGrading::isOK(score);
}

// Decoding time is the decoding thread's own CPU time: "on one core", whatever else the machine runs.
double cpuNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_JudgedAnswers(benchmark::State& state) {
  const auto qs = questions();
  const auto answers = spokenAnswers(qs);
  const auto others = nonAnswers();
  const auto common = RecognitionGrammar::read(kGrammars, "lx_words.gramx").words;
  LocalDecoder decoder(LocalDecoder::debianModel());
  for (auto _ : state) {
    std::map<std::string, std::pair<int, int>> byKind;  // kind -> (as expected, total)
    double decodeSeconds = 0, audioSeconds = 0;
    auto judge = [&](const Clip& clip, std::size_t question, const std::string& kind, bool shouldPass) {
      const double t0 = cpuNow();
      const auto r = decoder.decode(clip.samples, qs[question].rules.rules, common, false);
      decodeSeconds += cpuNow() - t0;
      audioSeconds += double(clip.samples.size()) / kRate;
      const bool pass = judgedPassing(RecognitionReply::format(r, false), qs[question].rules.rules.front().written.size());
      auto& k = byKind[kind];
      k.first += pass == shouldPass;
      ++k.second;
      if (pass != shouldPass)
        std::fprintf(stderr, "%s %s on %s: %s (conf %.2f)\n", shouldPass ? "FAILED" : "PASSED", clip.label.c_str(),
                     qs[question].grammar.c_str(), qs[clip.question].sentence.c_str(), r.confidence);
    };
    for (const auto& c : answers) {
      const std::string noise = c.label.find("noise") != std::string::npos ? " noise" : " clean";
      judge(c, c.question, "correct" + noise, true);
      judge(c, (c.question + 1) % qs.size(), "other answer" + noise, false);
    }
    for (const auto& c : others)
      for (std::size_t q = 0; q < qs.size(); ++q) judge(c, q, c.label.rfind("hum", 0) == 0 ? "humming" : "quiet", false);
    for (const auto& [kind, k] : byKind) {
      state.counters[kind + " %"] = 100.0 * k.first / std::max(1, k.second);
      std::fprintf(stderr, "%-20s %3d / %3d as expected\n", kind.c_str(), k.first, k.second);
    }
    state.counters["decode s per audio s"] = decodeSeconds / std::max(1e-9, audioSeconds);
  }
}
BENCHMARK(BM_JudgedAnswers)->Unit(benchmark::kSecond)->Iterations(1);

// One correct answer decoded per iteration beside the anchor on the same clip.
void BM_DecodeAnswer(benchmark::State& state) {
  const auto qs = questions();
  const auto answers = spokenAnswers(qs);
  const auto common = RecognitionGrammar::read(kGrammars, "lx_words.gramx").words;
  LocalDecoder decoder(LocalDecoder::debianModel());
  std::size_t next = 0;
  double full = 0, anchor = 0, audio = 0;
  for (auto _ : state) {
    const auto& c = answers[next];
    next = (next + 1) % answers.size();
    const double t0 = cpuNow();
    benchmark::DoNotOptimize(decoder.decode(c.samples, qs[c.question].rules.rules, common, false));
    const double t1 = cpuNow();
    benchmark::DoNotOptimize(decoder.decode(c.samples, qs[c.question].rules.rules, {}, false));
    const double t2 = cpuNow();
    full += t1 - t0;
    anchor += t2 - t1;
    audio += double(c.samples.size()) / kRate;
  }
  state.counters["decode s per audio s"] = full / std::max(1e-9, audio);
  state.counters["anchor s per audio s"] = anchor / std::max(1e-9, audio);
  state.counters["ratio to anchor"] = full / std::max(1e-9, anchor);
}
BENCHMARK(BM_DecodeAnswer)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
