/*
 * Feeds reply texts to SendResult::setResultData and checks what comes out: an utterance with
 * words, times, confidences, syllables and traced errors, or a reject reason. Where a test needs a
 * text that is valid or nearly so, it starts from Reply, whose defaults are accepted, changes the
 * fields it is about and passes text() to parse(). parse() makes a new SendResult per call, so no
 * state carries over between cases. The prosody flag decides whether a syllable piece is required
 * after the status.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "speech/sonarik/sdk/SonarikDSRClientIds.h"
#include "speech/sonarik/service/SendResult.h"

using namespace lexoria::sonarik;
using Ids = SonarikDSRClientIds;

namespace {

// Separates the pieces that follow the status text. As a std::string it can be joined with + to
// what comes next; writing the escape directly before a letter such as a or e would make one
// longer hexadecimal escape.
const std::string EOT = "\x04";

// The defaults make eight lines: words, confidence, span, tags, rule, an empty status and two
// empty ones. The last two exist because rest holds two separators; with one separator the text
// has seven lines and is rejected. A word entry reads text:confidence:start:end, and bars divide
// the entries.
struct Reply {
  std::string words = "I:0.4:100:300|like:0.8:300:600";
  std::string confidence = "0.85";
  std::string span = "100-600";
  std::string tags = "1|2";
  std::string rule = "rule_main";
  std::string status;
  std::string rest = "\n\n";  // lines 6 and 7
  std::string eol = "\n";

  // eol is used only after the first five fields, so a test that changes the line end has to set
  // rest to match.
  std::string text() const {
    return words + eol + confidence + eol + span + eol + tags + eol + rule + eol + status + rest;
  }
};

std::shared_ptr<SendResult> parse(const std::string& text, bool prosody = false) {
  auto r = std::make_shared<SendResult>();
  r->setResultData(text, prosody);
  return r;
}

// The rows are parallel columns: the second entries together describe one error, aw-Subst-ow at
// 300-400 in word 1, phoneme 0, score 0.5. Wherever the section is used below it stands after the
// third EOT; the pieces before it may be empty, but their separators stay.
const std::string kSection =
    "Recognizer.Words,I|like\nErrorTracer.Errors.Type,r-Subst-l|aw-Subst-ow\n"
    "ErrorTracer.Errors.TimeTag,100-200|300-400\nErrorTracer.Errors.WordIndex,0|1\n"
    "ErrorTracer.Errors.PhonemeIndex,2|0\nErrorTracer.Errors.Score,0.55|0.5";

}  // namespace

TEST(ReplyParsingTest, AcceptedReplyFillsTheUtterance) {
  auto r = parse(Reply{}.text());
  // The utterance is null after a rejection, so a fatal assertion has to come before the
  // dereference below.
  ASSERT_TRUE(r->isAccept()) << r->rejectReason();
  EXPECT_EQ(r->rejectReason(), "");
  EXPECT_EQ(r->errorID(), "");
  const Utterance& u = *r->utterance();
  EXPECT_DOUBLE_EQ(u.confidence(), 0.85);
  EXPECT_EQ(u.startTime(), 100);
  EXPECT_EQ(u.endTime(), 600);
  EXPECT_EQ(*u.tags(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(u.ruleName(), "rule_main");
  ASSERT_EQ(u.tokens()->size(), 2u);
  EXPECT_EQ((*u.tokens())[1].written(), "like");
  EXPECT_DOUBLE_EQ((*u.tokens())[1].confidence(), 0.8);
  EXPECT_EQ((*u.tokens())[1].startTime(), 300);
  EXPECT_EQ((*u.tokens())[1].endTime(), 600);
  // The mean of the word confidences, (0.4 + 0.8) / 2 = 0.6, independent of the 0.85 that the
  // reply states for the whole utterance.
  EXPECT_DOUBLE_EQ(u.confidenceByWords(), 0.6);
  // Without prosody there are no syllable arrays at all, and no error section gives no list.
  EXPECT_FALSE(u.syllables());
  EXPECT_FALSE((*u.tokens())[0].syllables());
  EXPECT_FALSE(u.errorTracer_errors());
}

TEST(ReplyParsingTest, LenientFieldsStillParse) {
  struct Case {
    const char* name;
    Reply reply;
    // A plain function pointer is enough because the checks capture nothing. A failed ASSERT
    // inside a check returns from that check only, so the loop goes on.
    void (*check)(const Utterance&);
  };
  std::vector<Case> cases;
  {
    Reply r;
    // Reading stops at the first character that cannot belong to the number, so 0.5 remains. A
    // leading letter leaves no number and is a rejection, as the a0.5 row of the next test shows.
    r.confidence = "0.5abc";
    cases.push_back({"confidence with trailing letters", r, [](const Utterance& u) { EXPECT_EQ(u.confidence(), 0.5); }});
  }
  {
    Reply r;
    // Splitting an empty line gives one empty piece, so the list holds one empty tag and is not
    // itself empty.
    r.tags = "";
    cases.push_back({"empty tag line", r, [](const Utterance& u) { EXPECT_EQ(*u.tags(), std::vector<std::string>{""}); }});
  }
  {
    Reply r;
    r.words = "hello:0.7:10:20:extra";
    cases.push_back({"fifth word field ignored", r, [](const Utterance& u) {
                       ASSERT_EQ(u.tokens()->size(), 1u);
                       EXPECT_EQ((*u.tokens())[0].written(), "hello");
                       EXPECT_EQ((*u.tokens())[0].endTime(), 20);
                     }});
  }
  {
    Reply r;
    r.words = "a:0:1:2|b:0:3:4";
    cases.push_back({"zero confidences", r, [](const Utterance& u) { EXPECT_EQ(u.confidenceByWords(), 0); }});
  }
  {
    Reply r;
    r.eol = "\r";
    r.rest = "\r\r";
    cases.push_back({"CR line ends", r, [](const Utterance& u) { EXPECT_EQ(u.ruleName(), "rule_main"); }});
  }
  {
    Reply r;
    r.eol = "\r\n";
    r.rest = "\r\n\r\n";
    cases.push_back({"CR LF line ends", r, [](const Utterance& u) { EXPECT_EQ(u.endTime(), 600); }});
  }
  {
    Reply r;
    r.rest = "\n" + EOT + EOT + EOT + kSection;
    cases.push_back({"error-tracer section", r, [](const Utterance& u) {
                       ASSERT_TRUE(u.errorTracer_errors());
                       ASSERT_EQ(u.errorTracer_errors()->size(), 2u);
                       // The first score is written as 0.55 but 0.5 is expected, so evaluation()
                       // is not the raw score.
                       EXPECT_EQ((*u.errorTracer_errors())[0].evaluation(), 0.5);
                       EXPECT_EQ((*u.errorTracer_errors())[1].wordIndex(), 1);
                     }});
  }
  {
    Reply r;
    r.rest = "\n\n" + EOT + EOT + EOT;
    cases.push_back({"empty error-tracer section", r,
                     [](const Utterance& u) { EXPECT_FALSE(u.errorTracer_errors()); }});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = parse(c.reply.text());
    ASSERT_TRUE(r->isAccept()) << r->rejectReason();
    c.check(*r->utterance());
  }
}

// The rows also fix which check wins. Status o beats the WILDCARD_ONLY rule, and missing words are
// a server rejection only while the status is empty; with status n the same reply is malformed.
// The status is compared as a whole: o alone rejects, while o followed by two EOT characters is
// accepted.
TEST(ReplyParsingTest, RejectionsGiveTheirReasons) {
  auto with = [](auto edit) {
    Reply r;
    edit(r);
    return r.text();
  };
  struct Case {
    const char* name;
    std::string text;
    // An empty reason marks a row that is expected to be accepted.
    const char* reason;
  } cases[] = {
      {"empty", "", Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE},
      {"one CR LF", "\r\n", Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE},
      {"one LF", "\n", Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE},
      {"CR LF then LF", "\r\n\n", Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE},
      {"two LF: too few lines", "\n\n", Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE},
      {"seven lines", with([](Reply& r) { r.rest = "\n"; }), Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE},
      {"status o", with([](Reply& r) { r.status = "o"; }), Ids::REJECT_REASON_SERVER_REJECT},
      {"status b", with([](Reply& r) { r.status = "b"; }), Ids::REJECT_REASON_ERROR_SERVER_98},
      {"status x", with([](Reply& r) { r.status = "x"; }), Ids::REJECT_REASON_ERROR_SERVER_63_120},
      {"status ?", with([](Reply& r) { r.status = "?"; }), Ids::REJECT_REASON_ERROR_SERVER_63_120},
      {"status c", with([](Reply& r) { r.status = "c"; }), Ids::REJECT_REASON_SERVER_CANCEL},
      {"status s", with([](Reply& r) { r.status = "s"; }), Ids::REJECT_REASON_ERROR_SERVER_115},
      {"status e", with([](Reply& r) { r.status = "e"; }), Ids::REJECT_REASON_ERROR_SERVER_101},
      {"no words, no status", with([](Reply& r) { r.words = ""; }), Ids::REJECT_REASON_SERVER_REJECT},
      {"wildcard only", with([](Reply& r) { r.rule = "WILDCARD_ONLY"; }), Ids::REJECT_REASON_GRAMMAR_WILDCARD_ONLY},
      {"wildcard only with o", with([](Reply& r) { r.rule = "WILDCARD_ONLY"; r.status = "o"; }),
       Ids::REJECT_REASON_SERVER_REJECT},
      // Malformed replies that pass the status check.
      {"no words, some status", with([](Reply& r) { r.words = ""; r.status = "n"; }),
       Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE},
      {"confidence missing", with([](Reply& r) { r.confidence = ""; }), Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE},
      {"confidence begins with a letter", with([](Reply& r) { r.confidence = "a0.5"; }),
       Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE},
      {"span of three numbers", with([](Reply& r) { r.span = "1-2-3"; }), Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE},
      {"span with a minus sign", with([](Reply& r) { r.span = "-5-10"; }), Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE},
      {"span without numbers", with([](Reply& r) { r.span = "a-b"; }), Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE},
      {"span without hyphen", with([](Reply& r) { r.span = "100"; }), Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE},
      {"word with three fields", with([](Reply& r) { r.words = "I:0.4:100|like:0.8:300:600"; }),
       Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE},
      {"word confidence no number", with([](Reply& r) { r.words = "I:high:100:300"; }),
       Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE},
      {"word time no number", with([](Reply& r) { r.words = "I:0.4:start:300"; }),
       Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE},
      {"status with pieces matches no row but is parsed", with([](Reply& r) { r.status = "o" + EOT + EOT; }), ""},
      {"refused error section", with([](Reply& r) { r.rest = "\n" + EOT + EOT + EOT + "ErrorTracer.Errors.Type,x"; }),
       Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = parse(c.text);
    EXPECT_EQ(r->rejectReason(), c.reason);
    EXPECT_EQ(r->isAccept(), std::string(c.reason).empty());
    // Acceptance, an empty reason and a present utterance have to agree, so code that tests one of
    // them may rely on the others.
    EXPECT_EQ(r->isAccept(), r->utterance() != nullptr);
    EXPECT_EQ(r->errorID(), "");  // a rejection is not an error
  }
}

// A lone CR LF is rejected as empty and keeps its CR. The second reply mixes CR LF after the
// fields with bare CRs at the end, so both kinds have to be converted for no CR to be left.
TEST(ReplyParsingTest, ResultStringIsNormalisedOnlyAfterTheEmptinessTest) {
  EXPECT_EQ(parse("\r\n")->resultString(), "\r\n");
  Reply r;
  r.eol = "\r\n";
  r.rest = "\r\r";
  auto p = parse(r.text());
  EXPECT_EQ(p->resultString().find('\r'), std::string::npos);
}

TEST(ReplyParsingTest, EveryTruncationEndsAsResultOrParseRejection) {
  Reply r;
  // Three separators make four pieces: the status, a filler text, two syllables and the error
  // section, so the cuts fall into each kind of content. Status n matches no reject status, which
  // leaves the parse reason as the only one a cut may give.
  r.status = "n" + EOT + "unread" + EOT + "a:100:300:120:280:50:180:170:190:0.1:0.7|i:300:480:320:460:60:175:160:185:0.2:0.8" +
             EOT + kSection;
  const std::string full = r.text();
  // The uncut text has to be accepted first; otherwise the loop could pass on rejections of a text
  // that was broken from the start.
  ASSERT_TRUE(parse(full, true)->isAccept());
  for (bool prosody : {false, true}) {
    for (std::size_t n = 0; n < full.size(); ++n) {
      auto p = parse(full.substr(0, n), prosody);
      if (!p->isAccept()) {
        EXPECT_EQ(p->rejectReason(), Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE) << n;
      }
    }
  }
}

// A syllable belongs to a word only if it lies wholly within the word's times. In the second case
// 450-550 crosses the border at 500 and goes to neither word, which leaves one each while the
// utterance holds three. A word without a match gets an empty list, not a null one.
TEST(ReplyParsingTest, ProsodyGivesSyllablesToTheWordsThatHoldThem) {
  auto syl = [](int s, int e) {
    return "a:" + std::to_string(s) + ":" + std::to_string(e) + ":" + std::to_string(s + 10) + ":" +
           std::to_string(e - 10) + ":7:180:170:190:0.5:0.6:0.1";
  };
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> syllables;
    std::vector<std::size_t> perWord;  // words 0-500 and 500-900
  } cases[] = {
      {"two each", {{100, 300}, {300, 480}, {520, 700}, {700, 880}}, {2, 2}},
      {"one straddles", {{100, 300}, {450, 550}, {600, 880}}, {1, 1}},
      {"none fit", {{0, 1000}}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string list;
    for (const auto& [s, e] : c.syllables) list += (list.empty() ? "" : "|") + syl(s, e);
    Reply r;
    r.words = "I:0.9:0:500|like:0.8:500:900";
    // The first two pieces are left empty, since the syllables are read from the third.
    r.status = EOT + EOT + list;
    auto p = parse(r.text(), true);
    ASSERT_TRUE(p->isAccept()) << p->rejectReason();
    const Utterance& u = *p->utterance();
    ASSERT_EQ(u.syllables()->size(), c.syllables.size());  // the utterance keeps every syllable
    for (std::size_t w = 0; w < 2; ++w) {
      ASSERT_TRUE((*u.tokens())[w].syllables());
      EXPECT_EQ((*u.tokens())[w].syllables()->size(), c.perWord[w]) << "word " << w;
    }
  }
  // The lists share their records.
  Reply r;
  r.words = "I:0.9:0:500";
  r.status = EOT + EOT + syl(100, 300);
  auto p = parse(r.text(), true);
  ASSERT_TRUE(p->isAccept());
  // The elements are pointers, so equality here means the same record and not merely equal values.
  EXPECT_EQ((*p->utterance()->syllables())[0], (*(*p->utterance()->tokens())[0].syllables())[0]);
}

// The items have thirteen, eleven and eleven fields. Eleven is the least accepted; the twelfth is
// the deviation and a thirteenth is ignored.
TEST(ReplyParsingTest, SyllableFieldsReadAsWholeNumbers) {
  Reply r;
  r.status = EOT + EOT + "ae:100:300:120:280:55:181.5:170:190:-0.25:0.75:0.05:ignored|" +
             "i:zz:300:320:320:x:pitch:170:170:0.1:" + "|" + "o:1.9:2:0:0: 3 :1:170:180:0:0.5";
  auto p = parse(r.text(), true);
  ASSERT_TRUE(p->isAccept()) << p->rejectReason();
  const auto& s = *p->utterance()->syllables();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0]->vowel(), "ae");
  EXPECT_EQ(s[0]->startTime(), 100);
  EXPECT_EQ(s[0]->endTime(), 300);
  EXPECT_EQ(s[0]->vowelStartTime(), 120);
  EXPECT_EQ(s[0]->vowelEndTime(), 280);
  EXPECT_EQ(s[0]->vowelPower(), 55);
  EXPECT_EQ(s[0]->vowelPitch(), 181.5);
  EXPECT_EQ(s[0]->vowelPitchBeginning(), 170);
  EXPECT_EQ(s[0]->vowelPitchEnding(), 190);
  EXPECT_EQ(s[0]->vowelPitchGradient(), -0.25);
  EXPECT_EQ(s[0]->prosodyScore(), 0.75);
  EXPECT_EQ(s[0]->prosodyScoreDeviation(), 0.05);
  // End pitch minus beginning pitch over the vowel's duration: (190 - 170) / (280 - 120) = 0.125.
  // It is computed from other fields and is separate from the gradient of -0.25 that the reply
  // states.
  EXPECT_DOUBLE_EQ(s[0]->vowelPitchGradientByEndPoints(), 20.0 / 160.0);
  // Letters: integers 0, reals NaN; empty score 0; eleven fields: no deviation.
  EXPECT_EQ(s[1]->startTime(), 0);
  EXPECT_EQ(s[1]->vowelPower(), 0);
  // NaN compares unequal even to itself, so EXPECT_EQ could not be used here.
  EXPECT_TRUE(std::isnan(s[1]->vowelPitch()));
  EXPECT_EQ(s[1]->prosodyScore(), 0);
  EXPECT_TRUE(std::isnan(s[1]->prosodyScoreDeviation()));
  EXPECT_TRUE(std::isnan(s[1]->vowelPitchGradientByEndPoints()));  // zero duration, equal pitches
  EXPECT_EQ(s[2]->startTime(), 1);  // the fraction is cut
  EXPECT_EQ(s[2]->vowelPower(), 3);
  // Pitches 170 and 180 over a duration of 0 give 10 / 0, which is infinity, where the equal
  // pitches above give 0 / 0 and NaN. Users of this value have to expect both.
  EXPECT_TRUE(std::isinf(s[2]->vowelPitchGradientByEndPoints()));  // zero duration
}

// With prosody the third piece must exist and hold at least one item. One short item rejects the
// whole reply even if the item before it is complete, so no partial syllable list is handed on.
TEST(ReplyParsingTest, MalformedProsodyIsAParseRejection) {
  struct Case {
    const char* name;
    std::string status;
  } cases[] = {
      {"two pieces", EOT + "x"},
      {"no pieces", ""},
      {"ten fields", EOT + EOT + "a:1:2:3:4:5:6:7:8:9"},
      {"empty list", EOT + EOT},
      {"one bad item", EOT + EOT + "a:1:2:3:4:5:6:7:8:9:10|b:1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reply r;
    r.status = c.status;
    auto p = parse(r.text(), true);
    EXPECT_FALSE(p->isAccept());
    EXPECT_EQ(p->rejectReason(), Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE);
  }
}

TEST(ReplyParsingTest, ProsodyReplyCarriesItsErrorSectionAfterTheSyllables) {
  Reply r;
  // The section begins on the status line itself, directly after the syllables, and runs on over
  // the following lines. The syllable list therefore has to end at the EOT and not at the line
  // end.
  r.status = "n" + EOT + "unread" + EOT + "a:100:300:120:280:50:180:170:190:0.1:0.7" + EOT + kSection;
  auto p = parse(r.text(), true);
  ASSERT_TRUE(p->isAccept()) << p->rejectReason();
  ASSERT_TRUE(p->utterance()->errorTracer_errors());
  EXPECT_EQ(p->utterance()->errorTracer_errors()->size(), 2u);
  EXPECT_EQ(p->utterance()->syllables()->size(), 1u);
}
