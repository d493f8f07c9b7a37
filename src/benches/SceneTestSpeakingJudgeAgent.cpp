/*
 * Runs spoken attempts at fixed sentences and draws the judge's word and syllable scores, next to
 * a sound converter trial and a set of checks on the recording level normaliser. Entry waits for
 * two things, the scene being entered and a microphone agent being available, before the buttons
 * come on. An attempt hides the buttons, draws its result when the judge reports one, replays the
 * recording and then makes the scene ready again. The converter trial streams a cached sound
 * through a converter run and writes the output to storage. Leaving the scene cancels the stream
 * and releases the judge and the agent.
 */
#include "benches/SceneTestSpeakingJudgeAgent.h"

#include <cmath>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/Test.h"
#include "WyPlatform/scene/SceneTransition.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "config/Preference.h"
#include "config/PreferenceSaved.h"
#include "content/ResourceDownloader.h"
#include "content/sound/SoundManager.h"
#include "platform/core/Trace.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/text/TextField.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"
#include "scenes/roleplay/MicIndicatorLink.h"
#include "shell/SceneNames.h"
#include "speech/SoundInputNormalizer.h"
#include "speech/microphoneapi/LXMicrophoneManager.h"

namespace lexoria {

using namespace platform;

// The width kept right of the buttons for the microphone indicator.
constexpr double INDICATOR_COLUMN = 520;

namespace {

// A score or a word, cut at its box.
TextFieldPtr text(const std::string& s, double w, double h, double size, bool bold, std::uint32_t color) {
  // The string must stay alive until the label call returns, because only its character pointer is
  // passed.
  const std::string font = Preference::current().defaultEnglishFont();
  return UIFactory::label(
      s, {.size = size, .color = color, .bold = bold, .hAlign = "left", .vAlign = "center", .font = font.c_str()},
      {w, h}, Fit::Clip);
}

// Cuts down to a whole percent, so 0.876 gives "87". NaN and infinity give "-", as they have no
// integer value to convert to.
std::string percent(double confidence) {
  if (!std::isfinite(confidence)) return "-";
  return std::to_string(static_cast<long>(std::floor(confidence * 100)));
}

}  // namespace

// A sentence's position in this list is the index its button passes to startAttempt.
const std::vector<SceneTestSpeakingJudgeAgent::Sentence>& SceneTestSpeakingJudgeAgent::sentences() {
  static const std::vector<Sentence> list = {
      {"grammars_000004/R000004PPZA01_01.gram", "I like English songs."},
      {"grammars_201704/P000004PPZA01_01.gram", "She plays tennis every day."},
      {"grammars_201704/P000004PPZA01_02.gram", "We went to the park yesterday."},
      {"grammars_201704/P000004PPZA01_03.gram", "My brother is reading a new book."},
      {"grammars_201704/P000004PPZA01_04.gram", "Can you help me with this?"},
      {"grammars_201704/P000004PPZA01_05.gram", "They are going to visit their grandmother."},
      {"grammars_201704/P000004PPZA01_06.gram", "This is my favorite color."},
      {"grammars_201704/P000004PPZA01_07.gram", "He has lived here for years."},
      {"grammars_201704/P000004PPZA01_08.gram", "What time do you get up?"},
      {"grammars_201704/P000004PPZA01_09.gram", "Thank you very much."},
      {"grammars_201704/P000004PPZA01_10.gram", "I have never been to a foreign country."},
  };
  return list;
}

// Each case holds the level and confidence to start from, the amplitude and clipping of the
// made-up recording, and the level and confidence expected afterwards.
const std::vector<SceneTestSpeakingJudgeAgent::NormalizerCase>& SceneTestSpeakingJudgeAgent::normalizerCases() {
  static const std::vector<NormalizerCase> cases = {
      {"音量が正常な範囲内", 0.5, 0.7, 0.6, 0.5, 0.8, false},
      {"音量が大きいが、confidenceを下げるだけ", 0.5, 1, 1, 0.5, 0.9, false},
      {"音量がゼロ(定数で大きくする)", 0.5, 0.2, 0, 0.75, 0.1, false},
      {"音量が小さい(大きくする)", 0.5, 0.7, 0.3, 0.54515, 0.6, false},
      {"音量が大きい(小さくする)", 0.5, 0.7, 0.85, 0.47731, 0.6, false},
      {"音量がとても小さい(増加量がキャップされた)", 0.5, 0.4, 0.0001, 0.75, 0.3, false},
      {"クリッピングのテスト", 0.5, 0.4, 0.6, 0.5, 0.5, true},
  };
  return cases;
}

// Gives six samples swinging between both signs with -a as the largest, or eight with clipping,
// where the added pair makes three samples in a row reach the full amplitude. The amplitude must
// lie in 0 to 1 for the samples to fit 16 bits; 0 gives silence.
ByteArray SceneTestSpeakingJudgeAgent::syntheticRecording(double a, bool clipping) {
  std::vector<double> values = {0, -0.75 * a, 0.85 * a, -a};
  if (clipping) values.insert(values.end(), {a, -a});
  values.insert(values.end(), {0.85 * a, -0.75 * a});
  ByteArray bytes;
  for (double v : values) {
    // Cut toward zero, not rounded.
    const auto sample = static_cast<std::int16_t>(std::trunc(v * 32767));
    bytes.writeShort(sample);
  }
  // Writing leaves the position at the end, so it is set back for the reader to start at the first
  // sample.
  bytes.setPosition(0);
  return bytes;
}

// The normaliser works on the saved preferences themselves, so the user's level and confidence are
// read first and put back after the last case. Each case makes three checks, and the return value
// is the number that failed, 0 when all pass.
int SceneTestSpeakingJudgeAgent::runNormalizerCases() {
  PreferenceSaved& saved = Preference::current().saved();
  const double level = saved.recordingLevel(), confidence = saved.recordingLevelConfidence();
  Test t("SoundInputNormalizer");
  SoundInputNormalizer normalizer(saved);
  const auto& cases = normalizerCases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const NormalizerCase& c = cases[i];
    const std::string label = std::to_string(i) + " " + c.name;
    saved.setRecordingLevel(c.levelBefore);
    saved.setRecordingLevelConfidence(c.confidenceBefore);
    ByteArray recording = syntheticRecording(c.amplitude, c.clipping);
    // The gain is adjusted from what the analysis found, so this order matters.
    normalizer.analyze(recording);
    normalizer.adjustMicrophoneGain();
    t.within(saved.recordingLevel(), c.levelAfter, 0.001, label + ": level");
    t.within(saved.recordingLevelConfidence(), c.confidenceAfter, 0.001, label + ": confidence");
    t.eq(Value(normalizer.isClipping()), Value(c.clipping), label + ": clipping");
  }
  t.finish();
  saved.setRecordingLevel(level);
  saved.setRecordingLevelConfidence(confidence);
  return t.count() - t.passed();
}

