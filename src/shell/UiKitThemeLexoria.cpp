#include "shell/UiKitThemeLexoria.h"

#include "platform/display/text/TextField.h"
#include "platform/uikit/TextInput.h"
#include "shell/Preference.h"

namespace lexoria {

using namespace platform;

UiKitThemeLexoria::UiKitThemeLexoria(DisplayObjectContainer& root, bool) : Theme(root) { initialize(); }

void UiKitThemeLexoria::initialize() {
  Theme::setDefaultTextRendererFactory([] { return make<TextField>(100, 40); });
  std::string font = Preference::current().defaultEnglishFont();
  setInitializerForClass<TextInput>([font](TextInput& input) { input.setFontFamily(font); });
}

}  // namespace lexoria
