/*
 * Declares a scene that overrides the life-cycle calls of SceneContents and keeps two further
 * scenes, each paired with a StageCarpenter, next to one tab bar. Methods that take a lessonKind
 * serve more than one lesson list, while the vocabulary and grammar choices stay in separate
 * fields, so a change to one level leaves the other as it was. Many read accessors return
 * references to the scene's own members: what they show follows later changes, and the reference
 * must not be kept longer than the scene.
 */
#pragma once
// The regular course's home: on every entry the forced-update check, the summary and the stored
// push setting, then the header row (member page, notices, learning record, goal, push setting,
// how-to-use, quit) and the tab area with the lesson-kind buttons, the issue choice and the
// vocabulary and grammar levels; then the notice and praise chains.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/stage/StageCarpenter.h"
#include "control/ActivatableButtonWithProperty.h"
#include "platform/display/text/TextField.h"
#include "platform/uikit/TabBar.h"
#include "home/Visit.h"
#include "shell/SceneContents.h"

namespace lexoria {

// Forward declarations are enough here because the header handles both types just through
// pointers; code that calls into them has to include their own headers.
class LXQVServerAPIClient;
class CommonListModalDialog;

class SceneAppTop : public SceneContents {
public:
  static std::shared_ptr<SceneAppTop> create();
  static void registerClass();
  std::string className() const override;

  platform::Value requiredAssetsList() const override;
  platform::Value getSceneSprites() override;
  void createScene(platform::Event& e) override;
  void willEnterScene(platform::Event& e) override;
  void enterScene(platform::Event& e) override;
  void exitScene(platform::Event& e) override;
  void didExitScene(platform::Event& e) override;
  void destroyScene(platform::Event& e) override;
  void pauseScene(platform::Event& e) override;
  void resumePausedScene(platform::Event& e) override;
  void onEnterFrame(double seconds) override;

  // The start step, run once at the end of the entry sequence.
  void onSceneStart();
  void activateButtons(bool changeLook = true);
  void deactivateButtons(bool changeLook = true);
  void openPushNotificationSettingDialog();
  void openHomeBtnBrowser();

  // The tab area.
  void prepareTabScenes(std::uint32_t lessonKind);
  void initializeTab(int index);
  void tabsChangeHandler();
  void openChangeIssueDialog();
  void updateMonthSelectButton(bool firstTime);
  void openChangeLevelDialog(std::uint32_t lessonKind);
  void createVGSelectButton(bool firstTime, std::uint32_t lessonKind);
  // Being const, this reads the choice without changing it; updateSelectLevelId is the non-const
  // counterpart for the same lesson kind.
  std::uint32_t getSelectedLevel(std::uint32_t lessonKind) const;
  void updateSelectLevelId(std::uint32_t lessonKind);
  void gotoDoor(std::uint32_t lessonKind);

  // What the screen shows, for tests and the screens tour.
  platform::DisplayObjectPtr byId(const std::string& id) const;
  platform::DisplayObjectPtr pageById(bool vocabularyGrammar, const std::string& id) const;
  const std::shared_ptr<Scene>& fourSkillsTopScene() const { return fourSkillsTopScene_; }
  const std::shared_ptr<Scene>& vocabularyGrammarTopScene() const { return vocabularyGrammarTopScene_; }
  const platform::TabBarPtr& tabBar() const { return tabBar_; }
  const std::shared_ptr<CommonListModalDialog>& courseModal() const { return courseModal_; }
  // Gives a reference to the live vector, so a caller that walks it must not trigger a rebuild of
  // the entries in the middle of the loop.
  const std::vector<std::shared_ptr<ActivatableButtonWithProperty>>& listEntries() const { return listEntries_; }
  std::uint32_t selectedVocabularyLevel() const { return selectedVocabularyLevel_; }
  std::uint32_t selectedGrammarLevel() const { return selectedGrammarLevel_; }
  const std::string& levelName() const { return levelName_; }
  const platform::TextFieldPtr& themeText() const { return themeText_; }
  // Kind 11 picks the grammar field and any other number falls to the vocabulary field, with no
  // check: 11 gives grammarNameText_, while 10 and 3 both give vocabularyNameText_. The pointer is
  // null as long as that field has not been made, so test it before use.
  const platform::TextFieldPtr& levelNameText(std::uint32_t lessonKind) const {
    return lessonKind == 11 ? grammarNameText_ : vocabularyNameText_;
  }
  bool started() const { return started_; }

private:
  void checkForceUpdate();
  void fetchSummary();
  void postPushSetting();
  void finishEntry();
  void failureStep();
  void dispFunc(bool addDebugButtons);
  void applyUsageLimit();
  void startChains();
  void layoutThisMonthsIssue();
  void layoutNoticeButton();
  void reenter();
  void openLearningRecord();
  void openHelp();
  void openQuitQuestion();
  void closeCourseModal();
  std::shared_ptr<ActivatableButtonWithProperty> listEntry(const std::string& label, bool current);
  void openList(const std::vector<std::shared_ptr<ActivatableButtonWithProperty>>& entries, double scrollTo);
  platform::Value fourSkillsPlan();
  platform::Value vocabularyGrammarPlan();

  // A plain pointer, null until it is set; it keeps nothing alive, so the client has to outlive
  // its use here.
  LXQVServerAPIClient* apiClient_ = nullptr;
  std::string uniqueId_;
  std::uint32_t apiErrorCode_ = 0;
  std::string apiErrorMessage_;
  std::string apiSystemErrorCode_;
  // Has the same signature as the method dispFunc but is a separate, replaceable callback. It
  // starts empty, and calling an empty std::function throws, so it must be assigned first.
  std::function<void(bool)> dispFunc_;
  std::shared_ptr<ActivatableButton> noticeInfoButton_;
  std::shared_ptr<CommonListModalDialog> courseModal_;
  std::vector<std::shared_ptr<ActivatableButtonWithProperty>> listEntries_;
  std::vector<platform::DisplayObjectPtr> issueObjects_;
  std::vector<platform::ToggleButtonPtr> toggleButtons_;
  std::shared_ptr<Scene> fourSkillsTopScene_, vocabularyGrammarTopScene_;
  std::shared_ptr<StageCarpenter> fourSkillsTopStageCarpenter_, vocabularyGrammarTopStageCarpenter_;
  platform::TabBarPtr tabBar_;
  platform::Listener tabListener_;
  platform::Value objectLevelList_;
  platform::Value voGrLevelList_;
  // Both levels start at 1, not 0, so a read before any choice already gives a level number.
  std::uint32_t selectedVocabularyLevel_ = 1;
  std::uint32_t selectedGrammarLevel_ = 1;
  std::string levelName_;
  platform::TextFieldPtr themeText_, vocabularyNameText_, grammarNameText_, levelNameField_;
  std::shared_ptr<platform::DisplayObject> recordMask_;
  platform::Listener frameListener_;
  // False from construction on; started() hands it out unchanged.
  bool started_ = false;
  Visit visit_;
};

}  // namespace lexoria
