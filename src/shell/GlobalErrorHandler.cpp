/*
 * Shows the error dialogs and turns a button push into a move home, the end of the application or
 * an answer to the caller. Most methods prepare a text, build a dialog and hand it to show, which
 * remembers and starts it. Answers are the StoryBoard scene-change constants, passed through call,
 * which accepts an empty callback. Apart from the dialogs, an error report can be gathered and
 * posted to the server. The microphone source and the last dialog are static state shared by all
 * callers.
 */
#include "shell/GlobalErrorHandler.h"

#include <algorithm>
#include <chrono>

#include "WyPlatform/Util.h"
#include "WyPlatform/button/StandardButton.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "config/Preference.h"
#include "content/sound/SoundManager.h"
#include "dialog/ButtonsModalDialog.h"
#include "dialog/ScrollableTextFieldModalDialog.h"
#include "dialog/TextModalDialog.h"
#include "dialog/Utf16Text.h"
#include "memberapi/LXQVApiUtils.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/Trace.h"
#include "shell/ContentsFWWrapper.h"
#include "shell/ErrorCodeGenerator.h"
#include "shell/HardwareInfo.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"
#include "shell/SecretScrubber.h"

namespace lexoria {

using namespace platform;

namespace {

struct State {
  GlobalErrorHandler::MicrophoneStatus microphone;
  // Weak, so this record does not keep a closed dialog alive; lastDialog then returns null.
  std::weak_ptr<ModalDialog> last;
};

State& st() {
  static State s;
  return s;
}

void endApplication() {
  if (auto* fw = ContentsFWWrapper::instance()) fw->finalize();
  else trace("[GlobalErrorHandler] no device integration to end the application");
}

bool onHomeScene() {
  std::string name = StoryBoard::getCurrentSceneName();
  return name == SceneNames::APP_TOP || name == SceneNames::SHORT_TERM_APP_TOP;
}

void call(const GlobalErrorHandler::Answer& cb, const char* answer) {
  if (cb) cb(answer);
}

}  // namespace

std::string GlobalErrorHandler::trimMessage(const std::string& text) {
  if (Utf16Text::length(text) < MAX_MESSAGE_LENGTH) return text;
  return Utf16Text::prefix(text, MAX_MESSAGE_LENGTH);
}

bool GlobalErrorHandler::debugOn() {
  try {
    // An error can strike before the preferences are ready. An exception from them counts as debug
    // off, so the error can still be shown.
    return Preference::current().debug();
  } catch (const std::exception&) {
    return false;
  }
}

void GlobalErrorHandler::setMicrophoneStatusSource(MicrophoneStatus source) { st().microphone = std::move(source); }

std::shared_ptr<ModalDialog> GlobalErrorHandler::lastDialog() { return st().last.lock(); }

void GlobalErrorHandler::forTest_reset() { st() = State{}; }

void GlobalErrorHandler::show(const std::shared_ptr<ModalDialog>& dialog) {
  st().last = dialog;
  dialog->start();
}

// Builds a dialog with a row of scaled buttons in its heading and returns it without starting it.
// The pushed callback receives the index of the label, so the order of labels at the call decides
// what each index means.
std::shared_ptr<ModalDialog> GlobalErrorHandler::scrollableDialog(const std::string& text,
                                                                  const std::vector<std::string>& labels,
                                                                  std::function<void(int, ModalDialog&)> pushed) {
  auto dialog = make<ScrollableTextFieldModalDialog>(TITLE, SecretScrubber::scrub(text));
  ModalDialog* raw = dialog.get();
  const double scale = 0.75;
  std::vector<StandardButtonPtr> buttons;
  double total = 0;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    int index = static_cast<int>(i);
    // The dialog holds the buttons, through its contents and its dismiss callback, so a shared
    // pointer to the dialog in here would form a cycle and neither would be freed.
    auto b = make<StandardButton>(labels[i], [raw, index, pushed] {
      // Pushes that come while the dialog closes are dropped, so one dialog does not give two
      // answers.
      if (raw->isDismissing() || raw->isDismissed()) return;
      // Keeps the dialog alive until pushed returns, even if pushed dismisses it and the other
      // owners let go.
      auto keep = raw->shared_from_this();
      pushed(index, *raw);
    });
    // With the pivot at the left edge and half the height, x below is a button's left side and y
    // its middle.
    b->setPivot(0, b->height() / 2);
    total += b->width() * scale;
    b->setScale(scale);
    buttons.push_back(b);
  }
  // Right of the title, in the heading row, left to right: the row ends where the panel's scroll
  // bar column ends, as far from the frame's edge as the panel's left edge is, and the buttons'
  // bottoms keep clear of the panel.
  const double gap = 20, clearance = 12;
  const auto& field = dialog->scrollField();
  double right = field ? field->x() + field->frameWidth() + field->knobMargin() + field->knobSize()
                       : dialog->options()["width"].toNumber() / 2 - 70;
  // The row starts left of its right end by the scaled widths plus the gaps between buttons: three
  // buttons of 150 need 450 + 2 * 20 = 490. The test for an empty list keeps the unsigned size() -
  // 1 from wrapping.
  double x = right - total - gap * static_cast<double>(buttons.empty() ? 0 : buttons.size() - 1);
  double y = dialog->headingTop() + 50;
  if (field && !buttons.empty()) y = std::min(y, field->y() - clearance - buttons.front()->height() / 2);
  for (auto& b : buttons) {
    b->setPosition(x, y);
    dialog->contents()->addChild(b);
    b->activate();
    // Bounds taken in the contents' coordinates include the button's scale, so the step matches
    // the width on screen.
    x += b->getBounds(dialog->contents().get()).width + gap;
  }
  // Buttons go inactive as the dialog closes.
  dialog->setOnDismiss([buttons]() -> Value {
    for (auto& b : buttons) b->deactivate();
    return Value();
  });
  return dialog;
}

