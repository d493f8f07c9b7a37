#pragma once
// Static helpers shared by every subsystem: option objects over defaults, small collection and
// text operations, pivots, disposal, dumps for traces, start-up timing and the device's sleep.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"
#include "platform/data/ByteArray.h"
#include "platform/display/objects/DisplayObject.h"
#include "platform/display/objects/DisplayObjectContainer.h"

namespace platform {
class TextField;
}

namespace lexoria {

class Util {
public:
  Util() = delete;

  // --- Option objects ---------------------------------------------------------------------
  // Adds every key of `defaults` that `opt` lacks (a key present with null or undefined stays).
  // With `isMutable` the keys are added to `opt` itself; otherwise `opt` is left alone. The
  // result is returned either way.
  static platform::Value setDefaultValue(platform::Value& opt, const platform::Value& defaults, bool isMutable);
  // The non-mutating form; a missing (undefined or null) `opt` counts as an empty object.
  static platform::Value setDefaultValue(const platform::Value& opt, const platform::Value& defaults);
  // Copies the keys of every object source onto `target` in order (later wins); non-object
  // sources (null, false, 0, "") are skipped. Returns `target`.
  static platform::Value& extend(platform::Value& target, const std::vector<platform::Value>& sources);
  template <class... S>
  static platform::Value& extend(platform::Value& target, const S&... sources) {
    return extend(target, std::vector<platform::Value>{platform::Value(sources)...});
  }

  // --- Collections ------------------------------------------------------------------------
  static platform::Value keys(const platform::Value& object);    // texts; indices for arrays
  static platform::Value values(const platform::Value& object);
  static platform::Value toArray(const platform::Value& iterable);
  static platform::Value reduce(const platform::Value& array, platform::Value initial,
                                const std::function<platform::Value(const platform::Value&, const platform::Value&)>& f);
  // A Fisher-Yates shuffled copy. `random` gives numbers in [0, 1); default: a seeded engine.
  static platform::Value shuffleArray(const platform::Value& array, const std::function<double()>& random = {});
  // Moves the first `count` elements to the end, in place; returns the array.
  static platform::Value& loopShift(platform::Value& array, int count);

  // --- Texts ------------------------------------------------------------------------------
  static std::string paddingZero(std::string_view text, int width);
  static std::string paddingZero(double number, int width);
  // Prefixes `letter` until the text reaches `width` characters, then keeps the last `width`.
  static std::string padding(std::string_view text, std::string_view letter, int width);
  // Zero-filled decimal of an integer, never cut.
  static std::string zeroPadding(double number, int width);
  static std::string repeat(std::string_view text, int count);
  static std::string bin2hex(platform::ByteArray& bytes);
  static platform::ByteArray hex2bin(std::string_view hex);

  // --- Display objects --------------------------------------------------------------------
  // "left" / "center" / "right" (or "top" / "center" / "bottom") by the object's own bounds, or
  // a number; any other text changes nothing.
  static platform::DisplayObject& setPivotX(platform::DisplayObject& object, const platform::Value& hAlign);
  static platform::DisplayObject& setPivotY(platform::DisplayObject& object, const platform::Value& vAlign);
  static platform::DisplayObject& setPivot(platform::DisplayObject& object, const platform::Value& hAlign,
                                           const platform::Value& vAlign);
  static void setTouchable(platform::DisplayObject& object);
  // Removes and disposes a display object (or an array of them) or disposes a texture; gives
  // null so that callers clear their reference in the same statement.
  static platform::Value disposeObject(const platform::Value& value);
  static platform::Value disposeObject(const platform::DisplayObjectPtr& object);
  static void distributeObjects(platform::DisplayObjectContainer& container, double width = 0, double height = 0);
  static std::shared_ptr<platform::TextField> displayDebug(platform::DisplayObjectContainer* parent = nullptr);
  static std::shared_ptr<platform::TextField> removeDebug(platform::DisplayObjectContainer* parent = nullptr);

  // --- Numbers and colours ----------------------------------------------------------------
  static std::function<double(double)> asymptoteFunctionWithExponential(double max);
  static std::uint32_t vividColor(double hue);
  static std::uint32_t hsvToRbg(double h, double s, double v);

  // --- Diagnostics ------------------------------------------------------------------------
  static std::string dump(const platform::Value& value, int limit = 1000, bool showClassProperty = false);
  static void disclose(const platform::Value& value, int limit = 1000, bool showClassProperty = false);
  static std::string dumpDO(const platform::DisplayObject& object, int limit = 1000);
  static void discloseDO(const platform::DisplayObject& object, int limit = 1000);
  static void traceTime(const std::vector<platform::Value>& args);
  template <class... A>
  static void traceTime(const A&... args) {
    traceTime(std::vector<platform::Value>{platform::Value(args)...});
  }
  static double countFrameRate();
  static void logger(std::string_view text);
  // The qualified type name of a live object ("platform::Sprite" for our platform classes).
  static std::string qualifiedTypeName(const platform::Object& object);

  // --- Device and other calls -------------------------------------------------------------
  static void disableSleep();
  static void enableSleep();
  // Deep copy through JSON: functions and live references do not survive, as with any
  // serialised value.
  static platform::Value copyObject(const platform::Value& value);
  // Drops trailing undefined arguments so that the callee's defaults apply.
  static platform::Value simulateOptionalParameterCall(const platform::Value& function, std::vector<platform::Value> args);
  // One HTTP request whose reply is read as JSON. The callback gets (true, value, null) on
  // success and (false, null, reason) on failure ("ioError", "securityError" or an error
  // number).
  using JsonCallback = std::function<void(bool ok, const platform::Value& value, const platform::Value& error)>;
  static void fetchJsonFromURL(const std::string& url, JsonCallback callback, const std::string& method = "GET",
                               const platform::Value& params = platform::Value::null());

  static constexpr int countFrameRate_max = 30;

  // Tests: forget the class-wide state (timing trace, frame-rate window, debug label).
  static void resetState();
};

}  // namespace lexoria
