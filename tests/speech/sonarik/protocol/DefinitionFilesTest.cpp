/*
 * Checks how teacher replies and error types are read from XML, how numbers are turned into text
 * and back, and how a file is replaced on disk. Loading teacher data and parsing it are separate
 * steps: loadDataParse builds the list of utterances, and parseExecute later turns one stored
 * reply into syllables. A file that cannot be used gives no list at all, whereas a bad reply
 * inside a good file spoils just its own utterance. Absent numbers show up as NaN or -1, depending
 * on the record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "speech/sonarik/errortracer/ErrorTracer.h"
#include "speech/sonarik/service/ErrorTracerDataResult.h"
#include "speech/sonarik/service/RecognizeResultParser.h"
#include "speech/sonarik/service/TeacherDataResult.h"
#include "speech/sonarik/service/TeacherUteranceData.h"
#include "speech/sonarik/util/FileIO.h"
#include "speech/sonarik/util/NumberText.h"
#include "support/TempFolder.h"

using namespace lexoria::sonarik;

namespace {

// A stored teacher reply; `sep` stands wherever the reply holds U+0004.
std::string teacherReply(const std::string& sep, const std::string& scores = "0.5|i:300:480:320:460:60:175:160:185:0.2:0.25") {
  return "I:0.9:0:500|like:0.8:500:900\n0.9\n0-900\n1|2\nrule\nn" + sep + "x" + sep +
         "a:100:300:120:280:50:180:170:190:0.1:" + scores + "\n\n";
}

// Hands back the list without parsing any reply. An absent value means the file was unusable, so
// callers must check it before they dereference it.
std::optional<TeacherUteranceList> teachers(const std::string& xml) {
  TeacherDataResult r;
  r.loadDataParse(xml);
  return r.datas();
}

}  // namespace

// XML 1.0 allows U+0004 neither raw nor as a character reference, so a strict parser would refuse
// all three spellings. The loader has to cope with them before or around its parsing.
TEST(DefinitionFilesTest, TeacherFileCarriesTheSeparatorEitherWay) {
  for (const std::string& sep : {std::string("\x04"), std::string("&#4;"), std::string("&#x4;")}) {
    // The raw character is unprintable, so the trace names it instead.
    SCOPED_TRACE(sep == "\x04" ? "raw" : sep);
    auto list = teachers("<?xml version=\"1.0\"?>\r\n<data>\r\n<utterance id=\" t1 \"><result>\r\n\r\n" +
                         teacherReply(sep) + "\r\n</result></utterance><other/>\n<utterance id=\"t2\"><result>" +
                         teacherReply(sep, "1e-7") + "</result></utterance></data>");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    TeacherUteranceData& t1 = *(*list)[0];
    // The blanks around the id in the file are trimmed; a lookup by "t1" would miss otherwise.
    EXPECT_EQ(t1.teacherSpeechId(), "t1");
    EXPECT_FALSE(t1.syllables());  // not parsed at load time
    ASSERT_TRUE(t1.parseExecute());
    ASSERT_TRUE(t1.syllables());
    EXPECT_EQ(t1.syllables()->size(), 2u);
    // Each syllable is given as its name and its last value, joined with a bar.
    EXPECT_EQ(t1.simpleTeacherProsodyDataString(), "a:0.5|i:0.25");
    ASSERT_TRUE((*list)[1]->parseExecute());
    EXPECT_EQ((*list)[1]->simpleTeacherProsodyDataString(), "a:1e-7");
  }
}

// One bad utterance makes the whole file unusable: the second row has a complete utterance "a",
// yet the blank result of "b" leaves no list.
TEST(DefinitionFilesTest, UnusableTeacherFilesGiveNoList) {
  struct Case {
    const char* name;
    std::string xml;
  } cases[] = {
      {"empty id", "<d><utterance id=\"\"><result>" + teacherReply("\x04") + "</result></utterance></d>"},
      {"empty result beside a good one", "<d><utterance id=\"a\"><result>" + teacherReply("\x04") +
                                             "</result></utterance><utterance id=\"b\"><result> \n </result></utterance></d>"},
      {"no result element", "<d><utterance id=\"a\"/></d>"},
      {"only other elements", "<d><item id=\"a\"><result>x</result></item></d>"},
      {"not well-formed", "<d><utterance id=\"a\"><result>x</result></d>"},
      {"not XML", "I:0.9:0:500"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(teachers(c.xml));
  }
}

TEST(DefinitionFilesTest, UnparsableTeacherReplyFailsAndIsTriedAgain) {
  // The score part has one separator and no syllable fields after it. Loading does not look at it,
  // so the list is still made and the failure appears in parseExecute.
  auto list = teachers("<d><utterance id=\"a\"><result>" + std::string("I:0.9:0:500\n0.9\n0-500\n1\nr\nn\x04only two\n\n") +
                       "</result></utterance><utterance id=\"b\"><result>" + teacherReply("\x04") +
                       "</result></utterance></d>");
  ASSERT_TRUE(list);
  TeacherUteranceData& bad = *(*list)[0];
  EXPECT_FALSE(bad.parseExecute());
  EXPECT_FALSE(bad.syllables());
  EXPECT_EQ(bad.simpleTeacherProsodyDataString(), "");
  // The failure is not remembered: with a readable reply in place, the same object parses.
  bad.resultDataString(teacherReply("\x04"));
  EXPECT_TRUE(bad.parseExecute());
  EXPECT_TRUE((*list)[1]->parseExecute());  // the other utterance stays usable
}

TEST(DefinitionFilesTest, ErrorTypeFile) {
  // The id "x-a" comes twice, so four elements give three entries. The second replaces the first
  // as a whole and is not merged with it, which is why the first one's explanation is gone.
  ErrorTracerDataResult r;
  r.loadDataParse(
      "<types>\r\n"
      "<errortype id=\"x-a\"><from>10</from><to>90</to><explanation> 説明 </explanation></errortype>\r\n"
      "<errortype id=\"x-b\"/>\r\n"
      "<errortype id=\"x-c\"><from>0.25</from><to>abc</to></errortype>\r\n"
      "<errortype id=\"x-a\"><from>20</from><to>80</to></errortype>\r\n"
      "</types>");
  ASSERT_TRUE(r.datas());
  const ErrorTypeMap& m = *r.datas();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m.at("x-a")->from(), 20);  // the later element wins
  EXPECT_EQ(m.at("x-a")->to(), 80);
  EXPECT_EQ(m.at("x-a")->explanation(), "");
  EXPECT_EQ(m.at("x-a")->errorId(), "x-a");
  // A bound missing from the file reads -1, while one that is present but no number reads NaN, as
  // "x-c" shows.
  EXPECT_EQ(m.at("x-b")->from(), -1);
  EXPECT_EQ(m.at("x-b")->to(), -1);
  EXPECT_EQ(m.at("x-c")->from(), 0);  // the fraction is cut
  EXPECT_TRUE(std::isnan(m.at("x-c")->to()));

  ErrorTracerDataResult one;
  one.loadDataParse("<t><errortype id=\"x-d\"><explanation> 説明 </explanation></errortype></t>");
  ASSERT_TRUE(one.datas());
  // The blanks around the text are trimmed here as well.
  EXPECT_EQ(one.datas()->at("x-d")->explanation(), "説明");

  // An empty root, a root with other elements, broken nesting and empty text all give no map, not
  // an empty one.
  for (const char* bad : {"<types/>", "<types><other/></types>", "<types><errortype id=\"a\"></types>", ""}) {
    SCOPED_TRACE(bad);
    ErrorTracerDataResult e;
    e.loadDataParse(bad);
    EXPECT_FALSE(e.datas());
    EXPECT_FALSE(e.hasDatas());
  }
}

// Text is the shortest that reads back to the same number. Plain notation goes down to 0.000001,
// and 1e-7 and 1e21 take an exponent without padding, where printf would write 1e-07. Negative
// zero loses its sign.
TEST(DefinitionFilesTest, NumbersAsTheServiceWritesAndReadsThem) {
  struct Out {
    double v;
    const char* text;
  } outs[] = {{0.5, "0.5"},       {0.25, "0.25"},     {1, "1"},         {100, "100"},
              {-0.5, "-0.5"},     {1e-7, "1e-7"},     {0.000001, "0.000001"}, {1.5e-7, "1.5e-7"},
              {1e21, "1e+21"},    {123456789012.0, "123456789012"}, {0.1 + 0.2, "0.30000000000000004"},
              {std::nan(""), "NaN"}, {-0.0, "0"}};
  for (const auto& o : outs) EXPECT_EQ(numberToString(o.v), o.text) << o.text;

  // The leading readers skip blanks and take the longest number at the front. In "1e" the exponent
  // has no digits, so 1 is left; with no digit at all there is no value.
  EXPECT_EQ(readLeadingReal(" 0.5abc"), 0.5);
  EXPECT_EQ(readLeadingReal("-.5e1x"), -5);
  EXPECT_EQ(readLeadingReal("1e"), 1);
  EXPECT_FALSE(readLeadingReal("abc"));
  EXPECT_FALSE(readLeadingReal("."));
  EXPECT_EQ(readLeadingInteger(" 42ms"), 42);
  EXPECT_EQ(readLeadingInteger("4294967297"), 1);  // wraps to 32 bits
  EXPECT_FALSE(readLeadingInteger("-"));
  EXPECT_EQ(readWholeNumber(" 12.5 "), 12.5);
  // Here the whole text has to be a number: empty text counts as 0, and trailing letters give NaN
  // where the leading readers would stop and answer 12.
  EXPECT_EQ(readWholeNumber(""), 0);
  EXPECT_TRUE(std::isnan(readWholeNumber("12x")));
  EXPECT_TRUE(std::isinf(readWholeNumber("-Infinity")));
  // Cuts towards zero, then wraps at 4294967296, so that number plus 5 gives 5; infinity gives 0.
  EXPECT_EQ(toInt32(-1.9), -1);
  EXPECT_EQ(toInt32(4294967296.0 + 5), 5);
  EXPECT_EQ(toInt32(INFINITY), 0);
}

TEST(DefinitionFilesTest, FileIOReplacesTheWholeFile) {
  namespace fs = std::filesystem;
  testsupport::TempFolder folder("fileio");
  const fs::path& dir = folder.path();
  FileIO io(dir.string());
  // The length is passed because the text begins with a zero byte, at which a plain C string would
  // end. The second write is shorter, so any rest of the first would show.
  io.BinaryFileWrite("/dump.raw", std::string("\x00\x01\x02\x03longer", 10));
  io.BinaryFileWrite("/dump.raw", std::string("\x00\x7f", 2));
  std::ifstream in(dir / "dump.raw", std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), std::string("\x00\x7f", 2));
  // Recorded speech is the member's own: the dump is readable by its owner only.
  EXPECT_EQ(fs::status(dir / "dump.raw").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary file left";
  io.BinaryFileWrite("/missing-folder/dump.raw", "x");  // ignored
  EXPECT_FALSE(fs::exists(dir / "missing-folder"));
}

// NaN marks a score that was not given and keeps it apart from a real score of 0.
TEST(DefinitionFilesTest, FreshRecordsHoldNothing) {
  Utterance u;
  EXPECT_TRUE(std::isnan(u.confidence()));
  EXPECT_TRUE(std::isnan(u.confidenceByWords()));
  EXPECT_EQ(u.startTime(), 0);
  EXPECT_EQ(u.ruleName(), "");
  EXPECT_FALSE(u.tokens() || u.syllables() || u.tags() || u.errorTracer_errors());
  Syllable s;
  EXPECT_TRUE(std::isnan(s.prosodyScoreDeviation()) && std::isnan(s.vowelPitchGradientByEndPoints()));
}