void GlobalErrorHandler::onUncaughtError(const UncaughtErrorEvent& event) {
  bool debug = false;
  // Debug state and trace have a try of their own that swallows everything, because a failure here
  // must not keep the user from seeing the dialog.
  try {
    debug = debugOn();
    trace(SecretScrubber::scrub(event.stackTrace()));
  } catch (...) {
  }
  try {
    LoadingIndicator::hide();
    // The user sees only the general message and the short code; the stack trace itself goes to
    // the trace.
    std::string text = trimMessage(std::string(GENERAL_ERROR_MESSAGE) + "\n" +
                                   ErrorCodeGenerator::getUncaughtErrorCode(event.stackTrace()));
    std::vector<std::string> labels = {LABEL_HOME, LABEL_EXIT};
    // Adds index 2, so the last branch of the callback can be reached only in debug mode, where
    // the dialog may be closed to go on working.
    if (debug) labels.push_back(LABEL_CLOSE);
    show(scrollableDialog(text, labels, [](int index, ModalDialog& d) {
      if (index == 0) {
        d.dismiss();
        // The error may have broken off a scene change, so the lock is released by force before
        // the change to home is requested.
        StoryBoard::forcedMutexUnlock();
        ScenesPreference::gotoHome();
      } else if (index == 1) {
        endApplication();
      } else {
        d.dismiss();
      }
    }));
  } catch (const std::exception& e) {
    trace(std::string("[GlobalErrorHandler] Error in Uncaught Error Handler: ") + e.what());
  }
}

void GlobalErrorHandler::fatalErrorDialog(const std::string& message, bool forceCentering, bool textOnly) {
  try {
    LoadingIndicator::hide();
    // These dialogs do not go through scrollableDialog, which scrubs its text itself, so the scrub
    // happens here, before the text is shortened.
    std::string text = trimMessage(SecretScrubber::scrub(message));
    Value options = Value::object({{"isForcedCentering", forceCentering}});
    // The text-only form gets no exit button; the message just stays on screen.
    if (textOnly) {
      show(make<TextModalDialog>(text, -1, options));
      return;
    }
    show(make<ButtonsModalDialog>(
        text, std::vector<std::string>{LABEL_EXIT},
        [](int) {
          endApplication();
          return false;
        },
        -1, options));
  } catch (const std::exception& e) {
    trace(std::string("[GlobalErrorHandler] Error in Uncaught Error Handler: ") + e.what());
  }
}

