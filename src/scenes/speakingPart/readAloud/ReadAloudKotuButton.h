#pragma once
// The OK or NG badge under one key phrase of a read-aloud sentence row. It remembers the
// phrase's tip picture and voice, rebuilds its button from each judged confidence and hands
// the tip to its row when pressed.
#include <functional>
#include <memory>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"
#include "platform/core/Value.h"
#include "platform/display/objects/DisplayObjectContainer.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class ReadAloudKotuButton {
public:
  // (tip picture path, tip voice path, NG flag)
  using PressCallback = std::function<void(const std::string& imageFile, const std::string& soundFile, bool ng)>;

  ReadAloudKotuButton(platform::TextFieldPtr phraseText, std::string okPicture, std::string ngPicture,
                      const platform::Value& phrase);
  ~ReadAloudKotuButton();
  ReadAloudKotuButton(const ReadAloudKotuButton&) = delete;
  ReadAloudKotuButton& operator=(const ReadAloudKotuButton&) = delete;

  // Replaces the button: none below 0, else NG up to grade 2 and OK from grade 3, placed on
  // the row just under the phrase.
  void createKotuButton(double confidence, platform::DisplayObjectContainer* row, PressCallback onPress);
  // True while the badge shows NG.
  bool reTryFlg() const { return reTryFlg_; }
  const std::string& imageFile() const { return imageFile_; }
  const std::string& soundFile() const { return soundFile_; }
  const ActivatableButtonPtr& button() const { return button_; }
  void dispose();

private:
  void removeButton();

  platform::TextFieldPtr phraseText_;
  std::string okPicture_, ngPicture_;
  std::string imageFile_, soundFile_;
  bool reTryFlg_ = false;
  ActivatableButtonPtr button_;
};

}  // namespace lexoria