// Up to six words stand 200 apart. Longer sentences are squeezed so that the last word starts at
// 800: 11 words give 800 / 10 = 80. The division is reached only above six words, so 0 or 1 word
// cannot divide by zero.
double SceneTestSpeakingJudgeAgent::wordSpacing(std::size_t words) {
  return words > 6 ? 800.0 / static_cast<double>(words - 1) : 200;
}

void SceneTestSpeakingJudgeAgent::registerClass() { registerBench<SceneTestSpeakingJudgeAgent>(NAME); }

Value SceneTestSpeakingJudgeAgent::requiredAssetsList() const { return assetList({CONVERTER_INPUT}); }

// The two boxes start empty and are filled by drawResult. Each sentence button captures its index
// by value, since the loop variable is gone when it is pressed.
Value SceneTestSpeakingJudgeAgent::getSceneSprites() {
  std::vector<std::pair<std::string, std::function<void()>>> buttons = {{"(Test Converter)", [this] { startConverter(); }}};
  for (std::size_t i = 0; i < sentences().size(); ++i)
    buttons.emplace_back(sentences()[i].text, [this, i] { startAttempt(i); });
  return Value::array({debugButtonsPlan("main", buttons),
                       Value::object({{"id", "wordScores"}, {"x", 120}, {"y", 340}, {"inner", Value::array()}}),
                       Value::object({{"id", "accentGraph"}, {"x", 120}, {"y", 620}, {"inner", Value::array()}})});
}

// Null when the sprite is missing or is not a container; callers check for it.
DisplayObjectContainer* SceneTestSpeakingJudgeAgent::wordScores() const {
  return dynamic_cast<DisplayObjectContainer*>(stageCarpenter->getById("wordScores").get());
}

DisplayObjectContainer* SceneTestSpeakingJudgeAgent::accentGraph() const {
  return dynamic_cast<DisplayObjectContainer*>(stageCarpenter->getById("accentGraph").get());
}

void SceneTestSpeakingJudgeAgent::createScene(Event& e) {
  SceneTest::createScene(e);
  indicator_ = make<SpeakingMicIndicator>(this);
  // In a column of its own right of the buttons.
  indicator_->setPosition(ApplicationView::kLogicalWidth - INDICATOR_COLUMN / 2, ApplicationView::kLogicalHeight / 2);
  addChild(indicator_);
}

