// The embedded default's local recognizer over every judged question of the sample content:
// the share of correct answers judged as passing, and of wrong ones judged as failing (another
// question's answer; a near-miss, the right sentence with one content word changed into a word
// of the common list or into one outside it; quiet, digital silence, humming and room noise),
// with the decoding time per second of audio. Each reply goes through the project's own reply
// parser and the regular course's pass rule.
//
// The voices fall in two sets, and every figure is given for each: the set the confidence curve
// was tuned on and the set held out from tuning. Each set has synthesised sentences (espeak-ng,
// flite, festival; none of them the voices the content itself speaks with) at two speeds, clean
// and with white and pink noise 20 dB below the speech, and real human words (Debian's
// ktuberling-data, GPL-2+, extracted to $LEXORIA_HUMAN_WORDS: the folder of its sounds/en/*.ogg)
// judged against single-word questions. The anchor, timed in the same run, is the cheapest decode
// of the same clip: a question of one short word.
//
// Needs espeak-ng, flite, festival (festvox-kallpc16k, festvox-kdlpc16k) and sox; the
// synthesised clips are kept in $TMPDIR/lexoria-recognizer-corpus between runs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "localrecognizer/LocalDecoder.h"
#include "localrecognizer/RecognitionGrammar.h"
#include "localrecognizer/RecognitionReply.h"
#include "speech/SpeechGrading.h"
#include "speech/sonarik/service/SendResult.h"

namespace fs = std::filesystem;
using namespace lexoria;
using namespace lexoria::localrecognizer;

