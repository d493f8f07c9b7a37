/*
 * Classifies the device by searching the runtime's capability texts and fits a 16:9 picture into
 * the physical screen. The kind sits in one static shared by the whole class: setHardwareType
 * fills it, or the first query detects and keeps it. getScreenSize chooses its fit by that kind
 * and leaves the arithmetic to reSizeScreen.
 */
#include "shell/HardwareInfo.h"

#include <cmath>

#include "platform/runtime/Runtime.h"

namespace lexoria {

std::optional<std::string>& HardwareInfo::kind() {
  static std::optional<std::string> k;
  return k;
}

std::string HardwareInfo::getHardwareType() {
  if (!kind()) {
    const std::string& m = platform::Runtime::instance().capabilities().manufacturer;
    // Detection yields only iOS, Android or Unknown; the tablet, web player and desktop kinds
    // exist only when set.
    if (m.find("iOS") != std::string::npos) kind() = IOS;
    else if (m.find("Android") != std::string::npos) kind() = ANDROID;
    else kind() = UNKNOWN;
  }
  return *kind();
}

std::string HardwareInfo::getOSType() {
  const std::string& os = platform::Runtime::instance().capabilities().os;
  if (os.find("Windows") != std::string::npos) return OS_WINDOWS;
  if (os.find("Mac") != std::string::npos) return OS_MAC;
  return OS_UNKNOWN;
}

void HardwareInfo::setHardwareType(const std::string& k) { kind() = k; }

bool HardwareInfo::isTablet(const std::string& k) { return k == TAVIMO || k == TAVIMO_2 || k == TAVIMO_QV; }

ScreenInfo HardwareInfo::getScreenSize(double fullScreenWidth, double fullScreenHeight, double stageWidth,
                                       double stageHeight) {
  double w = std::floor(fullScreenWidth), h = std::floor(fullScreenHeight);
  std::string k = getHardwareType();
  // One side exceeding the stage is enough to replace both, so the two sides come from the same
  // area.
  if (k == ANDROID && stageWidth > 0 && stageHeight > 0 && (w > stageWidth || h > stageHeight)) {
    w = stageWidth;
    h = stageHeight;
  }
  ScreenInfo info{0, 0, w, h, w, h};
  if (k == WEBPLAYER) {
    info.width = 768;
    info.height = 576;
  } else if (k == IOS || k == ANDROID || isTablet(k) || k == DESKTOP || k == DESKTOP_NOGPU || k == UNKNOWN) {
    reSizeScreen(info);
  }
  return info;
}

void HardwareInfo::reSizeScreen(ScreenInfo& info) {
  info.width = info.orgWidth;
  // 1920 by 1200 gives height 1080 and y 60; 2560 by 1080 gives 1440, too tall, so factor 0.75
  // makes 1920 by 1080 at x 320.
  info.height = 9 * info.orgWidth / 16;
  if (info.height > info.orgHeight) {
    double factor = info.orgHeight / info.height;
    info.width *= factor;
    info.height *= factor;
  }
  info.x = (info.orgWidth - info.width) / 2;
  info.y = (info.orgHeight - info.height) / 2;
}

void HardwareInfo::forTest_reset() { kind().reset(); }

}  // namespace lexoria
