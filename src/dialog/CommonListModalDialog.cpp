/*
 * Stacks buttons in a scrolling list with lines between them and adds a close button to the
 * dialog. The constructor does all the work: it sizes the content from the first button, puts its
 * own scroll field in place of the base's, then fills it row by row.
 */
#include "dialog/CommonListModalDialog.h"

#include <algorithm>
#include <cmath>

#include "WyPlatform/Util.h"
#include "WyPlatform/stage/UIFactory.h"
#include "control/ColoredSprite.h"

namespace lexoria {

using namespace platform;

namespace {

Value listOptions(const Value& options) {
  if (options.isObject()) return options;
  return Value::object({{"width", 1100}, {"height", 1000}, {"scrollWidth", 900}, {"x", 0}, {"y", 18}});
}

}  // namespace

CommonListModalDialog::CommonListModalDialog(const std::vector<ActivatableButtonPtr>& buttons,
                                             const std::string& heading, const std::string& text,
                                             const Value& options)
    : ScrollableTextFieldModalDialog(heading, text, listOptions(options)) {
  // Read from the base, not from the parameter of the same name, which holds no defaults when the
  // caller passed nothing.
  const Value& o = this->options();
  double scrollWidth = o["scrollWidth"].toNumber();
  double h = buttons.empty() ? 0 : std::floor(buttons.front()->height());
  double n = static_cast<double>(buttons.size());
  // The first button's height, rounded down, counts for all rows. Three rows of 100 need 300 plus
  // four margins of 10, so 340; the content is still made at least 890 high, just over the visible
  // 889.
  double contentHeight = h * n + MARGIN * (n + 1);
  auto list = ScrollField::create(scrollWidth, 889, scrollWidth, std::max(contentHeight, 890.0), 0xFFFFFF, 1);
  list->setPosition(-scrollWidth / 2, -443);
  replaceScrollField(list);
  contents()->addChild(list);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    double y = MARGIN + static_cast<double>(i) * (h + MARGIN);
    buttons[i]->setPosition(20, y);
    list->content()->addChild(buttons[i]);
    if (i + 1 < buttons.size()) {
      auto line = make<ColoredSprite>(0xDADADA, 1350, 2.5);
      // With rows of 100 the first button is at 10, its line at 120 and the second button at 120
      // as well. The last row gets no line.
      line->setPosition(0, y + h + MARGIN);
      list->content()->addChild(line);
      separators_.push_back(line);
    }
  }
  listClose_ = UIFactory::newButton(nullptr, "", CLOSE_TEXTURE, "", [this] {
    // Deactivated before dismissing, so a second tap does not ask for it again.
    listClose_->deactivate();
    dismiss();
  });
  Util::setPivot(*listClose_, "center", "center");
  listClose_->setPosition(o["width"].toNumber() / 2 - 56, -561);
  contents()->addChild(listClose_);
  listClose_->activate();
}

}  // namespace lexoria
