#pragma once
// The screen of a read-aloud pronunciation part: under the part's picture one sentence row per
// question of the part, directly on the display for one or two sentences and in a scrolling
// area for more. A row's badge opens the key phrase's tip dialog, which holds every row while
// it is open. OK stores one result per sentence and asks for the next part.
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "control/ScrollField.h"
#include "lesson/speakingResult/ReadAloudResultModel.h"
#include "platform/core/Value.h"
#include "platform/display/objects/Sprite.h"
#include "scenes/speakingPart/readAloud/ReadAloudConstructionDisplay.h"
#include "scenes/speakingPart/readAloud/ReadAloudPronounciationPartsDialog.h"
#include "scenes/speakingPart/readAloud/ReadAloudPronunciationParts.h"

namespace lexoria {

class PronouncingJudgeAgent;
class PronouncingJudgeUtil;

class ReadAloudPronunciationDisplay : public ReadAloudConstructionDisplay, public ReadAloudPronunciationParts::Owner {
public:
  // The picture area at the top, and the rows under it.
  static constexpr double PICTURE_AREA_WIDTH = 1880;
  static constexpr double PICTURE_AREA_HEIGHT = 380;
  static constexpr double ROW_AREA_TOP = 580;
  static constexpr double ROW_AREA_HEIGHT = 460;
  // More sentences than this scroll.
  static constexpr std::size_t ROWS_ON_DISPLAY = 2;

  // The container argument is not used.
  ReadAloudPronunciationDisplay(PausableJugglerPtr juggler, CallBack callBack,
                                std::shared_ptr<LessonDataPlayerReadAloud> lessonDataPlayerReadAloud,
                                std::shared_ptr<platform::DisplayObjectContainer> container = nullptr);
  ~ReadAloudPronunciationDisplay() override;

  void updateUI(const platform::Value& part, const std::string& title) override;
  void pause() override;
  void resume() override;
  // Every row ends what runs, then blinking stops.
  void allSoundStop() override;
  // Every row ends its attempt and holds its speech.
  void allSoundPause();
  void kotuButtonCallBack(const std::string& imageFile, const std::string& soundFile, bool ng);
  void kotuCloseCallBack(bool stopAll = false);
  void lastAddModel() override;
  void dispose() override;

  // Read by the scene and tests.
  const std::vector<ReadAloudPronunciationPartsPtr>& rows() const { return _rows; }
  const ActivatableButtonPtr& okButton() const { return _btnOk; }
  const std::shared_ptr<ScrollField>& rowScrollField() const { return _rowScrollField; }
  const std::shared_ptr<platform::Sprite>& rowArea() const { return _rowArea; }
  const std::shared_ptr<ReadAloudPronounciationPartsDialog>& tipDialog() const { return _tipDialog; }

protected:
  bool isScopeClass() override { return false; }
  platform::Value bottomAreaImageList() override;
  platform::Value scrollAreaList() override;
  void setStage() override;
  void onPushCloseButton() override;
  void pauseModalCloseCallBack() override;
  void onPushHelpButton() override;
  virtual void onPushOkButton();

  // Where the rows and the line above them stand; the result review moves them.
  virtual double rowAreaTop() const { return ROW_AREA_TOP; }
  virtual double rowAreaHeight() const { return ROW_AREA_HEIGHT; }
  virtual double shadowLineY() const;
  // One row per question of the part, replacing those of the previous part.
  void makeRows(const platform::Value& questions);
  void disposeRows();
  std::shared_ptr<ReadAloudResultModel::PronunciationList> resultList() const;
  // Before the close and help dialogs: a running attempt ends, speech is held.
  void holdForDialog();

  std::shared_ptr<PronouncingJudgeAgent> judgeAgent;
  std::shared_ptr<PronouncingJudgeUtil> currentJudge;
  ActivatableButtonPtr _btnOk;
  platform::DisplayObjectPtr _shadowLine;
  std::shared_ptr<platform::Sprite> _rowArea;
  std::shared_ptr<ScrollField> _rowScrollField;
  std::vector<ReadAloudPronunciationPartsPtr> _rows;
  std::shared_ptr<ReadAloudPronounciationPartsDialog> _tipDialog;
};

}  // namespace lexoria
