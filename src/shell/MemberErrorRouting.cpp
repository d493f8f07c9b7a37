/*
 * Turns a result code into a scene change or a one-button dialog. install hands show to
 * LXQVApiUtils, and show tests the codes from the most specific case down, returning after the
 * first match. The dialogs all go through oneButton, which adds the note currently held in the
 * shared slot. ScopedNote sets that slot for its own lifetime.
 */
#include "shell/MemberErrorRouting.h"

#include <functional>
#include <utility>
#include <vector>

#include "WyPlatform/scene/StoryBoard.h"
#include "dialog/ButtonsModalDialog.h"
#include "memberapi/LXQVApiUtils.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/Trace.h"
#include "shell/ContentsFWWrapper.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"
#include "shell/SecretScrubber.h"

namespace lexoria {

using namespace platform;

namespace {

std::string& noteSlot() {
  static std::string n;
  return n;
}

// The note is read when the dialog is built, so a dialog keeps its note after the ScopedNote has
// ended. Scrubbing comes after the joining and so covers the note as well. An empty onPush is
// allowed.
void oneButton(const std::string& text, const std::string& label, std::function<void()> onPush) {
  auto dialog = make<ButtonsModalDialog>(
      SecretScrubber::scrub(noteSlot().empty() ? text : text + "\n\n" + noteSlot()), std::vector<std::string>{label},
      [onPush](int) {
        if (onPush) onPush();
        return true;
      },
      -1);
  dialog->start();
}

Value params(Value p) { return Value::object({{"params", std::move(p)}}); }

}  // namespace

const std::string& MemberErrorRouting::note() { return noteSlot(); }
// The outer note is saved as the new one goes in, so nested notes replace each other and come back
// in reverse order. They must therefore end in the opposite order to their creation.
MemberErrorRouting::ScopedNote::ScopedNote(std::string text) : previous_(std::exchange(noteSlot(), std::move(text))) {}
MemberErrorRouting::ScopedNote::~ScopedNote() { noteSlot() = std::move(previous_); }

void MemberErrorRouting::install() { LXQVApiUtils::setErrorRouting(&MemberErrorRouting::show); }

void MemberErrorRouting::show(std::uint32_t code, const std::optional<std::string>& message,
                              const std::optional<std::string>& returnScene) {
  if (code == 400) {
    Value p = Value::object();
    if (message) p.set("error", *message);
    StoryBoard::gotoScene(Value(SceneNames::MAINTENANCE), params(p));
    return;
  }
  if (code == 102 || code == 103) return ScenesPreference::gotoLoginThroughTransition();
  auto* fw = ContentsFWWrapper::instance();
  // A 503 has two outcomes. With a session key available the only way on is to finalize the
  // contents; otherwise it falls through to the second 503 test below, which leads to the login
  // scene.
  if (code == 503 && fw && fw->sessionKeyAvailable()) {
    oneButton(KICKOUT_OVRA, LABEL_END, [] {
      // The wrapper is looked up again because it may have gone by the time the button is pushed.
      if (auto* f = ContentsFWWrapper::instance()) f->finalize();
    });
    return;
  }
  std::string text;
  try {
    text = LXQVServerAPIClient::getInstance().getMessageFromResultCode(code, message);
  } catch (const std::exception& e) {
    // A code without a message opens no dialog.
    trace(std::string("[MemberErrorRouting] ") + e.what());
    return;
  }
  if (code == 503) {
    oneButton(text, LABEL_BACK, [] {
      StoryBoard::gotoScene(Value(SceneNames::LOGIN), params(Value::object({{"cut", true}, {"kickout", true}})));
    });
    return;
  }
  if (code == 1000 || code == 500 || code == 501 || code == 502 || code == 504 || code == 505) {
    // For these codes the button leads nowhere else: returnScene is not used and the current scene
    // stays.
    oneButton(text, LABEL_BACK, nullptr);
    return;
  }
  std::optional<std::string> back = returnScene;
  // The scene name is captured by value because the dialog outlives this call. An absent or empty
  // name leads to the login scene instead.
  oneButton(text, LABEL_BACK, [back] {
    if (back && !back->empty())
      StoryBoard::gotoScene(Value(SceneNames::TRANSITION), params(Value::object({{"next", *back}})));
    else
      ScenesPreference::gotoLoginThroughTransition();
  });
}

}  // namespace lexoria
