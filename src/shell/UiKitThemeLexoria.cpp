/*
 * Sets the defaults for UI kit controls when the theme is constructed: the text renderer factory
 * and the font of text inputs.
 */
#include "shell/UiKitThemeLexoria.h"

#include "config/Preference.h"
#include "platform/display/text/TextField.h"
#include "platform/uikit/TextInput.h"

namespace lexoria {

using namespace platform;

// During construction the virtual call reaches this class's initialize, not a subclass's override.
// The bool is ignored.
UiKitThemeLexoria::UiKitThemeLexoria(DisplayObjectContainer& root, bool) : Theme(root) { initialize(); }

void UiKitThemeLexoria::initialize() {
  Theme::setDefaultTextRendererFactory([] { return make<TextField>(100, 40); });
  std::string font = Preference::current().defaultEnglishFont();
  setInitializerForClass<TextInput>([font](TextInput& input) { input.setFontFamily(font); });
}

}  // namespace lexoria
