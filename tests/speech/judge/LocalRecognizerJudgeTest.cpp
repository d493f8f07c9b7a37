// A spoken answer from the microphone through the segmenter, the recognition client and the
// embedded default's local recognizer on loopback to the judges: the judges take the same path
// as with the cloud service. The answers are committed recordings (tests/localrecognizer/data,
// their sources beside them): synthesised sentences of a voice the sample content does not use,
// and real human words.
#include <filesystem>

#include "JudgeTestSupport.h"
#include "localrecognizer/LocalRecognitionService.h"
#include "speech/PronouncingJudgeAgent.h"
#include "speech/PronouncingJudgeUtil.h"
#include "speech/SpeakingJudgeUtil.h"

using namespace lexoria;
using namespace judgetest;

namespace {

const std::string kData = std::string(LEXORIA_SOURCE_DIR) + "/tests/localrecognizer/data/";
const std::filesystem::path kGrammars = std::filesystem::path(LEXORIA_SOURCE_DIR) / "resources/app/speech/grammars";

// The embedded default's configuration in one respect: recognition goes to the local service.
class LocalPreference : public Preference {
public:
  LocalPreference(DeploymentSettings d, std::string address) : Preference(std::move(d)), address_(std::move(address)) {}
  std::vector<std::string> sonarik_httpServers() const override { return {address_}; }

private:
  std::string address_;
};

// A clip as the microphone hears it: between room quiet, or between runs of exact zeros (a
// gated or virtual source).
std::vector<std::uint8_t> heard(const std::string& clip, bool zeros) {
  if (!zeros) return testsupport::speech::wavSpeechBytes(kData + clip);
  auto speech = testsupport::speech::wavSpeechBytes(kData + clip, 0, 0);
  std::vector<std::uint8_t> out(2 * 16000, 0);
  out.insert(out.end(), speech.begin(), speech.end());
  out.insert(out.end(), 2 * 2 * 16000, 0);
  return out;
}

class LocalRecognizerJudgeTest : public JudgeTest {
protected:
  void SetUp() override {
    JudgeTest::SetUp();
    // The sample content's grammars, and a question of one word for each human word.
    grammars_ = root_ / "grammars";
    std::filesystem::create_directories(grammars_);
    for (const auto& e : std::filesystem::directory_iterator(kGrammars))
      std::filesystem::copy_file(e.path(), grammars_ / e.path().filename());
    for (const char* word : {"flower", "umbrella"})
      std::ofstream(grammars_ / (std::string("word_") + word + ".gramx")) << "main\t" << word << "\n";
    service_ = std::make_unique<localrecognizer::LocalRecognitionService>(
        localrecognizer::LocalRecognitionService::Settings{grammars_, kKey});
    service_->start();
    DeploymentSettings d;
    d.sonarik_serviceKeyword = Secret(kKey);
    localPref_ = std::make_unique<LocalPreference>(d, service_->address());
  }
  void TearDown() override {
    service_->stop();
    JudgeTest::TearDown();
  }

  std::filesystem::path grammars_;
  std::unique_ptr<localrecognizer::LocalRecognitionService> service_;
  std::unique_ptr<LocalPreference> localPref_;
};

const std::vector<SM_Range> kTaskBands{{5, 0.8, 1}, {4, 0.6, 0.8}, {3, 0.4, 0.6}, {2, 0.2, 0.4}, {1, 0, 0.2}};

}  // namespace

