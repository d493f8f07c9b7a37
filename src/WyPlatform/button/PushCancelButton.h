#pragma once
// A button that reacts to one touch at a time: pressing shows the pressed look, lifting the
// finger triggers it, and dragging the finger more than MAX_DRAG_DIST beyond its bounds
// cancels the press. Events (all bubbling): "select" (data {isPushed}) first, then "cancel"
// or "triggered".
#include <memory>
#include <string>
#include <utility>

#include "WyPlatform/button/ICancelable.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"
#include "platform/display/textures/Texture.h"

namespace lexoria {

class PushCancelButton : public platform::Sprite, public ICancelable {
public:
  static constexpr double MAX_DRAG_DIST = 50;
  // Class-wide: start-up raises it to 1.1 before any button is made.
  static double DEFAULT_SCALE_WHEN_DOWN;

  static constexpr const char* SELECT = "select";
  static constexpr const char* CANCEL = "cancel";
  static constexpr const char* TRIGGERED = "triggered";

  // Throws std::invalid_argument "Texture cannot be null" without an up texture.
  explicit PushCancelButton(platform::TexturePtr upState, const std::string& text = "",
                            platform::TexturePtr downState = nullptr);
  ~PushCancelButton() override;

  const std::shared_ptr<platform::Sprite>& contents() const { return contents_; }

  virtual double scaleWhenDown() const { return scaleWhenDown_; }
  virtual void setScaleWhenDown(double s) { scaleWhenDown_ = s; }
  virtual double alphaWhenDisabled() const { return alphaWhenDisabled_; }
  virtual void setAlphaWhenDisabled(double a) { alphaWhenDisabled_ = a; }
  virtual bool enabled() const { return enabled_; }
  virtual void setEnabled(bool e);

  virtual std::string text() const;
  virtual void setText(const std::string& t);
  virtual std::string fontName() const;
  virtual void setFontName(const std::string& f);
  virtual double fontSize() const;
  virtual void setFontSize(double s);
  virtual std::uint32_t fontColor() const;
  virtual void setFontColor(std::uint32_t c);
  virtual bool fontBold() const;
  virtual void setFontBold(bool b);
  virtual std::string textVAlign() const;
  virtual void setTextVAlign(const std::string& a);
  virtual std::string textHAlign() const;
  virtual void setTextHAlign(const std::string& a);
  virtual platform::Rectangle textBounds() const { return textBounds_; }
  virtual void setTextBounds(const platform::Rectangle& r);

  virtual const platform::TexturePtr& upState() const { return upState_; }
  virtual void setUpState(platform::TexturePtr t);
  virtual const platform::TexturePtr& downState() const { return downState_; }
  virtual void setDownState(platform::TexturePtr t);

  virtual bool useHandCursor() const { return useHandCursor_; }
  virtual void setUseHandCursor(bool u) { useHandCursor_ = u; }

  bool isDown() const { return isDown_; }
  void cancel() override;

  // The image showing the up or down texture.
  const platform::ImagePtr& background() const { return background_; }
  // The label, or null while none was needed.
  const platform::TextFieldPtr& label() const { return label_; }

protected:
  virtual void pushStarted();
  virtual void pushCanceled();
  virtual void pushCompleted();
  void resetContents();
  // Hands the up and down textures over to the caller (used when disposing).
  std::pair<platform::TexturePtr, platform::TexturePtr> takeStates() {
    return {std::move(upState_), std::move(downState_)};
  }

private:
  void onTouch(platform::Event& e);
  void fitLabel();
  void sendSelect(bool pushed);

  platform::TexturePtr upState_;
  platform::TexturePtr downState_;
  std::shared_ptr<platform::Sprite> contents_;
  platform::ImagePtr background_;
  platform::TextFieldPtr label_;
  platform::Rectangle textBounds_;
  double scaleWhenDown_;
  double alphaWhenDisabled_ = 0.5;
  bool enabled_ = true;
  bool isDown_ = false;
  bool useHandCursor_ = true;
};

using PushCancelButtonPtr = std::shared_ptr<PushCancelButton>;

}  // namespace lexoria