void GlobalErrorHandler::retryErrorDialog(const std::string& message, const std::string& errorCode, Answer callback) {
  try {
    LoadingIndicator::hide();
    // The code is added after trimming, so a long message cannot push it out of the dialog.
    std::string text = trimMessage(message) + "\n\n" + errorCode;
    show(scrollableDialog(text, {LABEL_HOME, LABEL_EXIT, LABEL_RETRY}, [callback](int index, ModalDialog& d) {
      if (index == 0) {
        d.dismiss();
        // On a home scene there is no other scene to go to, so the home button answers with a
        // retry there. Elsewhere the callback gets no answer and the scene changes.
        if (onHomeScene()) call(callback, StoryBoard::SCENECHANGE_RETRY);
        else ScenesPreference::gotoHome();
      } else if (index == 1) {
        endApplication();
      } else {
        d.dismiss();
        call(callback, StoryBoard::SCENECHANGE_RETRY);
      }
    }));
  } catch (const std::exception& e) {
    trace(std::string("[GlobalErrorHandler] Error in Uncaught Error Handler: ") + e.what());
  }
}

void GlobalErrorHandler::sceneChangeErrorDialog(const std::string& place, Answer callback) {
  std::string text = trimMessage(std::string(NO_CONNECTION_MESSAGE) + "\n\n" +
                                 ErrorCodeGenerator::getResouceDownloadErrorCode(place));
  show(scrollableDialog(text, {LABEL_HOME, LABEL_EXIT, LABEL_RETRY}, [callback](int index, ModalDialog& d) {
    if (index == 0) {
      // The waiting scene change is answered with an abort before the change to home is requested,
      // so the two requests do not overlap.
      call(callback, StoryBoard::SCENECHANGE_ABORT);
      ScenesPreference::gotoHome();
      d.dismiss();
    } else if (index == 1) {
      endApplication();
    } else {
      d.dismiss();
      call(callback, StoryBoard::SCENECHANGE_RETRY);
    }
  }));
}

void GlobalErrorHandler::jsonErrorDialog(const std::string& message, Answer callback) {
  show(scrollableDialog(trimMessage(message), {LABEL_HOME, LABEL_EXIT, LABEL_RETRY},
                        [callback](int index, ModalDialog& d) {
                          if (index == 1) return endApplication();
                          call(callback, StoryBoard::SCENECHANGE_ABORT);
                          ScenesPreference::gotoHome();
                          d.dismiss();
                        }));
}

void GlobalErrorHandler::levelCheckErrorDialog(const std::string& message, Answer callback) {
  std::vector<std::string> labels = {LABEL_RETRY};
  if (debugOn()) labels.push_back(LABEL_CLOSE);
  show(make<ButtonsModalDialog>(
      trimMessage(std::string(NO_CONNECTION_MESSAGE) + "\n\n" + message), labels,
      [callback](int index) {
        // Index 0 is retry. The other index exists only in debug mode and lets the caller carry on
        // despite the error.
        call(callback, index == 0 ? StoryBoard::SCENECHANGE_RETRY : StoryBoard::SCENECHANGE_IGNORE);
        return true;
      },
      -1));
}

void GlobalErrorHandler::levelCheckResultPostErrorDialog(const std::string& message, Answer callback) {
  show(make<ButtonsModalDialog>(
      trimMessage(std::string(NO_CONNECTION_MESSAGE) + "\n\n" + message),
      std::vector<std::string>{LABEL_RETRY, LABEL_EXIT},
      [callback](int index) {
        // The exit button does not end the application here: it answers with an abort, and the
        // caller decides what follows.
        call(callback, index == 0 ? StoryBoard::SCENECHANGE_RETRY : StoryBoard::SCENECHANGE_ABORT);
        return true;
      },
      -1));
}

void GlobalErrorHandler::simpleErrorDialog(const std::string& message, Answer callback) {
  show(make<ButtonsModalDialog>(
      message, std::vector<std::string>{LABEL_HOME, LABEL_EXIT},
      [callback](int index) {
        if (index == 0) {
          call(callback, StoryBoard::SCENECHANGE_ABORT);
          if (onHomeScene()) ScenesPreference::gotoHome();
        } else {
          call(callback, StoryBoard::SCENECHANGE_IGNORE);
        }
        return true;
      },
      -1));
}

