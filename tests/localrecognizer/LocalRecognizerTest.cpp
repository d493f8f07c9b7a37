// The local recognizer's pieces: its grammar files, the request as it receives it, the reply
// as the project's own parser reads it, and the service on loopback with real audio.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "localrecognizer/LocalRecognitionService.h"
#include "localrecognizer/RecognitionForm.h"
#include "localrecognizer/RecognitionGrammar.h"
#include "localrecognizer/RecognitionReply.h"
#include "speech/sonarik/sdk/SonarikDSRClientIds.h"
#include "speech/sonarik/service/MultiPartData.h"
#include "speech/sonarik/service/SendParameter.h"
#include "speech/sonarik/service/SendResult.h"
#include "support/speech/SpeechFixture.h"

using namespace lexoria;
using namespace lexoria::localrecognizer;
using Ids = sonarik::SonarikDSRClientIds;
using Words = std::vector<std::string>;

namespace {

const std::string kGrammars = std::string(LEXORIA_SOURCE_DIR) + "/resources/app/speech/grammars";
// The service under test is given this same key. The wrong key tried later also has 74 characters,
// so it is refused for its content and not its length.
const std::string kKey(74, 'A');
constexpr const char* kBoundary = "-------------------------7109410252";

// The request exactly as the recognition client builds it.
std::string requestBody(const std::vector<std::uint8_t>& audio, const std::vector<std::string>& grammars,
                        const std::string& key = kKey, bool prosody = false, const std::string& teacher = "") {
  sonarik::SendParameter p;
  p.engineModeName = "-SonaEnglishKids16k_Halven_Lexoria";
  p.grammarFiles = grammars;
  p.serviceKeyword = key;
  // The option is a string that is left unset when prosody is not wanted, so the request differs
  // between the two modes.
  if (prosody) p.prosodyResultEnabled = "true";
  if (!teacher.empty()) {
    p.teacherSpeechId = "t1";
    p.teacherProsodyResult = teacher;
  }
  sonarik::MultiPartData form(kBoundary);
  form.addString("d", p.createID());
  form.addString("c", p.createCodec());
  form.addString("u", p.createAuthorization());
  // Built from iterators, not from a C string, so zero bytes inside the audio are kept.
  form.addBynary("a", std::string(audio.begin(), audio.end()));
  // Must come last: it closes the form, and a body that lacks its last four characters is refused
  // by the parser.
  form.addFotter();
  return form.data();
}

// Returns null for a rejected reply. The reject reason is written whenever a place for it is
// given, whether or not the reply was accepted.
std::shared_ptr<sonarik::Utterance> parsed(const std::string& reply, bool prosody, std::string* reject = nullptr) {
  sonarik::SendResult r;
  r.setResultData(reply, prosody);
  if (reject) *reject = r.rejectReason();
  return r.isAccept() ? r.utterance() : nullptr;
}

// The words adjoin, 300 to 520 and 520 to 900, and the whole spans both. The confidence 0.85 is
// the mean of 0.9 and 0.8. There are no syllables or errors, which later cases rely on.
Recognition twoWords() {
  Recognition r;
  r.words = {{"My", 0.9, 300, 520, "1"}, {"park", 0.8, 520, 900, "2"}};
  r.confidence = 0.85;
  r.startMs = 300;
  r.endMs = 900;
  r.ruleName = "main";
  return r;
}

}  // namespace

// A tab makes a line a rule, with the name before it; a line without one adds loose words.
// Comments and blank lines are skipped, and the "bad" rule vanishes because punctuation alone
// leaves it no words.
TEST(RecognitionGrammarTest, RulesWordsAndCommentsOfAGrammarFile) {
  const auto g = RecognitionGrammar::parse(
      "# a comment\nmain\tMy town has a big park.\n\nshort\t \"I'm\" here!\nhello there\r\nbad\t...\n");
  ASSERT_EQ(g.rules.size(), 2u);
  EXPECT_EQ(g.rules[0].name, "main");
  EXPECT_EQ(g.rules[0].written, (Words{"My", "town", "has", "a", "big", "park"}));
  EXPECT_EQ(g.rules[1].written, (Words{"I'm", "here"}));
  EXPECT_EQ(g.words, (Words{"hello", "there"}));
  EXPECT_EQ(RecognitionGrammar::splitWords("'Well-known' Sundays."), (Words{"Well", "known", "Sundays"}));
  EXPECT_EQ(RecognitionGrammar::token("Sundays"), "sundays");
}

