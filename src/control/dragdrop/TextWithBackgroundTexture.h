#pragma once
// A picture with a centred label, touched as one object. The label is made only when first
// needed; its rectangle is the texture's until set otherwise. The pivot is the picture's centre.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/Geometry.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Sprite.h"
#include "platform/display/text/TextField.h"
#include "platform/display/textures/Texture.h"

namespace lexoria {

class TextWithBackgroundTexture : public platform::Sprite {
public:
  // Throws std::invalid_argument "Texture cannot be null" without a texture.
  explicit TextWithBackgroundTexture(platform::TexturePtr texture, const std::string& text = "");

  const std::string& text() const;
  void setText(const std::string& text);
  platform::Rectangle textBounds() const { return textBounds_; }
  void setTextBounds(const platform::Rectangle& r);
  double textureOffsetX() const { return background_->x(); }
  double textureOffsetY() const { return background_->y(); }
  void setTextureOffsetX(double x) { background_->setX(x); }
  void setTextureOffsetY(double y) { background_->setY(y); }

  std::string fontName() const;
  void setFontName(const std::string& name);
  double fontSize() const;
  void setFontSize(double size);
  std::uint32_t fontColor() const;
  void setFontColor(std::uint32_t color);
  bool fontBold() const;
  void setFontBold(bool bold);

  const std::shared_ptr<platform::Image>& background() const { return background_; }
  const platform::TextFieldPtr& label() const { return label_; }

  platform::DisplayObject* hitTest(const platform::Point& local, bool forTouch = false) override;
  void dispose() override;

private:
  platform::TextField& ensureLabel();
  void layoutLabel();

  std::shared_ptr<platform::Image> background_;
  platform::TextFieldPtr label_;
  platform::Rectangle textBounds_;
};

}  // namespace lexoria
