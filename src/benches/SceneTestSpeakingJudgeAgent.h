#pragma once
// The speech bench: on every entry the recording-level normaliser is checked against seven
// synthetic recordings; one button per practice sentence runs a judged spoken attempt, draws
// the recognised words with their confidences and the syllables' prosody and plays the
// recording back; a converter button resamples a test recording from 22050 Hz to 16000 Hz.
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/flow/MultiCondition.h"
#include "benches/SceneTest.h"
#include "benches/SoundConverterRun.h"
#include "control/speaking/SpeakingMicIndicator.h"
#include "platform/data/ByteArray.h"
#include "platform/net/HttpClient.h"
#include "speech/SpeakingJudgeAgent.h"
#include "speech/SpeakingJudgeUtil.h"

namespace lexoria {

class SceneTestSpeakingJudgeAgent : public SceneTest {
public:
  static constexpr const char* NAME = "LexoriaPackage.benches::SceneTestSpeakingJudgeAgent";
  static constexpr const char* CONVERTER_INPUT = "test_resources/SoundConverter/in.raw";
  static constexpr const char* CONVERTER_OUTPUT = "out.raw";
  static constexpr const char* LOG = "[test - SpeakingJudgeUtil] ";
  static constexpr double TIME_LIMIT = 10;

  struct Sentence {
    const char* grammarFile;
    const char* text;
  };
  static const std::vector<Sentence>& sentences();

  struct NormalizerCase {
    const char* name;
    double levelBefore, confidenceBefore, amplitude, levelAfter, confidenceAfter;
    bool clipping;
  };
  static const std::vector<NormalizerCase>& normalizerCases();
  // 16-bit big-endian samples for an amplitude, the two loudest added for the clipping case.
  static platform::ByteArray syntheticRecording(double amplitude, bool clipping);
  // The seven cases with the saved level and confidence put back afterwards; failed checks.
  static int runNormalizerCases();
  // The spacing of the word scores of a result of n words.
  static double wordSpacing(std::size_t words);

  static std::shared_ptr<SceneTestSpeakingJudgeAgent> create() { return makeBench<SceneTestSpeakingJudgeAgent>(); }
  static void registerClass();
  std::string className() const override { return NAME; }

  platform::Value requiredAssetsList() const override;
  platform::Value getSceneSprites() override;
  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;

  void startAttempt(std::size_t sentence);
  void startConverter();
  // Draws the words and syllables of a recognition result.
  void drawResult(const sonarik::Utterance& result, double confidence);

  bool ready() const { return ready_; }
  const std::shared_ptr<SpeakingJudgeAgent>& judgeAgent() const { return agent_; }
  const std::shared_ptr<SoundConverterRun>& converterRun() const { return converter_; }
  platform::DisplayObjectContainer* wordScores() const;
  platform::DisplayObjectContainer* accentGraph() const;

private:
  void setReady();
  void setRecording();
  void clearResult();
  void writeConverterOutput();

  std::shared_ptr<MultiCondition> start_;
  std::shared_ptr<SpeakingJudgeAgent> agent_;
  std::shared_ptr<SpeakingJudgeUtil> judge_;
  std::shared_ptr<SpeakingMicIndicator> indicator_;
  std::shared_ptr<SoundConverterRun> converter_;
  platform::net::HttpHandle converterStream_;
  bool ready_ = false;
};

}  // namespace lexoria
