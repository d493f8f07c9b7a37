/*
 * Checks how small records are kept as files in the storage folder, one file for each kind of
 * record. A member id puts the file in a subfolder of that name; no id or an empty one puts it in
 * the storage folder itself. The tests save through the static calls and read back through the
 * matching getters, and now and then open a record directly or write raw text to its file to
 * damage it. They share no state but the fixture's temporary folders, and several count on these
 * being empty at the start.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/data/Date.h"
#include "platform/storage/Files.h"
#include "platform/storage/ValueFile.h"
#include "config/LessonResults.h"
#include "ShellTestFolders.h"

using lexoria::LessonResults;

namespace {

class LessonResultsTest : public shelltest::TempFolders {
protected:
  // A damaged record is kept beside the original under the same name with ".corrupt" added.
  bool corruptCopyExists(const std::filesystem::path& file) const {
    return std::filesystem::exists(file.string() + ".corrupt");
  }
};

}  // namespace

// The id becomes a folder name, so it may hold ASCII letters, digits, hyphens and underscores and
// nothing else. That keeps a record from landing outside the storage folder.
TEST_F(LessonResultsTest, MemberIdMustBeOneSafePathComponent) {
  for (const char* ok : {"A-1_b", "0123456789", "x"}) {
    LessonResults r(LessonResults::HELP_DIALOG_SHOWED, std::string(ok));
    EXPECT_EQ(r.filePath(), storage() / ok / LessonResults::HELP_DIALOG_SHOWED);
  }
  // Steps upwards, separators of both kinds, an absolute path, blanks, a dot and bytes outside
  // ASCII. Even "a.b" is refused, although it would make a harmless folder name, because the rule
  // goes by character.
  for (const char* bad : {"../x", "..", ".", "a/b", "/abs", "a b", "a\nb", "a.b", "a\\b", "\xc3\xa9"}) {
    // The constructor, a save and a read must each refuse the id, so no path is built from it
    // whichever way a caller comes in.
    EXPECT_THROW(LessonResults(LessonResults::HELP_DIALOG_SHOWED, std::string(bad)), std::invalid_argument) << bad;
    EXPECT_THROW(LessonResults::saveHelpDialogShowed(std::string(bad), "x"), std::invalid_argument) << bad;
    EXPECT_THROW(LessonResults::getUserSelectInfo(std::string(bad)), std::invalid_argument) << bad;
  }
  try {
    LessonResults(LessonResults::ACCOUNTS, std::string("../../etc"));
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("letters, digits"), std::string::npos) << e.what();
  }
  // Nothing was written anywhere by the refused calls.
  EXPECT_FALSE(std::filesystem::exists(storage()) && !std::filesystem::is_empty(storage()));
  EXPECT_FALSE(std::filesystem::exists(root_ / "x"));
}

TEST_F(LessonResultsTest, EmptyOrNoIdUsesTheStorageFolderAndMembersStaySeparate) {
  // Reading a record that was never saved gives null and is no error.
  EXPECT_TRUE(LessonResults::getUserSelectInfo(std::string()).isNull());
  EXPECT_TRUE(LessonResults::getUserSelectInfo(std::nullopt).isNull());
  LessonResults::saveUserSelectInfo(std::string(), platform::Value{{"level", 3}});
  EXPECT_TRUE(std::filesystem::exists(storage() / LessonResults::USER_SELECT_INFO));
  // Saved under the empty id and read with none: both mean the same file.
  EXPECT_EQ(LessonResults::getUserSelectInfo(std::nullopt)["level"].asNumber(), 3);

  // A member's folder is made by the first save and not before.
  EXPECT_FALSE(std::filesystem::exists(storage() / "memberA"));
  LessonResults::saveUserSelectInfo(std::string("memberA"), platform::Value{{"level", 5}});
  EXPECT_TRUE(std::filesystem::is_directory(storage() / "memberA"));
  EXPECT_EQ(LessonResults::getUserSelectInfo(std::string("memberA"))["level"].asNumber(), 5);
  EXPECT_TRUE(LessonResults::getUserSelectInfo(std::string("memberB")).isNull());
  // The save for memberA wrote 5 to its own file and left the 3 in the storage folder alone.
  EXPECT_EQ(LessonResults::getUserSelectInfo(std::string())["level"].asNumber(), 3);
  LessonResults::removeUserSelectInfo(std::string("memberA"));
  EXPECT_TRUE(LessonResults::getUserSelectInfo(std::string("memberA")).isNull());
}

// Undefined, null and a missing key are three different things here, and a record must come back
// with the difference intact.
TEST_F(LessonResultsTest, RecordsKeepEveryValueKind) {
  platform::Value date = platform::makeDate(1700000000000.0);
  platform::Value info{{"level", 2},
                       {"date", date},
                       {"objectLevelList", platform::Value::array({platform::Value{{"id", 1}}, platform::Value{{"id", 2}}})},
                       {"selectedModeId", platform::Value()},
                       {"flag", true},
                       {"none", platform::Value::null()},
                       {"name", "\xe3\x81\x82"}};
  LessonResults::saveUserSelectContentsInfo(std::string("m1"), info);
  platform::Value back = LessonResults::getUserSelectContentsInfo(std::string("m1"));
  // Dates compare by identity: check the time, then the rest.
  EXPECT_EQ(platform::dateTime(back["date"]), std::optional<double>(1700000000000.0));
  // The date was read back as a new object and would make the two records unequal, so it is taken
  // out of both before they are compared.
  back.obj().erase("date");
  info.obj().erase("date");
  EXPECT_EQ(back, info);
  // The key must still be there with an undefined value; dropping it on save would lose the fact
  // that it was set.
  EXPECT_TRUE(back.has("selectedModeId"));
  EXPECT_TRUE(back["selectedModeId"].isUndefined());
}

// Several entries share one file, so a save has to read the record, change its own key and write
// everything back. Writing just the new key would make "door" false again after "writingTop" is
// saved.
TEST_F(LessonResultsTest, ReadModifyWriteRecordsKeepOtherKeys) {
  const std::optional<std::string> m = std::string("m1");
  EXPECT_FALSE(LessonResults::isHelpDialogShowed(m, "door"));
  LessonResults::saveHelpDialogShowed(m, "door");
  LessonResults::saveHelpDialogShowed(m, "writingTop");
  EXPECT_TRUE(LessonResults::isHelpDialogShowed(m, "door"));
  EXPECT_TRUE(LessonResults::isHelpDialogShowed(m, "writingTop"));
  EXPECT_FALSE(LessonResults::isHelpDialogShowed(m, "rehearsal"));
  // Without an id another file is read, so what m1 has seen doesn't count.
  EXPECT_FALSE(LessonResults::isHelpDialogShowed(std::nullopt, "door"));

  EXPECT_FALSE(LessonResults::isPlayedTutorial(m, "HowToUse"));
  LessonResults::saveTutorial(m, "HowToUse");
  EXPECT_TRUE(LessonResults::isPlayedTutorial(m, "HowToUse"));
  // The stored key is the tutorial's name behind a fixed prefix. Records already on a device use
  // it, so changing the prefix would make played tutorials look new.
  EXPECT_TRUE(LessonResults(LessonResults::TUTORIAL_PLAYED, m).load()["pro_tutorial_HowToUse"].asBool());

  platform::Value push = LessonResults::getPushNotificationInfo(m);
  // With nothing saved there is no token key at all, while sendFlg defaults to 1.
  EXPECT_FALSE(push.has("token"));
  EXPECT_EQ(push["sendFlg"].asNumber(), 1);
  LessonResults::savePushNotificationInfo(m, std::string("tok"), 0);
  push = LessonResults::getPushNotificationInfo(m);
  EXPECT_EQ(push["token"].asString(), "tok");
  EXPECT_EQ(push["sendFlg"].asNumber(), 0);
}

TEST_F(LessonResultsTest, CurrentCourseIsFalseWhenAbsent) {
  const std::optional<std::string> m = std::string("m1");
  platform::Value none = LessonResults::getCurrentCourseInfo(m);
  // An absent course is the boolean false and not null, unlike the user selection. Callers have to
  // test for that before they read courseId.
  ASSERT_TRUE(none.isBool());
  EXPECT_FALSE(none.asBool());
  LessonResults::updateCurrentCourseInfo(m, 3, 2024, 5);
  platform::Value c = LessonResults::getCurrentCourseInfo(m);
  EXPECT_EQ(c, (platform::Value{{"courseId", 3}, {"year", 2024}, {"month", 5}}));
  LessonResults::removeCurrentCourseInfo(m);
  EXPECT_TRUE(LessonResults::getCurrentCourseInfo(m).isBool());
}

TEST_F(LessonResultsTest, DeviceIdIsMadeOnceAndKept) {
  std::string a = LessonResults::getApiDeviceId();
  std::string b = LessonResults::getApiDeviceId();
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.size(), 36u);
  // The file holds the id as a plain string value and not as an object with keys.
  EXPECT_EQ(platform::readValueFile(storage() / LessonResults::API_DEVICE_ID).asString(), a);
  // The member-server client asks through this class and must get the same id, or the server would
  // see two devices.
  lexoria::LessonResultsApiDeviceId forMemberServer;
  EXPECT_EQ(forMemberServer.getApiDeviceId(), a);
}

TEST_F(LessonResultsTest, UnreadableRecordsReadAsTheirDefaultsAndAreKeptAside) {
  const std::optional<std::string> m = std::string("m1");
  struct Case {
    const char* file;
    // Each record has its own default, so each case brings its own check. The lambdas refer to m
    // and are run before the test ends.
    std::function<void()> check;
  } cases[] = {
      {LessonResults::HELP_DIALOG_SHOWED, [&] { EXPECT_FALSE(LessonResults::isHelpDialogShowed(m, "door")); }},
      {LessonResults::CURRENT_COURSE_INFO, [&] { EXPECT_TRUE(LessonResults::getCurrentCourseInfo(m).isBool()); }},
      {LessonResults::FCM_PUSH_NOTIFICATION,
       [&] { EXPECT_EQ(LessonResults::getPushNotificationInfo(m)["sendFlg"].asNumber(), 1); }},
      {LessonResults::USER_SELECT_INFO, [&] { EXPECT_TRUE(LessonResults::getUserSelectInfo(m).isNull()); }},
  };
  for (const Case& c : cases) {
    auto path = storage() / "m1" / c.file;
    ASSERT_TRUE(platform::writeTextFile(path, "{ truncated"));
    // The read itself finds the damage and sets the copy aside, so it has to come before the check
    // for the copy.
    c.check();
    EXPECT_TRUE(corruptCopyExists(path)) << c.file;
  }
  // A record that holds no object reads as absent too, and the next save starts afresh.
  LessonResults(LessonResults::HELP_DIALOG_SHOWED, m).save(platform::Value::array({1, 2}));
  // The file is readable this time but holds an array, so there is no key to find.
  EXPECT_FALSE(LessonResults::isHelpDialogShowed(m, "door"));
  LessonResults::saveHelpDialogShowed(m, "door");
  EXPECT_TRUE(LessonResults::isHelpDialogShowed(m, "door"));

  // A damaged device id is kept aside and replaced, not silently overwritten.
  auto idPath = storage() / LessonResults::API_DEVICE_ID;
  // Valid as a value, but a number where a string is needed, so the type is checked as well as the
  // syntax.
  ASSERT_TRUE(platform::writeTextFile(idPath, "42"));
  std::string id = LessonResults::getApiDeviceId();
  EXPECT_EQ(id.size(), 36u);
  EXPECT_TRUE(corruptCopyExists(idPath));
  // The replacement was saved too; otherwise each call would make a new id.
  EXPECT_EQ(LessonResults::getApiDeviceId(), id);
}

TEST_F(LessonResultsTest, RemoveAllDataEmptiesTheStorageFolderButForItsLocks) {
  LessonResults::removeAllData();  // nothing there yet
  // Leaves something of each sort to remove: a file in the storage folder, a member's folder with
  // a file in it and the accounts record.
  LessonResults::getApiDeviceId();
  LessonResults::saveTutorial(std::string("m1"), "HowToUse");
  LessonResults(LessonResults::ACCOUNTS).save(platform::Value{{"m1", platform::Value{{"uniq_id", "m1"}}}});
  LessonResults::removeAllData();
  // Lock files may stay, and anything else found here fails the test under its name.
  const auto left = platform::listDirectory(storage()).value();
  for (const auto& e : left)
    EXPECT_TRUE(platform::isDataFolderLockName(e.name)) << e.name;
  EXPECT_FALSE(LessonResults(LessonResults::ACCOUNTS).existsData());
  EXPECT_FALSE(LessonResults::isPlayedTutorial(std::string("m1"), "HowToUse"));
}
