#pragma once
// The rectangle of a timed question display that shows the question part: a text, or a picture
// fitted into the area that can be zoomed to natural size and scrolled when it is larger, and a
// play and stop pair for the question's own sound on the one speech channel.
#include <functional>
#include <memory>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/scene/OwnedCallbacks.h"
#include "control/ScrollField.h"
#include "platform/core/Value.h"
#include "platform/display/animation/Juggler.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class DisplayQuestionArea : public platform::Sprite, public OwnedCallbacks<DisplayQuestionArea> {
public:
  DisplayQuestionArea(double width, double height, platform::JugglerPtr juggler,
                      std::function<void()> onPushQuestionPlaySoundButton = {},
                      std::function<void()> questionPlaySoundComplete = {});

  // Empties the area.
  void resetUI();
  // Shows a question part (`text`, else `imageFile`, and `soundFile`).
  void updateUI(const platform::Value& qPart);
  // Returns the sound pair to idle; with the flag the play button is also hidden and inactive.
  void soundStopState(bool deactivate = false);
  void dispose() override;

  double areaWidth() const { return width_; }
  double areaHeight() const { return height_; }
  const std::string& soundFileURL() const { return _soundFileURL; }
  const std::shared_ptr<ScrollField>& imageScrollField() const { return _imageScrollField; }
  const platform::TextFieldPtr& questionTextField() const { return _questionTextField; }
  const std::shared_ptr<platform::Sprite>& questionImage() const { return _questionImage; }
  const ActivatableButtonPtr& btnZoom() const { return _btnZoom; }
  const ActivatableButtonPtr& btnZoomClose() const { return _btnZoomClose; }

  ActivatableButtonPtr _btnQuestionPlay;
  ActivatableButtonPtr _btnQuestionPlayStop;

  // The two views of a picture larger than the area.
  void fittedView();
  void naturalSizeView();

private:
  void applyContentRule();
  void centreHolderOnX(bool centre, double pictureWidth);
  void centreHolderOnY(bool centre, double pictureHeight);
  void playPushed();
  void stopPushed();

  double width_, height_;
  std::function<void()> onPushQuestionPlaySoundButton_;
  std::function<void()> questionPlaySoundComplete_;
  std::shared_ptr<platform::Quad> base_;
  std::shared_ptr<ScrollField> _imageScrollField;
  platform::TextFieldPtr _questionTextField;
  std::shared_ptr<platform::Sprite> _questionImage;
  platform::ImagePtr picture_;
  ActivatableButtonPtr _btnZoom;
  ActivatableButtonPtr _btnZoomClose;
  std::string _soundFileURL;
};

}  // namespace lexoria
