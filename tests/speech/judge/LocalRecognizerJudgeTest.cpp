// A spoken answer from the microphone through the segmenter, the recognition client and the
// embedded default's local recognizer on loopback to the speaking judge: the judge takes the
// same path as with the cloud service. The answers are committed recordings of synthesised
// voices that the sample content does not use.
#include "JudgeTestSupport.h"
#include "localrecognizer/LocalRecognitionService.h"
#include "speech/SpeakingJudgeUtil.h"
#include "speech/sonarik/sdk/SonarikDSRClientIds.h"

using namespace lexoria;
using namespace judgetest;
using Ids = sonarik::SonarikDSRClientIds;

namespace {

const std::string kData = std::string(LEXORIA_SOURCE_DIR) + "/tests/localrecognizer/data/";

// The embedded default's configuration in one respect: recognition goes to the local service.
class LocalPreference : public Preference {
public:
  LocalPreference(DeploymentSettings d, std::string address) : Preference(std::move(d)), address_(std::move(address)) {}
  std::vector<std::string> sonarik_httpServers() const override { return {address_}; }

private:
  std::string address_;
};

class LocalRecognizerJudgeTest : public JudgeTest {
protected:
  void SetUp() override {
    JudgeTest::SetUp();
    service_ = std::make_unique<localrecognizer::LocalRecognitionService>(localrecognizer::LocalRecognitionService::Settings{
        std::string(LEXORIA_SOURCE_DIR) + "/resources/app/speech/grammars", kKey});
    service_->start();
    DeploymentSettings d;
    d.sonarik_serviceKeyword = Secret(kKey);
    localPref_ = std::make_unique<LocalPreference>(d, service_->address());
    agent_ = std::make_shared<SpeakingJudgeAgent>(SpeakingJudgeAgent::DataLoaded{}, *localPref_);
  }
  void TearDown() override {
    judge_.reset();
    agent_.reset();
    service_->stop();
    JudgeTest::TearDown();
  }

  std::unique_ptr<localrecognizer::LocalRecognitionService> service_;
  std::unique_ptr<LocalPreference> localPref_;
  std::shared_ptr<SpeakingJudgeAgent> agent_;
  std::shared_ptr<SpeakingJudgeUtil> judge_;
};

}  // namespace

TEST_F(LocalRecognizerJudgeTest, TheSpokenAnswerPassesAndAnUnrelatedSentenceFails) {
  struct Case {
    const char* wav;
    const char* verdict;
  } cases[] = {{"answer-my-town.wav", "success"}, {"unrelated-weather.wav", "fail"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wav);
    useMicrophone(testsupport::speech::wavSpeechBytes(kData + c.wav));
    std::string verdict, rank;
    SpeakingJudgeUtil::Callbacks cb;
    cb.onResultSuccess = [&](const std::string& r, SpeakingJudgeUtil::Continuation) { verdict = "success", rank = r; };
    cb.onResultFail = [&](const std::string& r, SpeakingJudgeUtil::Continuation) { verdict = "fail", rank = r; };
    cb.onResultFatal = [&](const std::string& r, SpeakingJudgeUtil::Continuation) { verdict = "fatal", rank = r; };
    cb.onResultGameOver = [&](const std::string& r, SpeakingJudgeUtil::Continuation) { verdict = "game over", rank = r; };
    judge_ = std::make_shared<SpeakingJudgeUtil>(scene_, agent_);
    // The sample content's first read-aloud question: "My town has a big park."
    judge_->start(1, "sa_01.gramx", 6, 20, std::move(cb));
    ASSERT_TRUE(stepUntil([&] { return !verdict.empty(); }, 20000));
    EXPECT_EQ(verdict, c.verdict) << rank;
    if (verdict == "success") {
      const auto& u = judge_->currentResult;
      ASSERT_TRUE(u);
      EXPECT_EQ(u->ruleName(), "main");
      EXPECT_EQ(*u->tags(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
      ASSERT_TRUE(u->tokens());
      std::string words;
      for (const auto& t : *u->tokens()) words += (words.empty() ? "" : " ") + t.written();
      EXPECT_EQ(words, "My town has a big park");
      EXPECT_GE(u->confidence(), 0.7);
      EXPECT_LT(u->startTime(), u->endTime());
    } else {
      EXPECT_EQ(rank, SpeakingJudgeUtil::RANK_NOTGOOD);
      EXPECT_FALSE(judge_->currentResult);
      ASSERT_TRUE(judge_->currentError);
      EXPECT_TRUE(*judge_->currentError == Ids::REJECT_REASON_GRAMMAR_WILDCARD_ONLY ||
                  *judge_->currentError == Ids::REJECT_REASON_UNDER_APPCONFIDENCETHRESHOLD)
          << *judge_->currentError;
    }
    judge_.reset();
    frames(5);
  }
}