void GlobalErrorHandler::commonErrorDialog(const std::string& errorCode, const std::optional<ErrorObject>& error) {
  if (error) {
    // The report is an extra: if sending it fails, the dialog must still appear.
    try {
      sendErrorReportForCommonError(*error);
    } catch (const std::exception& e) {
      trace(std::string("[GlobalErrorHandler] error report not sent: ") + e.what());
    }
  }
  LoadingIndicator::hide();
  auto dialog = make<ScrollableTextFieldModalDialog>(TITLE, std::string(COMMON_ERROR_MESSAGE) + errorCode);
  ModalDialog* raw = dialog.get();
  // The push callback needs the button, which does not exist until make returns. The callback
  // therefore captures this shared holder, which is filled by the assignment below.
  auto ok = std::make_shared<StandardButtonPtr>();
  *ok = make<StandardButton>(
      LABEL_OK,
      [raw, ok] {
        if (raw->isDismissing() || raw->isDismissed()) return;
        (*ok)->deactivate();
        raw->dismiss();
        ScenesPreference::gotoLogin();
      },
      true);
  auto& b = **ok;
  // Centred, its bottom edge half the text area's height below the dialog's centre.
  double areaHeight = dialog->scrollField() ? dialog->scrollField()->frameHeight() : 0;
  // The pivot is the middle of the bottom edge, so a text area 300 high puts that edge at y = 150.
  // Without a scroll field the height is 0 and the edge lies on the centre line.
  b.setPivot(b.width() / 2, b.height());
  b.setPosition(0, areaHeight / 2);
  dialog->contents()->addChild(*ok);
  // The button takes no pushes until the dialog has started.
  dialog->setOnStarted([ok] { (*ok)->activate(); });
  // The holder owns the button and the button's callback owns the holder. Emptying the holder
  // breaks this cycle; without it the button would never be freed.
  dialog->setOnDismissed([ok] { ok->reset(); });
  show(dialog);
}

void GlobalErrorHandler::onApiError(std::int32_t resultCode, const std::optional<std::string>& message,
                                    const std::optional<std::string>& errorCode,
                                    const std::optional<std::string>& returnScene) {
  // A non-empty error code wins over the result code and leads to the common dialog. No
  // ErrorObject is passed on, so this path sends no report.
  if (errorCode && !errorCode->empty()) return commonErrorDialog(*errorCode);
  LXQVApiUtils::showErrorModalDialog(static_cast<std::uint32_t>(resultCode), message, returnScene);
}

void GlobalErrorHandler::sendErrorReportForCommonError(const ErrorObject& error) {
  try {
    // Shared, because the microphone status may arrive after this method has returned and still
    // has to be written into the same record before it is posted.
    auto info = std::make_shared<ErrorInfo>();
    info->errorId = error.errorId;
    // Milliseconds since the clock's epoch; a double holds present-day values exactly.
    info->happenDateTime = static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    std::string kind = HardwareInfo::getHardwareType();
    // On the two desktop kinds the operating system's type is reported; on other devices the
    // hardware kind stands for it.
    info->os = kind == HardwareInfo::DESKTOP || kind == HardwareInfo::DESKTOP_NOGPU ? HardwareInfo::getOSType() : kind;
    info->speakerEnable = SoundManager::checkSoundsAvailable() ? 1 : 0;
    info->stackTrace = SecretScrubber::scrub(error.stackTrace);
    if (auto* fw = ContentsFWWrapper::instance()) info->version = fw->getAppVersion();
    else info->version = Preference::current().appVersion();
    auto post = [info] {
      // post may run later from the microphone callback, where the outer try no longer protects
      // it, so it catches its own exceptions.
      try {
        LXQVServerAPIClient::getInstance().postErrorReport(
            *info, [](bool ok, std::uint32_t code, const std::optional<std::string>&) {
              trace("[GlobalErrorHandler] error report " + std::string(ok ? "sent" : "failed") +
                    " resultCode=" + std::to_string(code));
            });
      } catch (const std::exception& e) {
        trace(std::string("[GlobalErrorHandler] error report not sent: ") + e.what());
      }
    };
    // With a status source the post waits for its answer, and only the exact text "Microphone ok."
    // counts as enabled. Without one the report goes out at once and microphoneEnable keeps its
    // initial value.
    if (st().microphone) {
      st().microphone([info, post](const std::string& status) {
        info->microphoneEnable = status == "Microphone ok." ? 1 : 0;
        post();
      });
    } else {
      post();
    }
  } catch (const std::exception& e) {
    trace(std::string("[GlobalErrorHandler] error report not sent: ") + e.what());
  }
}

}  // namespace lexoria
