#pragma once
// The tip of one key phrase: its picture filling a 1226 by 760 dialog, a button for the
// phrase's model voice and, after an NG judgement, the try-again mark. While it is open the
// speech pause level stands at -100 except while the tip voice plays.
#include <functional>
#include <memory>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/scene/OwnedCallbacks.h"
#include "dialog/ModalDialog.h"

namespace lexoria {

class ReadAloudPronounciationPartsDialog : public ModalDialog, public OwnedCallbacks<ReadAloudPronounciationPartsDialog> {
public:
  static constexpr double WIDTH = 1226;
  static constexpr double HEIGHT = 760;
  // Gets true when the tip voice was played: the owner then ends everything that ran.
  using CloseCallback = std::function<void(bool stopAll)>;

  // Read by the read-aloud scene.
  static inline bool isShowed = false;
  static inline bool samplePlayed = false;

  // The picture is looked up by the asset name of its path and raises the asset groups'
  // not-loaded error when it is missing.
  ReadAloudPronounciationPartsDialog(const std::string& imagePath, std::string soundPath, bool ng,
                                     CloseCallback closeCallback);

  void start() override;
  void dismiss() override;

  const platform::DisplayObjectPtr& picture() const { return picture_; }
  const ActivatableButtonPtr& voiceButton() const { return voiceButton_; }
  const platform::DisplayObjectPtr& tryIcon() const { return tryIcon_; }

private:
  void onPushVoice();
  void onClose();

  std::string soundPath_;
  CloseCallback onClose_;
  bool open_ = false;
  int voiceCount_ = 0;
  platform::DisplayObjectPtr picture_;
  ActivatableButtonPtr voiceButton_;
  platform::DisplayObjectPtr tryIcon_;
};

}  // namespace lexoria