// The microphone answer may come before or after enterScene, so both unlock one shared condition
// and setReady runs once both are in. Until then the buttons stay off.
void SceneTestSpeakingJudgeAgent::willEnterScene(Event& e) {
  SceneTest::willEnterScene(e);
  layOutButtons("main", ApplicationView::kLogicalWidth - INDICATOR_COLUMN, ApplicationView::kLogicalHeight);
  ready_ = false;
  deactivateButtons();
  start_ = std::make_shared<MultiCondition>(std::vector<std::string>{"enterScene", "judgeAgent"},
                                            whileShown([this] { setReady(); }));
  std::weak_ptr<MultiCondition> start = start_;
  SpeakingJudgeAgent::getMicrophoneStatus(whileShown([this, start](const std::string& reason) {
    if (reason == LXMicrophoneManager::ERROR_NOERROR) {
      // The agent is created before the unlock, because the unlock may complete the condition and
      // turn on buttons that need it.
      agent_ = std::make_shared<SpeakingJudgeAgent>();
      if (auto s = start.lock()) s->unlock("judgeAgent");
      return;
    }
    SpeakingJudgeUtil::showMicrophoneNotAvailableDialog(
        reason,
        [] {
          // Left and entered again, so every entry step runs anew.
          StoryBoard::gotoScene(Value(SceneTransition::QUALIFIED_NAME));
          StoryBoard::gotoScene(Value(NAME));
        },
        [] { StoryBoard::gotoScene(Value(SceneNames::TEST_HOME)); });
  }));
}

// The checks finish, with the saved level restored, before the unlock can enable the sentence
// buttons, so no attempt runs on a test level.
void SceneTestSpeakingJudgeAgent::enterScene(Event& e) {
  SceneTest::enterScene(e);
  runNormalizerCases();
  if (start_) start_->unlock("enterScene");
}

// The stream is cancelled before the converter it feeds is dropped, and the scene lets go of the
// judge before disposing the agent that the judge was given.
void SceneTestSpeakingJudgeAgent::exitScene(Event& e) {
  deactivateButtons();
  clearResult();
  converterStream_.cancel();
  converter_.reset();
  judge_.reset();
  if (agent_) agent_->dispose();
  agent_.reset();
  start_.reset();
  ready_ = false;
  SceneTest::exitScene(e);
}

void SceneTestSpeakingJudgeAgent::setReady() {
  ready_ = true;
  if (auto main = stageCarpenter->getById("main")) main->setVisible(true);
  if (indicator_) indicator_->reset();
  activateButtons();
}

// ready_ stays true during an attempt; it is the deactivated buttons that keep another from being
// started by a tap.
void SceneTestSpeakingJudgeAgent::setRecording() {
  deactivateButtons();
  if (auto main = stageCarpenter->getById("main")) main->setVisible(false);
}

void SceneTestSpeakingJudgeAgent::clearResult() {
  for (auto* box : {wordScores(), accentGraph()}) {
    if (!box) continue;
    // Removing a child moves the rest down, so index 0 is taken until none is left.
    while (box->numChildren() > 0) {
      auto child = box->getChildAt(0);
      child->removeFromParent();
      child->dispose();
    }
  }
}

void SceneTestSpeakingJudgeAgent::startAttempt(std::size_t index) {
  if (!ready_ || !agent_ || index >= sentences().size()) return;
  const Sentence& sentence = sentences()[index];
  clearResult();
  setRecording();
  trace(std::string(LOG) + "出題インスタンスを開始");
  std::int32_t words = 1;
  for (const char* c = sentence.text; *c; ++c) words += *c == ' ';
  judge_ = std::make_shared<SpeakingJudgeUtil>(std::static_pointer_cast<DisplayObject>(shared_from_this()), agent_,
                                               std::make_shared<MicIndicatorLink>(indicator_));
  // The judge receives the callbacks, so a strong pointer inside them could make it keep itself
  // alive.
  std::weak_ptr<SpeakingJudgeUtil> weakJudge = judge_;
  // Builds a step that logs its message and then calls next, without which the judge's sequence
  // would not go on.
  auto said = [](const char* what) {
    return [what](const std::string&, SpeakingJudgeUtil::Continuation next) {
      trace(std::string(LOG) + what);
      next();
    };
  };
  SpeakingJudgeUtil::Callbacks callbacks;
  callbacks.onStart = [] {};
  callbacks.onStop = [] {};
  callbacks.onResult = whileShown([this, weakJudge](const std::string& rank, double, double) {
    trace(std::string(LOG) + "結果: " + rank);
    auto judge = weakJudge.lock();
    if (judge && judge->currentResult) drawResult(*judge->currentResult, judge->confidence());
  });
  callbacks.onResultSuccess = said("成功判定になった");
  callbacks.onResultFail = said("1機減った判定になった");
  callbacks.onResultGameOver = said("ゲームオーバー判定になった");
  callbacks.onResultFatal = said("レッスンの継続が不可能なエラーになった");
  // The buttons return only after the replay ends, so a new attempt cannot begin over the
  // played-back speech. With no recording they return at once.
  callbacks.onFinish = whileShown([this] {
    trace(std::string(LOG) + "出題インスタンスが終了");
    auto recording = agent_ ? agent_->getLastRecording() : nullptr;
    if (!recording) {
      setReady();
      return;
    }
    SoundManager::playSpeechFromSound(recording, whileShown([this](bool) { setReady(); }));
  });
  judge_->start(0, sentence.grammarFile, words, TIME_LIMIT, std::move(callbacks));
}

