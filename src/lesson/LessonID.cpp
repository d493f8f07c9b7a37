/*
 * Splits an id text into course, year, month, type, sub-type and number, and builds texts, names
 * and content paths from these parts on request. Parsing checks the character shape first, then
 * looks the codes up in constant tables, and writes the fields only after that, so a rejected text
 * leaves an existing object as it was. A flag set at the end of parsing tells a filled identifier
 * from an empty one, whose texts and paths are "".
 */
#include "lesson/LessonID.h"

#include <array>
#include <utility>

#include "WyPlatform/Util.h"
#include "platform/storage/SafePath.h"

namespace lexoria {

namespace {

std::string paddingZero(int n, int width) { return Util::paddingZero(static_cast<double>(n), width); }

using Row = std::pair<std::string_view, std::string_view>;

// The name, not the letter, goes into path(), so changing a name here also changes the folder in
// which lessons are looked for.
constexpr std::array<Row, 6> kCourses{{
    {"R", LessonID::COURSE_ROOKIE},
    {"P", LessonID::COURSE_PRIMARY},
    {"I", LessonID::COURSE_INTERMEDIATE1},
    {"J", LessonID::COURSE_INTERMEDIATE2},
    {"A", LessonID::COURSE_ADVANCED1},
    {"B", LessonID::COURSE_ADVANCED2},
}};

constexpr std::array<Row, 11> kTypes{{
    {"PP", LessonID::TYPE_PATTERNPRACTICE},
    {"RP", LessonID::TYPE_ROLEPLAY},
    {"FI", LessonID::TYPE_WORDSORTSANDFILLINTHEBLANKS},
    {"LR", LessonID::TYPE_LISTENINGANDREADING},
    {"AC", LessonID::TYPE_LISTENINGTEST},
    {"WR", LessonID::TYPE_WRITING},
    {"RE", LessonID::TYPE_READING},
    {"SA", LessonID::TYPE_PRONOUNCE},
    {"SB", LessonID::TYPE_RESPONDE},
    {"SC", LessonID::TYPE_ANNOUNCEMENT},
    {"SD", LessonID::TYPE_DESCRIPTION},
}};

// Keyed by type code plus sub-type code, so a sub-type is accepted only under its own type: "LRIA"
// has a row, "RPIA" has none.
constexpr std::array<Row, 32> kSubTypes{{
    {"RPZA", LessonID::SUBTYPE_MODELEDSENTENCES},
    {"RPZB", LessonID::SUBTYPE_CONVERSATION},
    {"PPZA", LessonID::SUBTYPE_PATTERNPRACTICE},
    {"FIZA", LessonID::SUBTYPE_FILLIN},
    {"FIZB", LessonID::SUBTYPE_WORDSSORT},
    {"LRIA", LessonID::SUBTYPE_IMAGE_SOUND},
    {"LRIB", LessonID::SUBTYPE_IMAGE_IMAGE},
    {"LRIC", LessonID::SUBTYPE_IMAGE_TEXT},
    {"LRLA", LessonID::SUBTYPE_LISTENING_5IMAGES},
    {"LRLB", LessonID::SUBTYPE_LISTENING_IMAGES},
    {"LRLC", LessonID::SUBTYPE_LISTENING_IMAGESSORT},
    {"LRLD", LessonID::SUBTYPE_LISTENING_5TEXTS},
    {"LRLE", LessonID::SUBTYPE_LISTENING_TEXTS},
    {"LRLF", LessonID::SUBTYPE_LISTENING_TEXTSSORT},
    {"LRLG", LessonID::SUBTYPE_LISTENING_5SOUNDS},
    {"LRTA", LessonID::SUBTYPE_TEXT_SOUND},
    {"LRTB", LessonID::SUBTYPE_TEXT_IMAGE},
    {"LRTC", LessonID::SUBTYPE_TEXT_TEXT},
    {"ACZZ", LessonID::SUBTYPE_LISTENINGTEST},
    {"WRWA", LessonID::SUBTYPE_WRITING_A1},
    {"WRWB", LessonID::SUBTYPE_WRITING_A2},
    {"WRWC", LessonID::SUBTYPE_WRITING_A3},
    {"WRWD", LessonID::SUBTYPE_WRITING_B1},
    {"WRWE", LessonID::SUBTYPE_WRITING_B2},
    {"WRWF", LessonID::SUBTYPE_WRITING_B3},
    {"RERA", LessonID::SUBTYPE_READING_RA},
    {"RERB", LessonID::SUBTYPE_READING_RB},
    {"RERC", LessonID::SUBTYPE_READING_RC},
    {"SASA", LessonID::SUBTYPE_PRONOUNCE_SA},
    {"SBSB", LessonID::SUBTYPE_RESPONSE_SB},
    {"SCSC", LessonID::SUBTYPE_PRONOUNCE_SC},
    {"SDSD", LessonID::SUBTYPE_PRONOUNCE_SD},
}};

// A key of no row gives "", which also makes the names of an empty identifier empty.
template <std::size_t N>
std::string lookup(const std::array<Row, N>& table, std::string_view key) {
  for (const auto& [k, v] : table)
    if (k == key) return std::string(v);
  return {};
}

template <std::size_t N>
bool contains(const std::array<Row, N>& table, std::string_view key) {
  for (const auto& row : table)
    if (row.first == key) return true;
  return false;
}

// Plain ASCII ranges, independent of the locale and well defined for negative char values.
bool upper(char c) { return c >= 'A' && c <= 'Z'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// "U" upper-case letter, "D" digit: the shape of the whole text.
bool matches(std::string_view text, std::string_view shape) {
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (shape[i] == 'U' ? !upper(text[i]) : !digit(text[i])) return false;
  return true;
}

// Relies on matches() having admitted digits only. The longest input is the four-digit year, so
// int cannot overflow: "2016" runs through 2, 20, 201, 2016.
int number(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

}  // namespace

LessonID::LessonID(std::string_view text) {
  // Qualified calls: construction never dispatches to an override.
  if (text.size() == 13) {
    LessonID::decode(text);
  } else if (text.size() == 9) {
    parseTestId(text);
  }
}

std::optional<LessonID> LessonID::tryParse(std::string_view text) {
  // Turns away the lengths for which the constructor would quietly build an empty identifier, so a
  // returned value is a filled one.
  if (text.size() != 13 && text.size() != 9) return std::nullopt;
  try {
    LessonID id(text);
    if (id.isEmpty()) return std::nullopt;
    return id;
  } catch (const Error&) {
    return std::nullopt;
  }
}

// Takes the 13-character form only: "R201600AC" is accepted by the constructor but throws when it
// comes through string(text).
void LessonID::decode(std::string_view text) { parseLessonId(text); }

void LessonID::parseLessonId(std::string_view text) {
  // "R201604LRLA03" splits into R, 2016, 04, LR, LA and 03, and the sub-type is checked as "LRLA".
  // The shape limits characters, not values, so month 00 passes. It must come first, as the substr
  // offsets below depend on the length.
  if (!matches(text, "UDDDDDDUUUUDD")) throw Error("Invalid Lesson ID: " + std::string(text));
  const std::string_view course = text.substr(0, 1), type = text.substr(7, 2), sub = text.substr(9, 2);
  if (!contains(kCourses, course)) throw Error("Invalid Course Code in Lesson ID: " + std::string(course));
  if (!contains(kTypes, type)) throw Error("Invalid Type Code in Lesson ID: " + std::string(type));
  if (!contains(kSubTypes, std::string(type) + std::string(sub)))
    throw Error("Invalid Subtype Code in Lesson ID: " + std::string(sub));
  coursecode_ = course;
  year_ = number(text.substr(1, 4));
  month_ = number(text.substr(5, 2));
  typecode_ = type;
  subtypecode_ = sub;
  lessonNumber_ = number(text.substr(11, 2));
  set_ = true;
}

// Reads "R201600AC" as course R, year 2016, month 0 and type AC. The lesson number is reset
// explicitly, because the object may still hold an earlier id.
void LessonID::parseTestId(std::string_view text) {
  if (!matches(text, "UDDDDDDUU")) throw Error("Invalid Lesson ID: " + std::string(text));
  const std::string_view course = text.substr(0, 1), type = text.substr(7, 2);
  if (!contains(kCourses, course)) throw Error("Invalid Course Code in Lesson ID: " + std::string(course));
  if (!contains(kTypes, type)) throw Error("Invalid Type Code in Lesson ID: " + std::string(type));
  coursecode_ = course;
  year_ = number(text.substr(1, 4));
  month_ = number(text.substr(5, 2));
  typecode_ = type;
  subtypecode_ = SUBTYPE_LISTENINGTEST;
  lessonNumber_ = 0;
  set_ = true;
}

void LessonID::testId(std::string_view text) { parseTestId(text); }

// Padding restores the fixed width that parsing demands: month 4 becomes "04" and lesson 3 becomes
// "03", so a parsed lesson id comes back unchanged.
std::string LessonID::encode() const {
  if (!set_) return {};
  return coursecode_ + paddingZero(year_, 4) + paddingZero(month_, 2) + typecode_ + subtypecode_ +
         paddingZero(lessonNumber_, 2);
}

// Writes month "00" whatever month is held: "R201604LRLA03" gives "R201600LR".
std::string LessonID::testId() const {
  if (!set_) return {};
  return coursecode_ + paddingZero(year_, 4) + "00" + typecode_;
}

std::string LessonID::course() const { return lookup(kCourses, coursecode_); }
std::string LessonID::type() const { return lookup(kTypes, typecode_); }
std::string LessonID::subtype() const { return lookup(kSubTypes, typecode_ + subtypecode_); }

// The sub-type does not enter the path, so ids differing only in sub-type share one folder.
// LessonDataManager::deleteLessonCache checks for this leading "contents_" and two-letter code
// before it deletes.
std::string LessonID::path() const {
  if (!set_) return {};
  return "contents_" + typecode_ + "/" + paddingZero(year_, 4) + paddingZero(month_, 2) + "/" + course() +
         "/lesson_" + paddingZero(lessonNumber_, 2);
}

std::string LessonID::pathToJSON() const { return set_ ? path() + "/data.json" : std::string(); }

std::string LessonID::pathToCommon() const { return set_ ? "contents_" + typecode_ + "/common" : std::string(); }

std::optional<std::string> LessonID::resolveContentPath(std::string_view text) const {
  std::string resolved;
  // "%%" has to be tested before "%", which would match it too. For R201604LRLA03, "%%/a.mp3"
  // gives "contents_LR/common/a.mp3" and "%/a.mp3" gives
  // "contents_LR/201604/rookie/lesson_03/a.mp3". An empty text is fine for substr, since position
  // 0 is valid.
  if (text.substr(0, 2) == "%%") {
    if (!set_) return std::nullopt;
    resolved = pathToCommon() + std::string(text.substr(2));
  } else if (text.substr(0, 1) == "%") {
    if (!set_) return std::nullopt;
    resolved = path() + std::string(text.substr(1));
  } else {
    resolved = text;
  }
  // Checked on the joined result, so a ".." written after a marker is refused just like one in a
  // plain path.
  if (platform::checkRelativePath(resolved) != platform::PathError::None) return std::nullopt;
  return resolved;
}

}  // namespace lexoria
