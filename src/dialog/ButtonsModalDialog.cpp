/*
 * Lays out a message and a centred row of buttons in a modal dialog and passes a push on to the
 * owner's callback. Both constructors end in build, which makes the field and the buttons and ties
 * their activation to the dialog's start and dismissal. A push goes through pushed, which closes
 * the dialog when the callback agrees. Sizes and spacing come from the options, laid over the
 * defaults given here.
 */
#include "dialog/ButtonsModalDialog.h"

#include <algorithm>

#include "WyPlatform/Util.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "dialog/Utf16Text.h"

namespace lexoria {

using namespace platform;

namespace {

// Keys in more replace these defaults, so a derived dialog can change them through the protected
// constructor.
Value buttonsDefaults(const Value& more) {
  Value d = Value::object({{"buttonsStyle", Value::null()},
                           {"buttonsY", 219},
                           {"buttonsXInterval", 80},
                           {"contentMargin", 40},
                           {"isForcedCentering", false}});
  if (more.isObject()) Util::extend(d, more);
  return d;
}

}  // namespace

ButtonsModalDialog::ButtonsModalDialog(const std::string& message, const std::vector<std::string>& labels,
                                       ButtonPushed onButtonPushed, int highLightedIndex, const Value& options)
    : ButtonsModalDialog(Value::object(), message, labels, std::move(onButtonPushed), highLightedIndex, options) {}

ButtonsModalDialog::ButtonsModalDialog(const Value& defaults, const std::string& message,
                                       const std::vector<std::string>& labels, ButtonPushed onButtonPushed,
                                       int highLightedIndex, const Value& options)
    : ModalDialog(buttonsDefaults(defaults), options), onButtonPushed_(std::move(onButtonPushed)) {
  build(message, labels, highLightedIndex);
}

// Returns null for an empty message, so callers must check. Long text wraps in a fixed box when
// allowed; forced centring sends it down the path for short text instead. The options must hold
// width and contentMargin: 876 and 40 leave 796 for the text.
TextFieldPtr ButtonsModalDialog::makeMessage(const std::string& message, const Value& options, bool allowAutoBreak) {
  if (message.empty()) return nullptr;
  if (allowAutoBreak && Utf16Text::length(message) >= AUTOBREAK_LENGTH && !options["isForcedCentering"].truthy())
    return UIFactory::label(message, {.style = &TypeWriter::STYLE_AUTOBREAK, .size = 38, .touchable = true},
                            {1500, 100}, Fit::Wrap);
  // A short message takes its own size, but never wider than the panel allows: past that it wraps.
  double maxWidth = options["width"].toNumber() - 2 * options["contentMargin"].toNumber();
  // Made once without wrapping to learn its natural width. If that is too wide, the field is
  // dropped and a wrapping one is returned.
  auto field = TypeWriter::textField(message, TypeWriter::STYLE_BASE, {}, maxWidth, 100);
  if (field->width() > maxWidth) return UIFactory::label(message, {.touchable = true}, {maxWidth, 100}, Fit::Wrap);
  return field;
}

void ButtonsModalDialog::build(const std::string& message, const std::vector<std::string>& labels,
                               int highLightedIndex) {
  const Value& o = options();
  message_ = makeMessage(message, o, true);
  if (message_) {
    Util::setPivot(*message_, "center", "center");
    message_->setPosition(0, -131);
    contents()->addChild(message_);
  }

  // The default style is null, so the standard style is chosen here unless the options hold an
  // object.
  const Value style = o["buttonsStyle"].isObject() ? o["buttonsStyle"] : StandardButton::STYLE_STANDARD;
  double sum = 0;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    int index = static_cast<int>(i);
    // The index is captured by value, since each button must report its own place. A highlighted
    // index outside the list, such as -1, highlights none.
    auto b = make<StandardButton>(labels[i], [this, index] { pushed(index); }, index == highLightedIndex, style);
    sum += b->width();
    buttons_.push_back(b);
  }
  if (!buttons_.empty()) {
    double n = static_cast<double>(buttons_.size());
    // The gap shrinks when the row is tight, leaving equal space between the buttons and at both
    // ends. Three buttons of 240 in a width of 876 leave 156 for four spaces, so the gap is 39 and
    // not 80; the row is 798 wide and starts at -399.
    double gap = std::min(o["buttonsXInterval"].toNumber(), (o["width"].toNumber() - sum) / (n + 1));
    double row = sum + (n - 1) * gap;
    double x = -row / 2;
    for (auto& b : buttons_) {
      // The pivot is on the left edge at half height, so x is where the button begins and buttons
      // of different widths can follow one another.
      b->setPivot(0, b->height() / 2);
      b->setPosition(x, o["buttonsY"].toNumber());
      contents()->addChild(b);
      x += b->width() + gap;
    }
  }
  setOnStarted([this] { activateButtons(); });
  setOnDismiss([this]() -> Value {
    deactivateButtons();
    return Value();
  });
}

void ButtonsModalDialog::activateButtons() {
  for (auto& b : buttons_) b->activate();
}

void ButtonsModalDialog::deactivateButtons() {
  for (auto& b : buttons_) b->deactivate();
}

// Pushes are ignored once closing has begun, so the callback cannot run again during the
// dismissal. If it returns false, or none was given, the dialog stays open.
void ButtonsModalDialog::pushed(int index) {
  if (isDismissing() || isDismissed()) return;
  auto self = shared_from_this();  // the callback may drop the owner's reference
  if (onButtonPushed_ && onButtonPushed_(index)) dismiss();
}

}  // namespace lexoria
