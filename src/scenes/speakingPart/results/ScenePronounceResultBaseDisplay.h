#pragma once
// The base of the per-part result boards of the timed speaking tasks: the lesson name, for
// scored parts the lesson's total so far, and a scrolling list of one result row per question,
// from which the member replays sounds and starts a single-question retry. OK goes on, close
// asks whether to quit, help opens the how-to-use dialog. A board never changes the records.
//
// Made through create(), which builds the board once constructed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/flow/IPausable.h"
#include "WyPlatform/flow/PausableJuggler.h"
#include "WyPlatform/scene/OwnedCallbacks.h"
#include "control/CommonSeekBarControl.h"
#include "control/ScrollField.h"
#include "dialog/PauseModalDialog.h"
#include "lesson/speakingResult/BPartResultModel.h"
#include "platform/core/Value.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"
#include "scenes/speakingPart/results/ScenePronounceResultChartTypeBaseParts.h"
#include "scenes/speakingPart/results/ScenePronounceResultListTypeBaseParts.h"

namespace lexoria {

class ScenePronounceResultBaseDisplay : public platform::Sprite,
                                        public OwnedCallbacks<ScenePronounceResultBaseDisplay>,
                                        public IPausable {
public:
  static constexpr const char* TYPE_CALL_RESULT_NEXT_QUESTION = "result_next_question";
  static constexpr const char* TYPE_RESULT_CALL_CLOSE = "result_close";
  using SceneCallback = std::function<void(const std::string& type)>;
  using RetryCallback = std::function<void(int partNum, int questionNum)>;

  template <class T>
  static std::shared_ptr<T> create(PausableJugglerPtr scheduler, SceneCallback callback, RetryCallback onRetry) {
    auto board = platform::make<T>(std::move(scheduler), std::move(callback), std::move(onRetry));
    static_cast<ScenePronounceResultBaseDisplay&>(*board).build();
    return board;
  }
  ScenePronounceResultBaseDisplay(PausableJugglerPtr scheduler, SceneCallback callback, RetryCallback onRetry);

  void setLessonID(const std::string& lessonId) { _lessonID = lessonId; }
  // Builds the board for one part; a total of -1 shows none.
  void updateUI(const std::string& title, const platform::Value& part, const std::shared_ptr<BPartResultModel>& record,
                int totalScore = -1);
  void eraseOkButton(bool show);
  void resetUI();
  void stop();
  bool isPaused() const override { return _isPaused; }
  void pause() override;
  void resume() override;
  void dispose() override;
  // The one model-sound bar that plays on the board.
  void setActiveSeekBar(CommonSeekBarControl* bar);

  const std::shared_ptr<ScrollField>& scrollField() const { return questionScrollField_; }
  const std::vector<platform::DisplayObjectPtr>& rows() const { return rows_; }
  const ActivatableButtonPtr& okButton() const { return btnOk_; }
  const ActivatableButtonPtr& closeButton() const { return btnClose_; }
  const platform::TextFieldPtr& titleText() const { return titleText_; }
  const platform::TextFieldPtr& messageText() const { return messageText_; }
  const platform::TextFieldPtr& scoreText() const { return _scoreText; }
  CommonSeekBarControl* activeSeekBarControl() const { return _activeSeekBarControl; }
  const std::shared_ptr<PauseModalDialog>& pauseDialog() const { return _pauseDialog; }

protected:
  // What the five boards differ in.
  virtual bool hasScore() const = 0;
  virtual bool isList() const = 0;
  // One row for a record; chart boards hand the row the board's bar rule.
  virtual platform::DisplayObjectPtr makeRow(const platform::Value& commentary,
                                             const std::shared_ptr<ScenePronounceResultBaseModel>& record) = 0;
  // The stops before a retry goes to the scene.
  virtual void beforeRetry();
  virtual void extraPause() {}
  void retryRow(int partNum, int questionNum);
  void stopActiveSeekBar();
  template <class Row>
  platform::DisplayObjectPtr chartRow(const platform::Value& commentary,
                                      const std::shared_ptr<ScenePronounceResultBaseModel>& record) {
    auto row = ScenePronounceResultChartTypeBaseParts::create<Row>(
        commentary, record, bind(&ScenePronounceResultBaseDisplay::retryRow));
    row->setActivateCallBack(bind(&ScenePronounceResultBaseDisplay::setActiveSeekBar));
    return row;
  }
  template <class Row>
  platform::DisplayObjectPtr listRow(const platform::Value& commentary,
                                     const std::shared_ptr<ScenePronounceResultBaseModel>& record) {
    return ScenePronounceResultListTypeBaseParts::create<Row>(commentary, record,
                                                               bind(&ScenePronounceResultBaseDisplay::retryRow));
  }

private:
  void build();
  void onClose();
  void onHelp();

  PausableJugglerPtr _scheduler;
  SceneCallback _callback;
  RetryCallback _onRetry;
  std::shared_ptr<ScrollField> questionScrollField_;
  ActivatableButtonPtr btnOk_, btnClose_, btnHelp_;
  platform::TextFieldPtr titleText_, messageText_, _scoreText;
  std::shared_ptr<PauseModalDialog> _pauseDialog;
  std::string _lessonID;
  int _totalScore = -1;
  CommonSeekBarControl* _activeSeekBarControl = nullptr;
  bool _isPaused = false;
  std::vector<platform::DisplayObjectPtr> rows_;
};

}  // namespace lexoria