// The total is centred at half the row, for four words 4 * 200 / 2 = 400. Without tokens only the
// total is drawn, and without syllables the graph stays empty.
void SceneTestSpeakingJudgeAgent::drawResult(const sonarik::Utterance& result, double confidence) {
  auto* scores = wordScores();
  auto* graph = accentGraph();
  if (!scores || !graph) return;
  const std::vector<sonarik::Token> tokens = result.tokens().value_or(std::vector<sonarik::Token>{});
  const std::size_t n = tokens.size();
  const double s = wordSpacing(n);
  auto total = text(percent(confidence), 300, 80, 64, true, 0x88CCCC);
  total->setHAlign("center");
  total->setPivot(150, 40);
  total->setPosition(static_cast<double>(n) * s / 2, 0);
  scores->addChild(total);
  for (std::size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(i) * s;
    auto written = text(tokens[i].written(), 200, 40, 32, false, 0x000000);
    written->setPosition(x, 15);
    scores->addChild(written);
    auto score = text(percent(tokens[i].confidence()), 200, 40, 32, false, 0x000000);
    score->setPosition(x, -15 - 40);
    scores->addChild(score);
  }
  const auto& syllables = result.syllables();
  if (!syllables || syllables->empty()) return;
  const double t0 = syllables->front()->startTime();
  const double span = syllables->back()->endTime() - t0;
  if (span <= 0) return;
  // Scales the time from the first syllable's start to the last one's end onto a width of 800.
  // With times from 0.5 to 2.5 the factor is 400, and a vowel starting at 1.0 is drawn at x = 200.
  // The test above keeps a zero or negative span out of the division.
  const double k = 800 / span;
  for (const auto& syllable : *syllables) {
    const double x1 = (syllable->vowelStartTime() - t0) * k, x2 = (syllable->vowelEndTime() - t0) * k;
    auto vowel = text(syllable->vowel(), 100, 20, 16, false, 0x000000);
    vowel->setHAlign("center");
    vowel->setPivot(50, 10);
    vowel->setPosition((x1 + x2) / 2, 0);
    graph->addChild(vowel);
    // A syllable without a prosody score keeps its vowel label but gets no bar.
    if (std::isnan(syllable->prosodyScore())) continue;
    auto bar = make<Quad>(std::max(1.0, x2 - x1), 4, 0x000000);
    // Higher scores stand higher: the bar's middle is at y = 100 for 0, at 0 for 0.5 and at -100
    // for 1. The final 2 is half the bar's height.
    bar->setPosition(x1, 100 - 200 * syllable->prosodyScore() - 2);
    graph->addChild(bar);
  }
}

// Starting again cancels the running stream before its converter is replaced. The handlers hold
// the run weakly, so data that arrives after the run was dropped is ignored.
void SceneTestSpeakingJudgeAgent::startConverter() {
  auto request = ResourceDownloader::getURLRequestForCachedFile(CONVERTER_INPUT);
  if (!request) {
    trace(std::string("[SoundConverter] no cached file for ") + CONVERTER_INPUT);
    return;
  }
  converterStream_.cancel();
  converter_ = std::make_shared<SoundConverterRun>();
  std::weak_ptr<SoundConverterRun> weak = converter_;
  net::HttpHandlers handlers;
  handlers.onData = [weak](std::string_view chunk) {
    if (auto run = weak.lock()) run->received(chunk);
  };
  handlers.onComplete = whileShown([this, weak](const net::HttpResult&) {
    auto run = weak.lock();
    if (!run) return;
    // The run is completed before its output is read for writing.
    run->completed();
    writeConverterOutput();
    trace("FINISHED.");
  });
  handlers.onError = [](const net::HttpError&) { trace("[SoundConverter] the input could not be read"); };
  converterStream_ = net::HttpClient::main().start(*request, std::move(handlers));
}

void SceneTestSpeakingJudgeAgent::writeConverterOutput() {
  if (!converter_) return;
  // An earlier output is replaced whole.
  const auto path = applicationStorageDirectory() / CONVERTER_OUTPUT;
  if (!writeFileAtomically(path, converter_->output()))
    trace("[SoundConverter] cannot write " + path.string());
}

}  // namespace lexoria
