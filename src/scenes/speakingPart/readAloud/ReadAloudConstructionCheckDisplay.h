#pragma once
// The check-up of a read-aloud construction part: toggles between the scope picture and the
// plain picture, confirms the construction part with OK (storing its check-up record) and goes
// back to the construction picture with the back button, which marks the part for retry until
// the next reset. Always opens in the scope state.
#include <memory>
#include <string>

#include "scenes/speakingPart/readAloud/ReadAloudConstructionDisplay.h"

namespace lexoria {

class ReadAloudConstructionCheckDisplay : public ReadAloudConstructionDisplay {
public:
  static constexpr const char* TYPE_CALL_CONSTRUCTION_DISPLAY = "callConstruction";

  using ReadAloudConstructionDisplay::ReadAloudConstructionDisplay;

protected:
  void setStage() override;
  void setScopeInstance() override;
  virtual void setSceneTransitionButton();

public:
  void resetUI() override;
  void updateUI(const platform::Value& part, const std::string& title) override;

protected:
  void imageUpdate(const platform::Value& part) override;
  platform::Value bgPartsImageList() override;
  platform::Value bottomAreaImageList() override;
  virtual void pushScopeButton(bool showScope);
  virtual void onPushOkButton();
  virtual void onPushBackButton();

public:
  void lastAddModel() override;
  void activeButtons(bool active);

  // Read by the scene and tests.
  bool retryFlg() const { return _retryFlg; }
  bool isScopeShown() const { return _isScopeShown; }
  const std::shared_ptr<platform::Sprite>& questionScopeImage() const { return _questionScopeImage; }

protected:
  ActivatableButtonPtr _btnOk;
  ActivatableButtonPtr _btnBack;
  ActivatableButtonPtr _btnScopeDown;
  std::shared_ptr<platform::Sprite> _questionScopeImage;
  bool _retryFlg = false;
  bool _isScopeShown = true;
};

}  // namespace lexoria