TEST(RecognitionGrammarTest, NamesOutsideTheFolderOrMissingReadAsNoGrammar) {
  // The name starting with ".." leads back to a grammar that exists, so it has to be refused for
  // its form and not for a missing file. None of these names may throw; they give an empty
  // grammar.
  for (const char* name : {"", "  ", "../grammars/sa_01.gramx", "/etc/passwd", "missing.gramx", "a\\b"}) {
    const auto g = RecognitionGrammar::read(kGrammars, name);
    EXPECT_TRUE(g.rules.empty() && g.words.empty()) << name;
  }
  // Spaces around a name are trimmed, so this reads the same file as the bare name.
  const auto g = RecognitionGrammar::read(kGrammars, " sa_01.gramx ");
  ASSERT_EQ(g.rules.size(), 1u);
  EXPECT_EQ(g.rules[0].written, (Words{"My", "town", "has", "a", "big", "park"}));
  EXPECT_FALSE(RecognitionGrammar::read(kGrammars, "lx_words.gramx").words.empty());
}

TEST(RecognitionFormTest, TheClientsRequestComesApartIntoItsFieldsAndOptions) {
  // Holds a carriage return with a line feed, the line ending of the multipart format itself, and
  // a zero byte. The audio must come through with none of them taken as an end.
  const std::vector<std::uint8_t> audio{0x01, 0x02, 0x0d, 0x0a, 0xff, 0x00};
  for (bool prosody : {false, true}) {
    SCOPED_TRACE(prosody);
    const auto form = RecognitionForm::parse(requestBody(audio, {"lx_words.gramx", " sa_01.gramx", ""}, kKey, prosody),
                                             std::string("multipart/form-data; boundary=") + kBoundary);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->audioName, "a");
    EXPECT_EQ(form->audio, std::string(audio.begin(), audio.end()));
    EXPECT_EQ(RecognitionForm::decoded(form->fields.at("c")), "MSB16K");
    EXPECT_EQ(RecognitionForm::decoded(form->fields.at("u")), kKey);
    const auto o = RecognitionForm::options(form->fields.at("d"));
    EXPECT_EQ(o.engineMode, "-SonaEnglishKids16k_Halven_Lexoria");
    // The space before the second name is gone, while the empty third name is kept as an entry.
    EXPECT_EQ(o.grammarFiles, (Words{"lx_words.gramx", "sa_01.gramx", ""}));
    EXPECT_EQ(o.prosody, prosody);
  }
  const auto body = requestBody(audio, {"lx_words.gramx"});
  // Three refusals: a boundary the body does not use, a content type that is not multipart, and a
  // body cut short by four characters.
  EXPECT_FALSE(RecognitionForm::parse(body, "multipart/form-data; boundary=other"));
  EXPECT_FALSE(RecognitionForm::parse(body, "application/x-www-form-urlencoded"));
  EXPECT_FALSE(RecognitionForm::parse(body.substr(0, body.size() - 4), std::string("multipart/form-data; boundary=") + kBoundary));
  // Option values can be percent-encoded: %7C comes back as the bar between the two entries.
  const auto o = RecognitionForm::options("-mode extension=a:0.5%7Ci:0.25 grammarFileNames=x.gramx");
  EXPECT_EQ(o.extension, "a:0.5|i:0.25");
  EXPECT_EQ(o.grammarFiles, Words{"x.gramx"});
}

