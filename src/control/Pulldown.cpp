/*
 * Shows a button that opens a list of choices and closes it when one is picked. The constructor
 * lays the given style over the defaults, then shows and reports the default choice. A push
 * deactivates the button and calls open, which builds a fresh list with one row button per choice;
 * a row's listener calls choose, which removes the list, relabels and reactivates the button, and
 * reports last.
 */
#include "control/Pulldown.h"

#include <cmath>

#include "WyPlatform/Util.h"
#include "WyPlatform/text/TypeWriter.h"
#include "control/ColoredSprite.h"
#include "platform/core/Trace.h"
#include "platform/display/objects/Shape.h"

namespace lexoria {

using namespace platform;

namespace {

constexpr double kOutline = 3.5;

void styleLabel(PushCancelButton& b, double size) {
  b.setFontName(TypeWriter::STYLE_BASE["font"].asString());
  b.setFontBold(true);
  b.setFontSize(size);
}

}  // namespace

Pulldown::Pulldown(std::vector<Choice> choices, const std::optional<std::string>& defaultId, TexturePtr texture,
                   ChangeCallback onSelectChange, const Value& style)
    : _choices(std::move(choices)), _texture(std::move(texture)), _onSelectChange(std::move(onSelectChange)) {
  Value defaults{{"pulldownFontSize", 30}, {"selectFontSize", 30}, {"selectScaleWhenDown", 1}, {"width", 0},
                 {"height", 0}};
  _options = Value::object();
  Util::extend(_options, defaults, style);

  _button = make<ActivatableButton>(_texture);
  styleLabel(*_button, _options["pulldownFontSize"].toNumber());
  _button->disposeTexture();
  _button->setListener(makeListener([this](Event&) {
    // The button stays inactive until choose activates it again, so a second push cannot replace a
    // list that is still open.
    _button->deactivate(false);
    open();
  }));
  addChild(_button);
  _button->activate();
  if (defaultId) {
    for (const auto& [id, label] : _choices) {
      // The first matching id wins. An id that matches nothing sets no label and reports nothing.
      if (id != *defaultId) continue;
      _button->setText(std::string(MARK) + label);
      if (_onSelectChange) _onSelectChange(id, label);
      break;
    }
  }
}

Pulldown::~Pulldown() = default;

double Pulldown::rowWidth() const {
  double w = _options["width"].toNumber();
  return w != 0 ? w : (_texture ? _texture->width() : 0);
}

double Pulldown::rowHeight() const {
  double h = _options["height"].toNumber();
  return h != 0 ? h : (_texture ? _texture->height() : 0);
}

void Pulldown::open() {
  double w = rowWidth(), h = rowHeight();
  trace("cnt:" + std::to_string(_choices.size()));
  _list = make<Sprite>();
  auto shape = make<Shape>();
  // The outline is centred on the rectangle's edge, as a stroke would be.
  double listH = listHeight();
  // The black shape reaches 1.75 beyond the edge and the white one starts 1.75 inside it, which
  // leaves a border 3.5 wide. Five rows of height 40 give a listH of 199.
  shape->beginFill(0x000000);
  shape->drawRoundRect(-kOutline / 2, -kOutline / 2, w + kOutline, listH + kOutline, kOutline);
  shape->beginFill(0xFFFFFF);
  shape->drawRoundRect(kOutline / 2, kOutline / 2, w - kOutline, listH - kOutline, kOutline / 2);
  shape->setTouchable(false);
  _list->addChild(shape);
  _openRows.clear();
  for (std::size_t i = 0; i < _choices.size(); ++i) {
    auto transparent = Texture::fromColor(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)), 0);
    auto row = make<ActivatableButton>(transparent, _choices[i].second);
    row->disposeTexture();
    styleLabel(*row, _options["selectFontSize"].toNumber());
    row->setFontColor(0x000000);
    row->setScaleWhenDown(_options["selectScaleWhenDown"].toNumber());
    row->setPosition(2, h * static_cast<double>(i));
    if (i > 0) {
      auto line = make<ColoredSprite>(0xDADADA, w - 4, 2.5);
      line->setTouchable(false);
      row->contents()->addChild(line);
    }
    row->setListener(makeListener([this, i](Event&) { choose(i); }));
    row->activate();
    _list->addChild(row);
    _openRows.push_back(row);
    // Held until dispose, so the row whose listener is running in choose outlives the list it
    // closes.
    _allRows.push_back(row);
  }
  addChild(_list);
}

void Pulldown::choose(std::size_t index) {
  // Moved out first, so list() is already null and rows() empty by the time the callback runs.
  auto list = std::move(_list);
  _openRows.clear();
  if (list) list->removeFromParent(true);
  const auto& [id, label] = _choices[index];
  _button->setText(std::string(MARK) + label);
  _button->activate();
  if (_onSelectChange) _onSelectChange(id, label);
}

void Pulldown::dispose() {
  if (_disposed) return;
  _disposed = true;
  if (_list) _list->removeFromParent(true);
  _list.reset();
  // Rows of an earlier list may have been disposed along with it, hence the check.
  for (auto& row : _allRows)
    if (!row->isDisposed()) row->dispose();
  _allRows.clear();
  _openRows.clear();
  if (_button) _button->dispose();
  Sprite::dispose();
}

}  // namespace lexoria