TEST_F(LocalRecognizerJudgeTest, TheRightAnswerPassesANearMissAndAnotherAnswerFail) {
  auto agent = std::make_shared<SpeakingJudgeAgent>(SpeakingJudgeAgent::DataLoaded{}, *localPref_);
  struct Case {
    const char* clip;
    bool zeros;
    const char* grammar;
    std::int32_t words;
    bool passes;
  } cases[] = {
      // "My town has a big park.", the sample content's first read-aloud sentence.
      {"answer-my-town.wav", false, "sa_01.gramx", 6, true},
      {"answer-my-town.wav", true, "sa_01.gramx", 6, true},
      // "My town has a big pool.": one content word changed.
      {"near-miss-my-town-pool.wav", false, "sa_01.gramx", 6, false},
      // Another question's answer, and a sentence of no question.
      {"answer-my-town.wav", false, "rp05_04.gramx", 4, false},
      {"unrelated-weather.wav", false, "sa_01.gramx", 6, false},
      // Real human words.
      {"human-flower.wav", false, "word_flower.gramx", 1, true},
      {"human-flower.wav", true, "word_flower.gramx", 1, true},
      {"human-umbrella.wav", false, "word_umbrella.gramx", 1, true},
      {"human-umbrella.wav", false, "word_flower.gramx", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + (c.zeros ? " between zeros" : "") + " on " + c.grammar);
    useMicrophone(heard(c.clip, c.zeros));
    std::string verdict, rank;
    SpeakingJudgeUtil::Callbacks cb;
    cb.onResultSuccess = [&](const std::string& r, SpeakingJudgeUtil::Continuation) { verdict = "success", rank = r; };
    cb.onResultFail = [&](const std::string& r, SpeakingJudgeUtil::Continuation) { verdict = "fail", rank = r; };
    cb.onResultFatal = [&](const std::string& r, SpeakingJudgeUtil::Continuation) { verdict = "fatal", rank = r; };
    cb.onResultGameOver = [&](const std::string& r, SpeakingJudgeUtil::Continuation) { verdict = "game over", rank = r; };
    auto judge = std::make_shared<SpeakingJudgeUtil>(scene_, agent);
    judge->start(1, c.grammar, c.words, 20, std::move(cb));
    ASSERT_TRUE(stepUntil([&] { return !verdict.empty(); }, 20000));
    EXPECT_EQ(verdict, c.passes ? "success" : "fail") << rank;
    if (c.passes) {
      const auto& u = judge->currentResult;
      ASSERT_TRUE(u);
      EXPECT_EQ(u->ruleName(), "main");
      ASSERT_TRUE(u->tags() && u->tokens());
      EXPECT_EQ(u->tags()->size(), static_cast<std::size_t>(c.words));
      for (const auto& t : *u->tokens()) EXPECT_GE(t.confidence(), 0.3) << t.written();
      EXPECT_LT(u->startTime(), u->endTime());
    } else {
      EXPECT_EQ(rank, SpeakingJudgeUtil::RANK_NOTGOOD);
    }
    judge.reset();
    frames(5);
  }
}

// The read-aloud row's judge: a near-miss comes back as the sentence's words, the changed one
// with a low confidence, so that the key phrase's badge (NG at grade 2 or below) shows NG there
// and OK on the right sentence.
TEST_F(LocalRecognizerJudgeTest, TheNearMissesChangedWordCarriesTheLowConfidenceAndItsBadgeShowsNG) {
  SpeechConfidenceBands::setSource({{}, [] {
                                      auto s = std::make_shared<ShortTermSummary>();
                                      s->confidence = {{1, kTaskBands}};
                                      return std::shared_ptr<const ShortTermSummary>(s);
                                    },
                                    [] { return std::optional<std::uint32_t>(1); }});
  auto agent = std::make_shared<PronouncingJudgeAgent>(SpeakingJudgeAgent::DataLoaded{}, *localPref_);
  struct Case {
    const char* clip;
    bool parkNG;
  } cases[] = {{"answer-my-town.wav", false}, {"near-miss-my-town-pool.wav", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    useMicrophone(heard(c.clip, false));
    std::optional<std::vector<sonarik::Token>> tokens;
    bool ended = false;
    PronouncingJudgeUtil::Callbacks cb;
    cb.onResultForTokens = [&](const std::vector<sonarik::Token>& t) { tokens = t; };
    cb.onResult = [&](double, double, double) { ended = true; };
    auto judge = std::make_shared<PronouncingJudgeUtil>(nullptr, agent);
    // As the row starts it: two lives, one phrase a word, 60 seconds.
    judge->start(2, "sa_01.gramx", 6, 60, std::move(cb));
    ASSERT_TRUE(stepUntil([&] { return ended; }, 20000));
    ASSERT_TRUE(tokens);
    ASSERT_EQ(tokens->size(), 6u);
    const char* written[] = {"My", "town", "has", "a", "big", "park"};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ((*tokens)[i].written(), written[i]);
    // "park", the sentence's key phrase, is the sixth phrase.
    const double park = (*tokens)[5].confidence();
    EXPECT_EQ(PronouncingJudgeUtil::getAPIConfedenceGrade(park) <= 2, c.parkNG) << park;
    if (c.parkNG) {
      for (std::size_t i = 0; i < 5; ++i) EXPECT_GT((*tokens)[i].confidence(), park) << written[i];
    }
    judge.reset();
    frames(5);
  }
}
