/*
 * Passive records for member settings: the events in MemberSettingResultEvents fill the reply
 * side, while ContentFlgs holds what is sent. Numbers start at 0 and dates start absent, so a
 * record nothing was read into has zeros and no date. The list entries are built there from brace
 * lists by position, so a field moved here shifts values without a compile error when the types
 * agree.
 */
#pragma once
// The member's target level, learning mode and content choice, and the level check.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lexoria {

struct LS_ObjectLevel {
  std::uint32_t id = 0;  // objectLevelId
  std::uint32_t objectLevel = 0;
  std::uint32_t courseId = 0;
  std::uint32_t standardLevelFlg = 0;
  std::string name;  // objectName
};

struct LS_VoGrLevel {
  std::uint32_t id = 0;  // voGrLevelId
  std::uint32_t voGrLevel = 0;
  std::uint32_t courseId = 0;
  std::string name;  // voGrName
};

struct ObjectLevelSetting {
  std::uint32_t levelId = 0;
  std::optional<double> date;
  std::vector<LS_ObjectLevel> objectLevelList;
  std::vector<LS_VoGrLevel> voGrLevelList;
};

struct MC_Mode {
  std::uint32_t modeId = 0;
  std::string modeName;
  std::uint32_t displayOrder = 0;
};

struct MC_Contents {
  std::uint32_t contentTypeId = 0;
  std::string contentName;
  std::uint32_t displayOrder = 0;
};

struct ModeContents {
  std::uint32_t selectedModeId = 0;
  std::uint32_t listeningFlg = 0;
  std::uint32_t readingFlg = 0;
  std::uint32_t writingFlg = 0;
  std::uint32_t speakingEikenFlg = 0;
  std::uint32_t speakingPlixFlg = 0;
  std::uint32_t vocabularyFlg = 0;
  std::uint32_t grammerFlg = 0;
  std::vector<MC_Mode> modeList;
  std::vector<MC_Contents> contentList;
};

// The flags "member_configuration_send/post" writes, in the order they are sent.
struct ContentFlgs {
  // The Eiken and Plix flags come last here but before vocabularyFlg in ModeContents, so the two
  // can't be copied by position.
  std::uint32_t listeningFlg = 0;
  std::uint32_t readingFlg = 0;
  std::uint32_t writingFlg = 0;
  std::uint32_t vocabularyFlg = 0;
  std::uint32_t grammerFlg = 0;
  std::uint32_t speakingEikenFlg = 0;
  std::uint32_t speakingPlixFlg = 0;
};

struct LevelCheck {
  std::uint32_t memberLevelId = 0;  // a course id
};

struct MemberConfigResult {
  std::optional<double> update;
};

}  // namespace lexoria