TEST(RecognitionReplyTest, TheProjectsParserReadsEveryKindOfReply) {
  // An accepted recognition: words, confidence, span, tags and rule.
  auto u = parsed(RecognitionReply::format(twoWords(), false), false);
  ASSERT_TRUE(u);
  EXPECT_DOUBLE_EQ(u->confidence(), 0.85);
  EXPECT_EQ(u->startTime(), 300);
  EXPECT_EQ(u->endTime(), 900);
  EXPECT_EQ(*u->tags(), (Words{"1", "2"}));
  EXPECT_EQ(u->ruleName(), "main");
  ASSERT_EQ(u->tokens()->size(), 2u);
  EXPECT_EQ((*u->tokens())[1].written(), "park");
  EXPECT_DOUBLE_EQ((*u->tokens())[1].confidence(), 0.8);
  EXPECT_EQ((*u->tokens())[1].startTime(), 520);
  // Without prosody or traced errors these are absent, which is different from being empty lists.
  EXPECT_FALSE(u->syllables());
  EXPECT_FALSE(u->errorTracer_errors());

  // With prosody and traced errors, in both modes.
  Recognition r = twoWords();
  // The last value is the deviation from the teacher's score. The first syllable has none and is
  // read back as NaN, the second comes back as 0.1.
  r.syllables = {{"AY", 300, 520, 380, 500, 70, 180, 170, 190, 60, 0.9, std::nullopt},
                 {"AA", 520, 900, 600, 800, 72, 160, 170, 150, -50, 0.8, 0.1}};
  // The second error has an unknown id and is dropped by the parser, so one of the two remains. An
  // evaluation of 0.55 is read back as 0.5.
  r.errors = {{"r-Subst-l", 520, 900, 1, 2, 0.55}, {"not-a-known-type", 0, 10, 0, 0, 1}};
  for (bool prosody : {false, true}) {
    SCOPED_TRACE(prosody);
    u = parsed(RecognitionReply::format(r, prosody), prosody);
    ASSERT_TRUE(u);
    ASSERT_TRUE(u->errorTracer_errors());
    ASSERT_EQ(u->errorTracer_errors()->size(), 1u);
    const auto& e = u->errorTracer_errors()->front();
    EXPECT_EQ(e.errorId(), "r-Subst-l");
    EXPECT_DOUBLE_EQ(e.evaluation(), 0.5);
    EXPECT_EQ(e.startTime(), 520);
    EXPECT_EQ(e.wordIndex(), 1);
    // Syllables appear in the prosody reply alone, although the recognition holds them both times.
    // The traced errors come in both.
    EXPECT_EQ(u->syllables().has_value(), prosody);
    if (prosody) {
      ASSERT_EQ(u->syllables()->size(), 2u);
      EXPECT_EQ((*u->syllables())[1]->vowel(), "AA");
      EXPECT_EQ((*u->syllables())[1]->vowelPower(), 72);
      EXPECT_DOUBLE_EQ((*u->syllables())[1]->prosodyScoreDeviation(), 0.1);
      EXPECT_TRUE(std::isnan((*u->syllables())[0]->prosodyScoreDeviation()));
      ASSERT_TRUE((*u->tokens())[0].syllables());
      // The first word and the first syllable both span 300 to 520, so that word receives one of
      // the two.
      EXPECT_EQ((*u->tokens())[0].syllables()->size(), 1u);
    }
  }

  // Rejections: the garbage path alone, nothing heard, prosody asked with no syllable found.
  Recognition wildcard = twoWords();
  // Starts from words that would be accepted; the rule name and the emptied tags turn them into a
  // garbage-only result.
  wildcard.ruleName = "WILDCARD_ONLY";
  wildcard.words[0].tag = wildcard.words[1].tag = "";
  // The last case is the recognition accepted at the top of this test. Asking for prosody turns it
  // into a rejection because it has no syllables.
  struct Case {
    Recognition r;
    bool prosody;
    const char* reason;
  } cases[] = {{wildcard, false, Ids::REJECT_REASON_GRAMMAR_WILDCARD_ONLY},
               {Recognition{}, false, Ids::REJECT_REASON_SERVER_REJECT},
               {Recognition{}, true, Ids::REJECT_REASON_SERVER_REJECT},
               {twoWords(), true, Ids::REJECT_REASON_SERVER_REJECT}};
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_FALSE(parsed(RecognitionReply::format(c.r, c.prosody), c.prosody, &reason));
    EXPECT_EQ(reason, c.reason);
  }
}

