#pragma once
// A praise message: its picture and the member's level name over a dark veil, growing in once
// the veil is up and shrinking away when its close button is pushed.
#include <functional>
#include <memory>
#include <string>

#include "WyPlatform/button/ActivatableButton.h"
#include "WyPlatform/modal/ModalLayer.h"
#include "WyPlatform/scene/OwnedCallbacks.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class HomehageDialog : public ModalLayer, public OwnedCallbacks<HomehageDialog> {
public:
  static constexpr const char* CLOSE_TEXTURE = "common_dialog_closebutton";

  // The picture is the image `textureName` of the asset group `group` (every group when empty).
  static std::shared_ptr<HomehageDialog> create(const std::string& textureName, const std::string& levelName,
                                                const std::string& group = {});
  HomehageDialog();
  ~HomehageDialog() override;
  // The dialog made last, while it lives (tests and the screens tour).
  static std::shared_ptr<HomehageDialog> lastMade();

  void setOnClosePushed(std::function<void()> h) { onClosePushed_ = std::move(h); }
  // An open picture keeps itself until it has faded out.
  void start() override;

  const std::shared_ptr<platform::Sprite>& homehage() const { return homehage_; }
  const platform::TextFieldPtr& levelField() const { return levelField_; }
  const ActivatableButtonPtr& closeButton() const { return closeButton_; }

private:
  void build(const std::string& textureName, const std::string& levelName, const std::string& group);
  void opened();
  void closePushed();
  void fadedOut();

  std::shared_ptr<platform::Sprite> homehage_;
  platform::TextFieldPtr levelField_;
  ActivatableButtonPtr closeButton_;
  std::function<void()> onClosePushed_;
  std::shared_ptr<ModalLayer> keepAlive_;
};

}  // namespace lexoria
