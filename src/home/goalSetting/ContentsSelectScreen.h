#pragma once
// The short-term contents to study: one check box per content the server offers, in two
// columns; the two speaking contents exclude each other and belong only to courses 3 to 6; at
// least one box must be chosen for OK.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control/ActivatableToggleButton.h"
#include "home/goalSetting/GoalSettingScreen.h"
#include "memberapi/definitions/MemberSettings.h"
#include "platform/core/Value.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class ContentsSelectScreen : public GoalSettingScreen {
public:
  static constexpr std::uint32_t CONTENTS_ID_LISTENING = 1;
  static constexpr std::uint32_t CONTENTS_ID_SPEAKING_EIKEN = 2;
  static constexpr std::uint32_t CONTENTS_ID_SPEAKING_PLIX = 3;
  static constexpr std::uint32_t CONTENTS_ID_READING = 4;
  static constexpr std::uint32_t CONTENTS_ID_WRITING = 5;
  static constexpr std::uint32_t CONTENTS_ID_VOCABULARY = 6;
  static constexpr std::uint32_t CONTENTS_ID_GRAMMAR = 7;
  // The flag names in content id order (id 1 first).
  static constexpr std::array<const char*, 7> FLG_ARRAY = {"listeningFlg",   "speakingEikenFlg", "speakingPlixFlg",
                                                           "readingFlg",     "writingFlg",       "vocabularyFlg",
                                                           "grammerFlg"};
  static constexpr double FONT_SIZE = 53;
  static constexpr double ROW_GAP = 93.5;
  // Faded, yet still readable as large text (3:1) on the light page.
  static constexpr double INACTIVE_LABEL_ALPHA = 0.55;
  static constexpr const char* BOTH_SPEAKING_ERROR = "QV01E-0003-0001";

  static std::shared_ptr<ContentsSelectScreen> create();
  void onScreenStart();
  // All controls active again under the screen's rules (speaking boxes by course and by each
  // other, OK only with a chosen box).
  void activate(bool changeLook = true) override;
  void deactivate(bool changeLook = true) override;

  const ContentFlgs& contentsFlg() const { return contentsFlgs_; }
  // The screen's own copy of the stored selection.
  const platform::Value& contentsInfo() const { return contentsInfo_; }

  // The box and label of the entry of that content id, or null.
  ActivatableToggleButtonPtr box(std::uint32_t contentTypeId) const;
  platform::TextFieldPtr label(std::uint32_t contentTypeId) const;
  const ActivatableButtonPtr& okButton() const { return ok_; }
  const ActivatableButtonPtr& backButton() const { return back_; }
  const ActivatableButtonPtr& explanationButton() const { return you_; }

  static std::uint32_t& flagOf(ContentFlgs& flags, std::uint32_t contentTypeId);
  static bool speakingCourse(std::uint32_t courseId) { return courseId >= 3 && courseId <= 6; }

  void dispose() override;

private:
  struct Entry {
    std::uint32_t contentTypeId = 0;
    ActivatableToggleButtonPtr box;
    platform::TextFieldPtr label;
  };

  void build();
  void boxChanged(std::uint32_t contentTypeId);
  void setBoxActive(std::uint32_t contentTypeId, bool active, bool changeLook = true);
  void setSelected(std::uint32_t contentTypeId, bool selected);
  bool isSelected(std::uint32_t contentTypeId) const;
  bool anySelected() const;
  std::uint32_t storedFlag(std::uint32_t contentTypeId) const;
  std::uint32_t course() const;
  const Entry* entry(std::uint32_t contentTypeId) const;

  platform::Value contentsInfo_;
  ContentFlgs contentsFlgs_;
  std::vector<Entry> entries_;
  ActivatableButtonPtr ok_, back_, you_;
};

}  // namespace lexoria
