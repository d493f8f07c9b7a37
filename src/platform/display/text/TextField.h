#pragma once
// A display object that shows text in a box of a fixed width and height: an embedded TrueType
// face (drawn into a texture) or a registered bitmap font (drawn from its glyph textures).
// Composition is lazy and happens again only after a property changed: it lays the text out
// (sizes and line breaks), and the pixels are drawn when the field is first drawn. TrueType text
// is drawn into a place on a shared texture page, so unchanged fields batch with each other; a
// text taller than kWholeRows window pixels is drawn in bands of kBandRows, only those the stage
// shows (and their neighbours) kept, so its memory does not grow with its length.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/objects/DisplayObject.h"
#include "platform/display/text/BitmapFont.h"
#include "platform/display/text/BitmapTextLayout.h"
#include "platform/display/text/FontRegistry.h"
#include "platform/display/text/TextLayout.h"
#include "platform/display/textures/Texture.h"

namespace platform {

namespace TextFieldAutoSize {
inline constexpr const char* NONE = "none";
inline constexpr const char* HORIZONTAL = "horizontal";
inline constexpr const char* VERTICAL = "vertical";
inline constexpr const char* BOTH_DIRECTIONS = "bothDirections";
}  // namespace TextFieldAutoSize

class TextField : public DisplayObject {
public:
  TextField(double width, double height, std::string text = {},
            std::string fontName = FontRegistry::kJapanese, double fontSize = 12,
            std::uint32_t color = 0x000000, bool bold = false);
  ~TextField() override;

  const std::string& text() const { return text_; }
  void setText(const std::string& t);
  const std::string& fontName() const { return fontName_; }
  void setFontName(const std::string& f);
  double fontSize() const { return fontSize_; }
  void setFontSize(double s);
  std::uint32_t color() const { return color_; }
  void setColor(std::uint32_t c);
  bool bold() const { return bold_; }
  void setBold(bool b);
  // "left", "center", "right"; "top", "center", "bottom". Other words are ignored.
  const std::string& hAlign() const { return hAlign_; }
  void setHAlign(const std::string& a);
  const std::string& vAlign() const { return vAlign_; }
  void setVAlign(const std::string& a);
  double leading() const { return leading_; }
  void setLeading(double l);
  // Shrinks the font until the text fits the box (only with auto-size "none").
  bool autoScale() const { return autoScale_; }
  void setAutoScale(bool a);
  // TextFieldAutoSize: "none" wraps at the box width in the fixed box; "horizontal" is one
  // line per "\n" and takes the text's width; "vertical" wraps and takes the text's height;
  // "bothDirections" takes both.
  const std::string& autoSize() const { return autoSize_; }
  void setAutoSize(const std::string& a);
  bool isHtmlText() const { return isHtmlText_; }
  void setIsHtmlText(bool h);
  // A one-pixel outline of the box in the text colour.
  bool border() const { return border_; }
  void setBorder(bool b);

  // Where the text lies in the box, in local coordinates.
  Rectangle textBounds() const;
  // Whether a word too wide for the box is broken between its characters.
  bool cutsWord() const;
  // The font size in effect after auto-scaling.
  double effectiveFontSize() const;

  // Unlike other objects, a new width or height changes the box, not the scale.
  void setWidth(double w) override;
  void setHeight(double h) override;
  Rectangle getBounds(const DisplayObject* targetSpace) const override;
  void render(Painter& painter, const RenderState& state) override;
  void dispose() override;

  Value getProperty(std::string_view name) const override;
  bool setProperty(std::string_view name, const Value& value) override;
  bool getNumber(std::string_view name, double& out) const override;
  bool setNumber(std::string_view name, double value) override;

  // Composes now if something changed (also done on demand by size queries and drawing).
  void redraw() const;
  // How often the field has been composed (a changed property composes once).
  std::uint64_t compositionCount() const { return compositions_; }
  // The texture of TrueType text (null for bitmap fonts, empty text and text drawn in bands).
  TexturePtr texture() const;
  // Lets the pixels go (a field scrolled out of view); they are drawn again when next shown.
  void releasePixels();
  // Bands of a long text held now.
  std::size_t bandCount() const;

  static constexpr int kWholeRows = 1024;
  static constexpr int kBandRows = 256;

  // Bitmap fonts by name; the name defaults to the font's face. Replacing a name releases
  // the old font only when `dispose` is given to unregister.
  static void registerBitmapFont(BitmapFontPtr font, const std::string& name = {});
  static void unregisterBitmapFont(const std::string& name, bool dispose = true);
  static BitmapFontPtr getBitmapFont(const std::string& name);

private:
  void invalidate() { dirty_ = true; }
  void compose() const;
  void composeTrueType() const;
  TextLayout layOutTrueType() const;
  // The layout whose pixels are still to be drawn, laid out again when its fonts were closed.
  const TextLayout* pendingLayout() const;
  void rasterise() const;
  bool banded() const;
  // The part of the box that clipping ancestors and the stage leave visible, in local coordinates.
  Rectangle shownPart() const;
  void drawBands(Painter& painter, const RenderState& state);
  void composeBitmap(BitmapFont& font) const;
  TextLayoutOptions options(double boxW, double boxH) const;
  bool sizesToWidth() const;
  bool sizesToHeight() const;

  std::string text_;
  std::string fontName_;
  double fontSize_;
  std::uint32_t color_;
  bool bold_;
  std::string hAlign_ = "center";
  std::string vAlign_ = "center";
  double leading_ = 0;
  bool autoScale_ = false;
  std::string autoSize_ = TextFieldAutoSize::NONE;
  bool isHtmlText_ = false;
  bool border_ = false;

  // The box as set; autoSize replaces one or both dimensions with the text's.
  double boxWidth_;
  double boxHeight_;
  mutable double shownWidth_ = 0;
  mutable double shownHeight_ = 0;
  mutable bool dirty_ = true;
  mutable std::uint64_t compositions_ = 0;
  mutable std::uint64_t composedGeneration_ = ~std::uint64_t{0};
  mutable TexturePtr texture_;
  mutable std::shared_ptr<TextLayout> layout_;
  mutable std::uint64_t layoutFonts_ = 0;
  mutable bool rasterPending_ = false;
  mutable int pixelWidth_ = 0, pixelHeight_ = 0;
  mutable std::map<int, TexturePtr> bands_;
  mutable BitmapFontPtr bitmapFont_;
  mutable std::vector<std::pair<TexturePtr, BitmapGlyph>> glyphs_;
  mutable Rectangle textBounds_;
  mutable bool cutsWord_ = false;
  mutable double effectiveSize_ = 0;
  mutable double composedScale_ = 1;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace platform
