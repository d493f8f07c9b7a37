// The error-code texts and the message cut.
#include <gtest/gtest.h>

#include "dialog/Utf16Text.h"
#include "shell/ErrorCodeGenerator.h"
#include "shell/GlobalErrorHandler.h"

using lexoria::ErrorCodeGenerator;
using lexoria::GlobalErrorHandler;

// The parts are joined with hyphens and a negative number keeps its sign, hence the double hyphen
// in "P--1000". Download and network codes take no number and end in a fixed 0001.
TEST(ErrorCodes, CodeTexts) {
  EXPECT_EQ(ErrorCodeGenerator::getApiErrorCode("LexoriaPackage.SceneAppTop", 300), "[AE02-LexoriaPackage.SceneAppTop-300]");
  EXPECT_EQ(ErrorCodeGenerator::getApiErrorCode("P", -1000), "[AE02-P--1000]");
  EXPECT_EQ(ErrorCodeGenerator::getResouceDownloadErrorCode("R201604LRLA03"), "[AE03-R201604LRLA03-0001]");
  EXPECT_EQ(ErrorCodeGenerator::getNetworkErrorCode("X"), "[AE01-X-0001]");
}

// The second line of the trace is the one read. The name is the file name between the last slash
// or backslash and the extension, so a bare "Foo.cpp:7" yields null for the name but still 7 for
// the line. Without a second line there is no frame at all and the result is "unknown".
TEST(ErrorCodes, UncaughtCodeFromTheInnermostFrame) {
  struct Case {
    const char* trace;
    const char* code;
  } cases[] = {
      {"Error: boom\n\tat run (/work/src/shell/LXMain.cpp:42)", "[AE99-LXMain-42]"},
      {"Error: boom\n\tat Foo() [C:\\work\\src\\Foo.ext:42]", "[AE99-Foo-42]"},
      {"Error: boom\n\tat Foo() [C:/work/src/Foo.ext:42]\n\tat outer (x.cpp:1)", "[AE99-Foo-42]"},
      {"Error: boom\n\tat somewhere", "[AE99-null-null]"},
      {"Error: boom\n\tat f (Foo.cpp:7)", "[AE99-null-7]"},
      {"Error: one line only", "unknown"},
      {"", "unknown"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorCodeGenerator::getUncaughtErrorCode(c.trace), c.code) << c.trace;
}

// The limit counts UTF-16 units, not bytes: each "あ" is three bytes in UTF-8 but one unit, so 1801
// of them are cut to 1800.
TEST(ErrorCodes, MessagesAreCutAtEighteenHundredUnitsOnACharacterBoundary) {
  std::string exact(1800, 'a');
  EXPECT_EQ(GlobalErrorHandler::trimMessage(exact), exact);
  EXPECT_EQ(GlobalErrorHandler::trimMessage(exact + "b"), exact);
  std::string jp;
  for (int i = 0; i < 1801; ++i) jp += "あ";
  EXPECT_EQ(lexoria::Utf16Text::length(GlobalErrorHandler::trimMessage(jp)), 1800u);
  // A character of two units that would straddle the cut is left out whole.
  std::string straddle = std::string(1799, 'a') + "\xF0\x9F\x98\x80" + "z";
  // 1799 units plus a pair would make 1801, so the cut falls back to 1799.
  EXPECT_EQ(GlobalErrorHandler::trimMessage(straddle), std::string(1799, 'a'));
  EXPECT_EQ(GlobalErrorHandler::trimMessage(""), "");
}
