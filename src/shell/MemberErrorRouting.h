#pragma once
// The screens behind LXQVApiUtils::showErrorModalDialog: by result code the maintenance scene,
// the login scene, the kick-out dialog, or the code's message in a one-button dialog.
#include <cstdint>
#include <optional>
#include <string>

namespace lexoria {

class MemberErrorRouting {
public:
  static constexpr const char* KICKOUT_OVRA =
      "別の端末からログインされました。もう一度、Lexoriaを立ち上げなおしてください。\n（503）";
  static constexpr const char* LABEL_BACK = "もどる";
  static constexpr const char* LABEL_END = "おわる";
  static constexpr const char* RESULT_KEPT_NOTE = "学習の結果は、次に通信できたときに送信します。";

  // A sentence set below the text of the dialogs opened while it lives (such as the note that a
  // lesson result is kept and sent later).
  static const std::string& note();
  class ScopedNote {
  public:
    explicit ScopedNote(std::string note);
    ~ScopedNote();
    ScopedNote(const ScopedNote&) = delete;
    ScopedNote& operator=(const ScopedNote&) = delete;

  private:
    std::string previous_;
  };

  static void install();
  static void show(std::uint32_t resultCode, const std::optional<std::string>& message,
                   const std::optional<std::string>& returnScene);
};

}  // namespace lexoria
