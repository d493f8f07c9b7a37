#pragma once
// A lesson id of 13 characters ("R201604LRLA03": course letter, year, month, type code, sub-type
// code, lesson number) or a listening-test id of 9 ("R201600AC"), with the names of its parts and
// the content-server paths of the lesson's folder, data document and type's shared folder.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lexoria {

class LessonID {
public:
  static constexpr const char* COURSE_ROOKIE = "rookie";
  static constexpr const char* COURSE_PRIMARY = "primary";
  static constexpr const char* COURSE_INTERMEDIATE1 = "intermediate1";
  static constexpr const char* COURSE_INTERMEDIATE2 = "intermediate2";
  static constexpr const char* COURSE_ADVANCED1 = "advanced1";
  static constexpr const char* COURSE_ADVANCED2 = "advanced2";

  static constexpr const char* TYPE_PATTERNPRACTICE = "PatternPractice";
  static constexpr const char* TYPE_ROLEPLAY = "Roleplay";
  static constexpr const char* TYPE_WORDSORTSANDFILLINTHEBLANKS = "WordSortsAndFillInTheBlanks";
  static constexpr const char* TYPE_LISTENINGANDREADING = "ListeningAndReading";
  static constexpr const char* TYPE_LISTENINGTEST = "ListeningTest";
  static constexpr const char* TYPE_WRITING = "Writing";
  static constexpr const char* TYPE_READING = "Reading";
  static constexpr const char* TYPE_PRONOUNCE = "Pronounce";
  static constexpr const char* TYPE_RESPONDE = "Response";
  static constexpr const char* TYPE_ANNOUNCEMENT = "Announcement";
  static constexpr const char* TYPE_DESCRIPTION = "Description";

  static constexpr const char* SUBTYPE_MODELEDSENTENCES = "MODELEDSENTENCES";
  static constexpr const char* SUBTYPE_CONVERSATION = "CONVERSATION";
  static constexpr const char* SUBTYPE_PATTERNPRACTICE = "PATTERNPRACTICE";
  static constexpr const char* SUBTYPE_FILLIN = "FILLIN";
  static constexpr const char* SUBTYPE_WORDSSORT = "WORDSSORT";
  static constexpr const char* SUBTYPE_IMAGE_SOUND = "IMAGE_SOUND";
  static constexpr const char* SUBTYPE_IMAGE_IMAGE = "IMAGE_IMAGE";
  static constexpr const char* SUBTYPE_IMAGE_TEXT = "IMAGE_TEXT";
  static constexpr const char* SUBTYPE_LISTENING_5IMAGES = "LISTENING_5IMAGES";
  static constexpr const char* SUBTYPE_LISTENING_IMAGES = "LISTENING_IMAGES";
  static constexpr const char* SUBTYPE_LISTENING_IMAGESSORT = "LISTENING_IMAGESSORT";
  static constexpr const char* SUBTYPE_LISTENING_5TEXTS = "LISTENING_5TEXTS";
  static constexpr const char* SUBTYPE_LISTENING_TEXTS = "LISTENING_TEXTS";
  static constexpr const char* SUBTYPE_LISTENING_TEXTSSORT = "LISTENING_TEXTSSORT";
  static constexpr const char* SUBTYPE_LISTENING_5SOUNDS = "LISTENING_5SOUNDS";
  static constexpr const char* SUBTYPE_TEXT_SOUND = "TEXT_SOUND";
  static constexpr const char* SUBTYPE_TEXT_IMAGE = "TEXT_IMAGE";
  static constexpr const char* SUBTYPE_TEXT_TEXT = "TEXT_TEXT";
  static constexpr const char* SUBTYPE_LISTENINGTEST = "LISTENINGTEST";
  static constexpr const char* SUBTYPE_WRITING_A1 = "SUBTYPE_WRITING_A1";
  static constexpr const char* SUBTYPE_WRITING_A2 = "SUBTYPE_WRITING_A2";
  static constexpr const char* SUBTYPE_WRITING_A3 = "SUBTYPE_WRITING_A3";
  static constexpr const char* SUBTYPE_WRITING_B1 = "SUBTYPE_WRITING_B1";
  static constexpr const char* SUBTYPE_WRITING_B2 = "SUBTYPE_WRITING_B2";
  static constexpr const char* SUBTYPE_WRITING_B3 = "SUBTYPE_WRITING_B3";
  static constexpr const char* SUBTYPE_READING_RA = "SUBTYPE_READING_RA";
  static constexpr const char* SUBTYPE_READING_RB = "SUBTYPE_READING_RB";
  static constexpr const char* SUBTYPE_READING_RC = "SUBTYPE_READING_RC";
  static constexpr const char* SUBTYPE_PRONOUNCE_SA = "SUBTYPE_PRONOUNCE_SA";
  static constexpr const char* SUBTYPE_RESPONSE_SB = "SUBTYPE_RESPONSE_SB";
  static constexpr const char* SUBTYPE_PRONOUNCE_SB = "SUBTYPE_PRONOUNCE_SB";  // the name of no row
  static constexpr const char* SUBTYPE_PRONOUNCE_SC = "SUBTYPE_PRONOUNCE_SC";
  static constexpr const char* SUBTYPE_PRONOUNCE_SD = "SUBTYPE_PRONOUNCE_SD";

  static constexpr int YEAR_ID_SHORT_TERM = 1;

  LessonID() = default;
  // 13 characters: a lesson id; 9: a test id; any other length: an empty identifier.
  // Throws LessonID::Error when a lesson or test id does not parse.
  explicit LessonID(std::string_view text);
  virtual ~LessonID() = default;
  LessonID(const LessonID&) = default;
  LessonID& operator=(const LessonID&) = default;

  struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // The identifier of a lesson or test id that parses; nullopt for anything else (other
  // lengths included). Never throws.
  static std::optional<LessonID> tryParse(std::string_view text);

  bool isEmpty() const { return !set_; }

  std::string string() const { return encode(); }
  void string(std::string_view text) { decode(text); }
  std::string testId() const;
  void testId(std::string_view text);

  const std::string& coursecode() const { return coursecode_; }
  std::string course() const;
  int year() const { return year_; }
  int month() const { return month_; }
  const std::string& typecode() const { return typecode_; }
  std::string type() const;
  const std::string& subtypecode() const { return subtypecode_; }
  std::string subtype() const;  // "" when type and sub-type codes name no row
  int lessonNumber() const { return lessonNumber_; }

  // "contents_LR/201604/rookie/lesson_03"; "" for an empty identifier.
  std::string path() const;
  std::string pathToJSON() const;
  std::string pathToCommon() const;

  // A path as lesson documents write it: "%%/x" lies in pathToCommon, "%/x" in path, anything
  // else is content-relative as it stands. nullopt when the result is not a safe relative path
  // ("..", absolute, backslash, empty segment, …) or names a folder of no identifier.
  std::optional<std::string> resolveContentPath(std::string_view text) const;

protected:
  virtual std::string encode() const;
  virtual void decode(std::string_view text);

private:
  void parseLessonId(std::string_view text);
  void parseTestId(std::string_view text);

  bool set_ = false;
  std::string coursecode_;
  int year_ = 0;
  int month_ = 0;
  std::string typecode_;
  std::string subtypecode_;
  int lessonNumber_ = 0;
};

}  // namespace lexoria
