#pragma once
// The device kind and desktop OS kind, and the fit of the logical screen into the physical one.
#include <optional>
#include <string>

namespace lexoria {

struct ScreenInfo {
  double x = 0, y = 0, width = 0, height = 0;
  double orgWidth = 0, orgHeight = 0;
};

class HardwareInfo {
public:
  static constexpr const char* IOS = "iOS";
  static constexpr const char* ANDROID = "Android";
  static constexpr const char* TAVIMO = "Tavimo";
  static constexpr const char* TAVIMO_2 = "Tavimo_2";
  static constexpr const char* TAVIMO_QV = "Tavimo_QV";
  static constexpr const char* WEBPLAYER = "WebPlayer";
  static constexpr const char* DESKTOP = "Desktop";
  static constexpr const char* DESKTOP_NOGPU = "Desktop_NoGPU";
  static constexpr const char* UNKNOWN = "Unknown";
  static constexpr const char* OS_WINDOWS = "OS_Windows";
  static constexpr const char* OS_MAC = "OS_Mac";
  static constexpr const char* OS_UNKNOWN = "OS_Unknown";

  // Detected once from the runtime's manufacturer text when not set.
  static std::string getHardwareType();
  static std::string getOSType();
  static void setHardwareType(const std::string& kind);
  // The screen of fullWidth by fullHeight (and, on Android, the stage's own area) fitted by kind.
  static ScreenInfo getScreenSize(double fullScreenWidth, double fullScreenHeight, double stageWidth = 0,
                                  double stageHeight = 0);
  static void reSizeScreen(ScreenInfo& info);
  static bool isTablet(const std::string& kind);

  static void forTest_reset();

private:
  static std::optional<std::string>& kind();
};

}  // namespace lexoria