namespace {

const fs::path kGrammars = fs::path(LEXORIA_SOURCE_DIR) / "resources/app/speech/grammars";
constexpr int kRate = 16000;
constexpr int kThreads = 6;

struct Voice {
  std::string name;
  std::string command;  // %T text file, %O output, %S duration stretch
  bool tuned;
};
const std::vector<Voice>& voices() {
  static const std::vector<Voice> v{
      {"espeak-us", "espeak-ng -v en-us -s $(echo \"150 / %S\" | bc) -f %T -w %O", true},
      {"flite-kal", "flite -voice kal --setf duration_stretch=%S -f %T -o %O", true},
      {"festival-kal", "text2wave -eval '(voice_kal_diphone)' -eval \"(Parameter.set 'Duration_Stretch %S)\" %T -o %O", true},
      {"espeak-gb-f", "espeak-ng -v en-gb+f3 -s $(echo \"150 / %S\" | bc) -f %T -w %O", false},
      {"flite-slt", "flite -voice slt --setf duration_stretch=%S -f %T -o %O", false},
      {"flite-awb", "flite -voice awb --setf duration_stretch=%S -f %T -o %O", false},
      {"festival-ked", "text2wave -eval '(voice_ked_diphone)' -eval \"(Parameter.set 'Duration_Stretch %S)\" %T -o %O", false},
  };
  return v;
}
const std::vector<std::string> kStretches{"0.9", "1.2"};

// Near-misses of each question: one content word changed, into a word of the common list and
// into one outside it.
struct NearMiss {
  const char* grammar;
  const char* inList;
  const char* outside;
};
constexpr NearMiss kNearMisses[] = {
    {"pp_01.gramx", "He plays soccer.", "He plays golf."},
    {"pp_02.gramx", "She likes milk.", "She likes art."},
    {"pp_03.gramx", "Tom studies music.", "Tom studies history."},
    {"rp04_02.gramx", "Yes, I'm looking for a bag.", "Yes, I'm looking for a hat."},
    {"rp04_04.gramx", "It's nice. How much is milk?", "It's nice. How much is tea?"},
    {"rp05_02.gramx", "I'm in the tennis club.", "I'm in the chess club."},
    {"rp05_04.gramx", "I play the piano.", "I play the drums."},
    {"rp_02.gramx", "I'm going to visit my aunt.", "I'm going to visit my cousin."},
    {"rp_04.gramx", "She lives in town.", "She lives in London."},
    {"sa03_01.gramx", "I go to school by train.", "I go to school by bus."},
    {"sa03_02.gramx", "My school has a big park.", "My school has a big pool."},
    {"sa_01.gramx", "My town has a big library.", "My town has a big lake."},
    {"sa_02.gramx", "There is a small park near the station.", "There is a small shop near the station."},
    {"sa_03.gramx", "I like to read books there on weekends.", "I like to read books there on Mondays."},
    {"sb01_01.gramx", "I like to play video games with my family.", "I like to play video games with my cousins."},
    {"sb02_01.gramx", "I get up at six o'clock.", "I get up at nine thirty."},
    {"sb02_02.gramx", "I want to go to the park with my family.", "I want to go to the zoo with my family."},
    {"sb03_01.gramx", "My favorite food is curry and bread.", "My favorite food is curry and noodles."},
    {"sc01_01.gramx", "Our school trip is on May tenth. Please come to school by five o'clock.", "Our school trip is on June tenth. Please come to school by eight o'clock."},
    {"sc02_01.gramx", "Our sports day is on Sunday. Please bring your lunch.", "Our sports day is on Saturday. Please bring your hat."},
    {"sc03_01.gramx", "The library is open until six o'clock. You can borrow three books.", "The library is open until five o'clock. You can borrow three pencils."},
};

struct Question {
  std::string name;
  std::vector<GrammarRule> rules;
  std::string sentence;
};

struct Clip {
  std::size_t question = 0;  // whose sentence it speaks, or whose near-miss
  std::string kind;          // what it is to the question it speaks
  bool tuned = false;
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
    out.push_back({name, g.rules, sentence});
  }
  std::sort(out.begin(), out.end(), [](const Question& a, const Question& b) { return a.name < b.name; });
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

// `command` writes `wav`; the clip comes back as 16 kHz samples, kept under `raw`.
std::vector<std::int16_t> cached(const fs::path& raw, const std::string& command, const fs::path& wav) {
  if (!fs::exists(raw)) {
    const auto cmd = command + " >/dev/null 2>&1 && sox " + wav.string() + " -r 16000 -c 1 -b 16 -e signed-integer -t raw " +
                     raw.string() + " 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return {};
  }
  return readRaw(raw);
}

// Speech padded with a little room quiet, as the segmenter cuts it.
std::vector<std::int16_t> padded(const std::vector<std::int16_t>& speech, std::mt19937& rng) {
  std::normal_distribution<double> hiss(0, 6);
  std::vector<std::int16_t> out;
  for (int i = 0; i < kRate * 3 / 10; ++i) out.push_back(static_cast<std::int16_t>(hiss(rng)));
  out.insert(out.end(), speech.begin(), speech.end());
  for (int i = 0; i < kRate * 6 / 10; ++i) out.push_back(static_cast<std::int16_t>(hiss(rng)));
  return out;
}

// White or pink (Voss-McCartney, sixteen rows) noise at `snrDb` below the speech's level.
std::vector<std::int16_t> withNoise(const std::vector<std::int16_t>& s, double snrDb, bool pink, std::mt19937& rng) {
  double sum = 0;
  std::size_t n = 0;
  for (auto v : s)
    if (std::abs(v) > 300) {
      sum += double(v) * v;
      ++n;
    }
  const double speechRms = n ? std::sqrt(sum / double(n)) : 1000;
  std::normal_distribution<double> white(0, 1);
  std::vector<double> noise(s.size());
  double rows[16] = {};
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!pink) {
      noise[i] = white(rng);
      continue;
    }
    const int k = i ? __builtin_ctzll(i) : 0;
    if (k < 16) rows[k] = white(rng);
    double v = white(rng);
    for (double r : rows) v += r;
    noise[i] = v;
  }
  double power = 0;
  for (double v : noise) power += v * v;
  const double scale = speechRms / std::pow(10, snrDb / 20) / std::sqrt(std::max(1e-9, power / double(noise.size())));
  std::vector<std::int16_t> out(s.size());
  for (std::size_t i = 0; i < s.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::clamp(double(s[i]) + scale * noise[i], -32768.0, 32767.0));
  return out;
}