class LocalServiceTest : public ::testing::Test {
protected:
  void SetUp() override {
    service_ = std::make_unique<LocalRecognitionService>(LocalRecognitionService::Settings{kGrammars, kKey});
    service_->start();
    // The client takes scheme, host and port without a path, so the address loses its last
    // character. The path, with its leading slash, is given with each post.
    client_ = std::make_unique<httplib::Client>(service_->address().substr(0, service_->address().size() - 1));
    // In seconds, and generous, because the recognition runs while the client waits for the reply.
    client_->set_read_timeout(120, 0);
  }
  // The content type has to name the boundary that requestBody writes, otherwise the form cannot
  // be taken apart.
  httplib::Result post(const std::string& body, const std::string& path = "/recognize") {
    return client_->Post(path.c_str(), body, (std::string("multipart/form-data; boundary=") + kBoundary).c_str());
  }
  // Declared before the client, so the client is destroyed first and the service after it.
  std::unique_ptr<LocalRecognitionService> service_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(LocalServiceTest, RealAudioIsRecognisedAgainstTheQuestionsGrammar) {
  const auto audio = testsupport::speech::wavSpeechBytes(std::string(LEXORIA_TEST_DATA) + "/answer-my-town.wav", 0.3, 0.8);
  for (bool prosody : {false, true}) {
    SCOPED_TRACE(prosody);
    // With prosody the teacher's vowels and scores come along, as the client sends them.
    auto res = post(requestBody(audio, {"lx_words.gramx", "sa_01.gramx"}, kKey, prosody,
                                prosody ? "AY:0.5|AW:0.5|AE:0.5|AH:0.5|IH:0.5" : ""));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    auto u = parsed(res->body, prosody);
    ASSERT_TRUE(u) << res->body;
    // The six tags in order show that every word of the question's rule was heard in its place.
    EXPECT_EQ(*u->tags(), (Words{"1", "2", "3", "4", "5", "6"}));
    EXPECT_GE(u->confidence(), 0.7);
    EXPECT_GE(u->startTime(), 200);
    // The audio takes 32 bytes a millisecond, 16,000 two-byte samples a second, so 32,000 bytes
    // last 1,000 ms. A word cannot end after the audio does.
    EXPECT_LE(u->endTime(), static_cast<std::int32_t>(audio.size() / 32));
    EXPECT_EQ(u->syllables().has_value(), prosody);
    if (prosody) {
      // "My town has a big park": one vowel a word.
      ASSERT_EQ(u->syllables()->size(), 6u);
      EXPECT_EQ((*u->syllables())[5]->vowel(), "AA");
      // Five teacher syllables: the sixth has no deviation.
      const auto& first = *(*u->syllables())[0];
      // The deviation is the score minus the teacher's 0.5. The tolerance allows for digits lost
      // when the numbers are written into the reply as text.
      EXPECT_NEAR(first.prosodyScoreDeviation(), first.prosodyScore() - 0.5, 1e-3);
      EXPECT_TRUE(std::isnan((*u->syllables())[5]->prosodyScoreDeviation()));
    }
  }
  // The same answer to another question is only garbage there.
  auto res = post(requestBody(audio, {"lx_words.gramx", "pp_02.gramx"}));
  ASSERT_TRUE(res);
  std::string reason;
  auto u = parsed(res->body, false, &reason);
  // Either outcome passes: a rejection, or an acceptance with a confidence under 0.3, far from the
  // 0.7 asked of the right question.
  EXPECT_TRUE(!u || u->confidence() < 0.3) << res->body;
}

TEST_F(LocalServiceTest, RefusesAWrongKeyAMalformedRequestAndAnotherPath) {
  // At 32 bytes a millisecond these zeros are 100 ms of silence.
  const std::vector<std::uint8_t> audio(3200, 0);
  // Wrong and empty keys give 403. A body that is no form and a form with three bytes of audio
  // give 400. A good request to an unknown path gives 404.
  struct Case {
    std::string body;
    std::string path;
    int status;
  } cases[] = {{requestBody(audio, {"lx_words.gramx"}, std::string(74, 'B')), "/recognize", 403},
               {requestBody(audio, {"lx_words.gramx"}, ""), "/recognize", 403},
               {"not a form", "/recognize", 400},
               {requestBody({0x01, 0x02, 0x03}, {"lx_words.gramx"}), "/recognize", 400},
               {requestBody(audio, {"lx_words.gramx"}), "/other", 404}};
  for (const auto& c : cases) {
    auto res = post(c.body, c.path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status) << c.path;
  }
  // Quiet: nothing heard, a server rejection.
  auto res = post(requestBody(audio, {"lx_words.gramx", "sa_01.gramx"}));
  ASSERT_TRUE(res);
  std::string reason;
  EXPECT_FALSE(parsed(res->body, false, &reason));
  EXPECT_EQ(reason, Ids::REJECT_REASON_SERVER_REJECT);
}
