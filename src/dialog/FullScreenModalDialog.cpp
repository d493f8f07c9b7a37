/*
 * Builds a buttons dialog of fixed geometry and adds up to two labels to its panel. The base class
 * gets an empty message, so the constructor places the heading and the text itself once the panel
 * exists, measuring from the panel's centre.
 */
#include "dialog/FullScreenModalDialog.h"

#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"

namespace lexoria {

using namespace platform;

namespace {

// Callers cannot change these values. The panel's lower edge lies at 662 / 2 = 331, so buttonsY
// 535 puts the buttons beneath it.
Value fixedOptions() {
  return Value::object({{"color", 0xFFF7C9},
                        {"width", 2054},
                        {"height", 662},
                        {"x", 0},
                        {"y", -113},
                        {"zoomScale", 1},
                        {"buttonsStyle", StandardButton::STYLE_CIRCLEENDED},
                        {"buttonsY", 535}});
}

}  // namespace

// The veil keeps the family's 0.7 (the panel stays readable on the cream veil either way).
FullScreenModalDialog::FullScreenModalDialog(const std::string& heading, const std::string& text,
                                             const std::vector<std::string>& labels, ButtonPushed onButtonPushed,
                                             int highLightedIndex)
    : ButtonsModalDialog(std::string(), labels, std::move(onButtonPushed), highLightedIndex, fixedOptions()) {
  // Each label is skipped when its string is empty and does not move the other: without a heading
  // the text stays at y -80.
  if (!heading.empty()) {
    auto h = UIFactory::label(heading, {.style = &TypeWriter::STYLE_DIALOGHEADING, .touchable = true}, {1620, 100},
                              Fit::Clip);
    h->setPosition(-810, -224);
    contents()->addChild(h);
  }
  if (!text.empty()) {
    auto t = UIFactory::label(text, {.style = &TypeWriter::STYLE_AUTOBREAK, .touchable = true}, {1620, 100}, Fit::Wrap);
    t->setPosition(-810, -80);
    contents()->addChild(t);
  }
}

}  // namespace lexoria