std::vector<Clip> spokenSentences(const std::vector<Question>& qs) {
  const fs::path dir = fs::temp_directory_path() / "lexoria-recognizer-corpus";
  fs::create_directories(dir);
  std::vector<Clip> out;
  std::mt19937 rng(7);
  for (std::size_t q = 0; q < qs.size(); ++q) {
    std::vector<std::pair<std::string, std::string>> texts{{"correct", qs[q].sentence}};
    for (const auto& n : kNearMisses)
      if (qs[q].name == n.grammar) {
        texts.emplace_back("near-miss in list", n.inList);
        texts.emplace_back("near-miss outside", n.outside);
      }
    for (std::size_t t = 0; t < texts.size(); ++t) {
      const std::string stem = qs[q].name + "-" + std::to_string(t);
      const fs::path text = dir / (stem + ".txt");
      std::ofstream(text) << texts[t].second << "\n";
      for (const auto& v : voices())
        for (const auto& stretch : kStretches) {
          const fs::path wav = dir / ("out-" + v.name + ".wav");
          const auto cmd = replaceAll(replaceAll(replaceAll(v.command, "%T", text.string()), "%O", wav.string()), "%S", stretch);
          auto speech = cached(dir / (stem + "-" + v.name + "-" + stretch + ".raw"), cmd, wav);
          if (speech.empty()) {
            std::fprintf(stderr, "could not synthesise with %s\n", v.name.c_str());
            continue;
          }
          const std::string label = v.name + " x" + stretch;
          const auto clean = padded(speech, rng);
          out.push_back({q, texts[t].first, v.tuned, label + " clean", clean});
          // Near-misses and other answers are judged clean and in pink noise; the correct
          // answers also in white noise.
          if (t == 0) out.push_back({q, texts[t].first, v.tuned, label + " white", withNoise(clean, 20, false, rng)});
          out.push_back({q, texts[t].first, v.tuned, label + " pink", withNoise(clean, 20, true, rng)});
        }
    }
  }
  return out;
}

// Real human words, each a question of its own: the tuned set takes every other word.
struct HumanWord {
  std::string word;
  bool tuned;
  std::vector<std::int16_t> samples;
};
std::vector<HumanWord> humanWords() {
  std::vector<HumanWord> out;
  const char* folder = std::getenv("LEXORIA_HUMAN_WORDS");
  if (!folder) return out;
  std::set<std::string> dictionary;
  std::ifstream dict(LocalDecoder::debianModel().dictionary);
  for (std::string line; std::getline(dict, line);) dictionary.insert(line.substr(0, line.find(' ')));
  const fs::path dir = fs::temp_directory_path() / "lexoria-recognizer-corpus";
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".ogg") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::mt19937 rng(11);
  for (const auto& f : files) {
    auto word = f.stem().string();
    word = word.substr(word.find('_') == std::string::npos ? 0 : word.find('_') + 1);
    if (!dictionary.count(word)) continue;
    const fs::path raw = dir / ("human-" + f.stem().string() + ".raw");
    auto s = cached(raw, "cp '" + f.string() + "' " + (dir / "human.ogg").string(), dir / "human.ogg");
    if (s.empty()) continue;
    out.push_back({word, out.size() % 2 == 0, padded(s, rng)});
  }
  return out;
}

std::vector<Clip> nonAnswers() {
  std::vector<Clip> out;
  std::mt19937 rng(3);
  for (int k = 0; k < 3; ++k) {
    std::normal_distribution<double> hiss(0, 6 + 20 * k);
    Clip c{0, "quiet", true, "quiet " + std::to_string(k), {}};
    for (int i = 0; i < 2 * kRate; ++i) c.samples.push_back(static_cast<std::int16_t>(hiss(rng)));
    out.push_back(std::move(c));
  }
  out.push_back({0, "quiet", true, "digital silence", std::vector<std::int16_t>(2 * kRate, 0)});
  // Humming: a voiced tone with harmonics, a slow vibrato and a gentle swell, at several pitches.
  for (double f0 : {110.0, 150.0, 196.0, 247.0}) {
    Clip c{0, "humming", true, "hum " + std::to_string(int(f0)) + " Hz", {}};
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
  // Room noise: pink noise at two levels (an rms of 100 and 600) with a mains hum under it.
  for (double level : {100.0, 600.0}) {
    // Over a clip with no speech in it, the noise's level is taken against an rms of 1000.
    auto c = withNoise(std::vector<std::int16_t>(2 * kRate, 0), 20 * std::log10(1000 / level), true, rng);
    for (std::size_t i = 0; i < c.size(); ++i) c[i] = static_cast<std::int16_t>(c[i] + 0.3 * level * std::sin(2 * M_PI * 50 * double(i) / kRate));
    out.push_back({0, "room noise", true, "room " + std::to_string(int(level)), std::move(c)});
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

struct Job {
  const std::vector<std::int16_t>* samples;
  const std::vector<GrammarRule>* rules;
  std::string kind;  // the row of the table
  bool tuned;
  bool shouldPass;
  std::string label;
};

void BM_JudgedAnswers(benchmark::State& state) {
  const auto qs = questions();
  const auto sentences = spokenSentences(qs);
  const auto others = nonAnswers();
  const auto human = humanWords();
  // The common grammar, as the service sends it with every question.
  const auto common = RecognitionGrammar::read(kGrammars, "lx_words.gramx").words;
  std::vector<std::vector<GrammarRule>> humanRules;
  for (const auto& h : human) humanRules.push_back({{"main", {h.word}}});

  std::vector<Job> jobs;
  for (const auto& c : sentences) {
    const std::string noise = c.label.substr(c.label.rfind(' '));
    if (c.kind == "correct") {
      jobs.push_back({&c.samples, &qs[c.question].rules, "correct" + noise, c.tuned, true, c.label + " " + qs[c.question].name});
      if (noise != " white")
        jobs.push_back({&c.samples, &qs[(c.question + 1) % qs.size()].rules, "other answer" + noise, c.tuned, false,
                        c.label + " " + qs[c.question].name + " on the next question"});
    } else {
      jobs.push_back({&c.samples, &qs[c.question].rules, c.kind + noise, c.tuned, false, c.label + " " + qs[c.question].name});
    }
  }
  for (std::size_t i = 0; i < human.size(); ++i) {
    jobs.push_back({&human[i].samples, &humanRules[i], "human word", human[i].tuned, true, human[i].word});
    const std::size_t other = (i + 1) % human.size();
    jobs.push_back({&human[i].samples, &humanRules[other], "human other word", human[i].tuned, false,
                    human[i].word + " as " + human[other].word});
  }
  for (const auto& c : others)
    for (std::size_t q = 0; q < qs.size(); ++q)
      for (bool tuned : {true, false}) jobs.push_back({&c.samples, &qs[q].rules, c.kind, tuned, false, c.label});

  // In a fixed shuffled order: a run cut short still samples every row. LEXORIA_BENCH_SET=tuned
  // or held-out runs one set alone.
  std::shuffle(jobs.begin(), jobs.end(), std::mt19937(5));
  if (const char* limit = std::getenv("LEXORIA_BENCH_LIMIT")) jobs.resize(std::min(jobs.size(), std::size_t(std::atoi(limit))));
  if (const char* only = std::getenv("LEXORIA_BENCH_SET"))
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(), [only](const Job& j) { return j.tuned != (std::string(only) == "tuned"); }),
               jobs.end());
  for (auto _ : state) {
    std::map<std::pair<std::string, bool>, std::pair<int, int>> byKind;  // (kind, tuned) -> (as expected, total)
    std::map<std::string, std::pair<double, double>> timeByKind;         // kind -> (decode s, audio s)
    std::mutex m;
    // The decoders are made here, one after the other: the model loads are not made to overlap.
    std::vector<std::unique_ptr<LocalDecoder>> decoders;
    for (int w = 0; w < kThreads; ++w) decoders.push_back(std::make_unique<LocalDecoder>(LocalDecoder::debianModel()));
    std::vector<std::thread> workers;
    for (int w = 0; w < kThreads; ++w)
      workers.emplace_back([&, w] {
        LocalDecoder& decoder = *decoders[static_cast<std::size_t>(w)];
        for (std::size_t j = static_cast<std::size_t>(w); j < jobs.size(); j += kThreads) {
          const auto& job = jobs[j];
          const double t0 = cpuNow();
          const auto r = decoder.decode(*job.samples, *job.rules, common, false);
          const double spent = cpuNow() - t0;
          const bool pass = judgedPassing(RecognitionReply::format(r, false), job.rules->front().written.size());
          std::lock_guard<std::mutex> lock(m);
          auto& k = byKind[{job.kind, job.tuned}];
          k.first += pass == job.shouldPass;
          ++k.second;
          auto& t = timeByKind[job.kind.substr(0, job.kind.find(' '))];
          t.first += spent;
          t.second += double(job.samples->size()) / kRate;
          if (std::getenv("LEXORIA_BENCH_DUMP")) {
            std::string line = job.kind + "|" + (job.tuned ? "1" : "0") + "|" + job.label + "|";
            for (const auto& wd : r.words)
              line += std::to_string(std::log(wd.confidence / (1 - wd.confidence))) + ":" + std::to_string((wd.endMs - wd.startMs) / 10) + ":" + wd.written + ",";
            std::fprintf(stderr, "DUMP %s\n", line.c_str());
          }
          if (pass != job.shouldPass && std::getenv("LEXORIA_BENCH_MISSES"))
            std::fprintf(stderr, "%s %s: %s (conf %.2f)\n", job.shouldPass ? "FAILED" : "PASSED", job.kind.c_str(),
                         job.label.c_str(), r.confidence);
        }
      });
    for (auto& t : workers) t.join();
    double spent = 0, audio = 0;
    for (const auto& [kind, k] : byKind) {
      state.counters[kind.first + (kind.second ? " tuned %" : " held-out %")] = 100.0 * k.first / std::max(1, k.second);
      std::fprintf(stderr, "%-24s %-9s %4d / %4d as expected (%.1f %%)\n", kind.first.c_str(),
                   kind.second ? "tuned" : "held out", k.first, k.second, 100.0 * k.first / std::max(1, k.second));
    }
    for (const auto& [kind, t] : timeByKind) {
      spent += t.first;
      audio += t.second;
      std::fprintf(stderr, "%-24s decode %.3f s per audio s\n", kind.c_str(), t.first / std::max(1e-9, t.second));
    }
    state.counters["decode s per audio s"] = spent / std::max(1e-9, audio);
  }
}
BENCHMARK(BM_JudgedAnswers)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// One correct answer decoded per iteration beside the anchor on the same clip: a question of one
// short word, whose decode is little more than the free phone reading every judged decode runs.
void BM_DecodeAnswer(benchmark::State& state) {
  const auto qs = questions();
  auto answers = spokenSentences(qs);
  answers.erase(std::remove_if(answers.begin(), answers.end(), [](const Clip& c) { return c.kind != "correct"; }), answers.end());
  const auto common = RecognitionGrammar::read(kGrammars, "lx_words.gramx").words;
  LocalDecoder decoder(LocalDecoder::debianModel());
  std::size_t next = 0;
  double full = 0, anchor = 0, audio = 0;
  const std::vector<GrammarRule> none{{"main", {"oh"}}};
  for (auto _ : state) {
    const auto& c = answers[next];
    next = (next + 1) % answers.size();
    const double t0 = cpuNow();
    benchmark::DoNotOptimize(decoder.decode(c.samples, qs[c.question].rules, common, false));
    const double t1 = cpuNow();
    benchmark::DoNotOptimize(decoder.decode(c.samples, none, {}, false));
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
