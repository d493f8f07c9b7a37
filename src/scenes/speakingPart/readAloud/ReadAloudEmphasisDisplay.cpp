/*
 * Runs a listen, record and play back exercise as a small state machine over two button places,
 * where the visible button and three flags tell what is running. Building and resetting the stage
 * come first, then updateUI brings the part's time limit and model voice, which the controls work
 * from. Starting a voice or a recording goes through resetAllButton, so one ends before the next
 * begins. The agent reports the end of a voice or of the time limit through guarded callbacks,
 * which check the state before acting. The kept recording stays in _recVoice until lastAddModel
 * hands it to the lesson data player.
 */
#include "scenes/speakingPart/readAloud/ReadAloudEmphasisDisplay.h"

#include <cmath>
#include <utility>

#include "WyPlatform/stage/UIFactory.h"
#include "content/sound/PronounceSoundManager.h"
#include "content/sound/SoundManager.h"
#include "lesson/speakingResult/ReadAloudResultEmphasisModel.h"
#include "lesson/speakingShared/PronouncePartsTweenManager.h"
#include "scenes/speakingPart/shared/PronounceJudgeCommon.h"
#include "speech/PronouncingJudgeAgent.h"

namespace lexoria {

using platform::Value;
using Emphasis = ReadAloudEmphasisDisplay;

namespace {

// Two plates along the bottom, the model voice on the left one and the member's own voice on
// the one in the middle, each button with its label beside it, the arrow between the plates;
// retry beside the middle plate, OK at the end. All of it lies within y 1010 to 1230.
constexpr double kPlateW = 470, kPlateH = 220, kPlateY = 1010;
// With a plate width of 470 the left plate covers x 120 to 590 and the middle one 750 to 1220, so
// the retry base at 1260 stands 40 clear of it.
constexpr double kLeftX = 120, kMiddleX = 750;
constexpr double kButtonDX = 10, kButtonDY = 10, kLabelDX = 220, kLabelDY = 80;
constexpr double kRetryBaseX = 1260, kRetryBaseY = kPlateY + 20, kRetryInset = 20;
// OK's left edge, and its top above the plates' middle line.
constexpr double kOkX = 1808, kOkAboveMiddle = 65;

const char* const kLeft[] = {"btnSoundPlay", "btnSoundStop"};
const char* const kMiddle[] = {"btnRec", "btnRecStop", "btnPlay", "btnPlayStop"};

// Both the stage plan and the show methods build label ids here, so a button and its label stay
// paired: "btnRec" goes with "btnRecTxt".
std::string labelOf(const std::string& id) { return id + "Txt"; }

}  // namespace

Emphasis::ReadAloudEmphasisDisplay(PausableJugglerPtr juggler, CallBack callBack,
                                   std::shared_ptr<LessonDataPlayerReadAloud> lessonDataPlayerReadAloud)
    : ReadAloudConstructionDisplay(std::move(juggler), std::move(callBack), std::move(lessonDataPlayerReadAloud)),
      _judgeAgent(PronounceJudgeCommon::instance()->judgeAgent()) {}

Emphasis::~ReadAloudEmphasisDisplay() = default;

// --- Stage ---------------------------------------------------------------------------------------

Value Emphasis::scrollAreaList() {
  // A little higher than the construction's frame, clear of the bottom area.
  return Value::array({scrollFieldEntry(SCROLL_FRAME_WIDTH, SCROLL_FRAME_HEIGHT, SCROLL_CENTER_X, 680)});
}

// The ids are what setStage and the show methods look up later. The result review also works on
// this list: it drops "btnOk" by its id and shifts every entry that has a numeric x. The arrow is
// centred in the gap between the plates: (120 + 470 + 750) / 2 - 60 gives x 610.
Value Emphasis::bottomAreaImageList() {
  auto control = [this](const char* id, const char* name, void (Emphasis::*hook)(), double plateX) {
    // The hooks are virtual and called through a member pointer, so an override in a subclass is
    // the one that runs.
    return Value{{"id", id}, {"name", name}, {"button", onPush(hook)}, {"x", plateX + kButtonDX},
                 {"y", kPlateY + kButtonDY}};
  };
  auto label = [](const std::string& id, const char* name, double plateX) {
    return Value{{"id", labelOf(id)}, {"name", name}, {"x", plateX + kLabelDX}, {"y", kPlateY + kLabelDY}};
  };
  return Value::array({
      image(nullptr, "btn_sound_play_base", kLeftX, kPlateY),
      image("soundPlayBaseMirrored", "btn_sound_play_base", kMiddleX, kPlateY),
      image(nullptr, "btn_txt_obj_n224", (kLeftX + kPlateW + kMiddleX) / 2 - 60, kPlateY + kPlateH / 2 - 60),
      label("btnSoundPlay", "btn_sound_play_on_txt_n224", kLeftX),
      label("btnSoundStop", "btn_sound_stop_on_txt_n224", kLeftX),
      label("btnRec", "btn_rec_on_txt_n224", kMiddleX),
      label("btnRecStop", "btn_rec_stop_on_txt_n224", kMiddleX),
      label("btnPlay", "btn_play_on_txt_n224", kMiddleX),
      label("btnPlayStop", "btn_play_stop_on_txt_n224", kMiddleX),
      control("btnSoundPlay", "btn_sound_play_on_n224", &Emphasis::onPushSoundPlayButton, kLeftX),
      control("btnSoundStop", "btn_sound_stop_on_n224", &Emphasis::onPushSoundStopButton, kLeftX),
      control("btnRec", "btn_rec_on", &Emphasis::onPushRecButton, kMiddleX),
      control("btnRecStop", "btn_rec_stop_on_n224", &Emphasis::onPushRecStopButton, kMiddleX),
      control("btnPlay", "btn_play_on_n224", &Emphasis::onPushPlayButton, kMiddleX),
      control("btnPlayStop", "btn_rec_stop_on_n224", &Emphasis::onPushPlayStopButton, kMiddleX),
      image("btnRetryBase", "btn_retry_base_n224", kRetryBaseX, kRetryBaseY),
      Value{{"id", "btnRetry"}, {"name", "btn_retry_on_226"}, {"button", onPush(&Emphasis::onPushRetryButton)},
            {"x", kRetryBaseX + kRetryInset}, {"y", kRetryBaseY + kRetryInset}},
      Value{{"id", "btnOk"}, {"name", "btn_ok"}, {"button", onPush(&Emphasis::onPushOkButton)}, {"x", kOkX},
            {"y", kPlateY + kPlateH / 2 - kOkAboveMiddle}},
  });
}

void Emphasis::setStage() {
  // Must come first: the lookups below find nothing until the base has built the stage from the
  // plan lists.
  ReadAloudConstructionDisplay::setStage();
  // The plate under the middle place faces the other way.
  if (auto mirrored = getById("soundPlayBaseMirrored")) {
    // A negative scale flips the plate about its own x, so it would extend to the left of 750.
    // Moving x to the right edge, 750 + 470 = 1220, makes it cover 750 to 1220 again.
    mirrored->setScaleX(-1);
    mirrored->setX(kMiddleX + kPlateW);
  }
  // These stay activated while hidden; switching between them is done by visibility. Play back and
  // OK are the ones deactivated later, and retry follows setRetry.
  for (const char* id : {"btnSoundPlay", "btnSoundStop", "btnRec", "btnRecStop", "btnPlay", "btnPlayStop", "btnOk"})
    if (auto b = button(id)) b->activate();
  if (auto retry = button("btnRetry")) retry->deactivate();
}

// --- Places ----------------------------------------------------------------------------------------

bool Emphasis::shows(const std::string& id) const {
  // An id without a button counts as not shown, which matters for subclasses that leave buttons
  // out of the plan.
  auto b = button(id);
  return b && b->visible();
}

void Emphasis::showLeft(const std::string& id) {
  for (const char* each : kLeft) {
    const bool shown = id == each;
    if (auto b = button(each)) b->setVisible(shown);
    if (auto l = getById(labelOf(each))) l->setVisible(shown);
  }
}

// Showing one button hides the other three, so the middle place has a single state at a time. An
// id outside the list would leave the place empty.
void Emphasis::showMiddle(const std::string& id) {
  for (const char* each : kMiddle) {
    const bool shown = id == each;
    if (auto b = button(each)) b->setVisible(shown);
    if (auto l = getById(labelOf(each))) l->setVisible(shown);
  }
}

void Emphasis::setRetry(bool shown) {
  if (auto retry = button("btnRetry")) {
    retry->setVisible(shown);
    if (shown)
      retry->activate();
    else
      retry->deactivate();
  }
  if (auto base = getById("btnRetryBase")) base->setVisible(shown);
}

// --- Reset and showing a part -----------------------------------------------------------------------

void Emphasis::resetUI() {
  ReadAloudConstructionDisplay::resetUI();
  // The scene leaves the part: nothing of it may go on sounding or recording.
  if (_isRecording && _judgeAgent) _judgeAgent->stopRecordVoice();
  // The flags are read here and cleared only further down. Going through resetAllButton instead
  // would take over the running recording and leave the play back button showing.
  if (_isPlaying || _isModelPlaying) PronouncingJudgeAgent::stopPlayingVoice();
  if (_isRecording || _isPlaying || _isModelPlaying) PronouncePartsTweenManager::stopBlinkAnimation();
  showLeft("btnSoundPlay");
  showMiddle("btnRec");
  // The time limit may have left play back deactivated.
  if (auto play = button("btnPlay")) play->activate();
  setRetry(false);
  _isRecording = _isPlaying = _isModelPlaying = false;
  _recVoice.reset();
}

void Emphasis::updateUI(const Value& part, const std::string& title) {
  ReadAloudConstructionDisplay::updateUI(part, title);
  // onPushOkButton turns OK off, so each newly shown part has to turn it on again.
  if (auto ok = button("btnOk")) ok->activate();
  const Value& time = part["questions"][0]["question"]["time"];
  // Fractions are cut off, so 12.7 becomes 12. A missing, non-numeric, zero or negative time gives
  // 0.
  _limitTime = time.isNumber() && time.toNumber() > 0 ? static_cast<int>(std::trunc(time.toNumber())) : 0;
  const Value& sound = part["part"]["soundFile"];
  _modelVoicePath = sound.isString() ? std::optional<std::string>(sound.asString()) : std::nullopt;
}

// --- Ending what runs ---------------------------------------------------------------------------------

void Emphasis::resetAllButton() {
  // The recording goes first: ending it fills _recVoice and puts play back in the middle place, so
  // the playback check below then finds nothing to end.
  if (_isRecording) onPushRecStopButton();
  if (shows("btnSoundStop")) endModelVoice();
  if (shows("btnPlayStop")) endPlayback();
}

// The flag and the button change before the voice is stopped, so an end callback arriving during
// the stop no longer sees the stop button and does not come back in here.
void Emphasis::endModelVoice() {
  _isModelPlaying = false;
  showLeft("btnSoundPlay");
  PronouncePartsTweenManager::stopBlinkAnimation();
  PronouncingJudgeAgent::stopPlayingVoice();
}

void Emphasis::endPlayback() {
  _isPlaying = false;
  showMiddle("btnPlay");
  PronouncePartsTweenManager::stopBlinkAnimation();
  PronouncingJudgeAgent::stopPlayingVoice();
}

// --- Controls ------------------------------------------------------------------------------------------

void Emphasis::onPushSoundPlayButton() {
  // Ends a running recording, which is kept, or a playback before the model voice starts.
  resetAllButton();
  PronounceSoundManager::stopSpeech();
  showLeft("btnSoundStop");
  _isModelPlaying = true;
  if (auto stop = button("btnSoundStop")) PronouncePartsTweenManager::blinkAnimation(stop);
  // Shown before the voice starts: a voice that cannot play ends at once.
  _judgeAgent->voiceSpeech(_modelVoicePath, guard([this](bool) {
    // The voice may already have been ended by a button; then the stop button is hidden and there
    // is nothing left to do.
    if (shows("btnSoundStop")) endModelVoice();
  }));
}

void Emphasis::onPushSoundStopButton() { endModelVoice(); }

void Emphasis::onPushRecButton() {
  resetAllButton();
  showMiddle("btnRecStop");
  // Set before recordVoice, because without a microphone onRecordTimeLimit runs inside that call
  // and returns at once unless this flag is true.
  _isRecording = true;
  // The agent's recording toggles: one left on by another screen would be ended instead.
  if (PronouncingJudgeAgent::getMicStatus()) _judgeAgent->stopRecordVoice();
  _judgeAgent->recordVoice(_limitTime, guard([this] {
    onRecordTimeLimit();
  }));
  // Without a microphone the limit has already been reached.
  if (_isRecording)
    if (auto stop = button("btnRecStop")) PronouncePartsTweenManager::blinkAnimation(stop);
}

void Emphasis::onPushRecStopButton() {
  showMiddle("btnPlay");
  if (auto play = button("btnPlay")) play->activate();
  setRetry(true);
  // Cleared before the agent stops, so a limit callback arriving meanwhile is ignored.
  _isRecording = false;
  _judgeAgent->stopRecordVoice();
  // Fetched after the stop, which completes the recording.
  _recVoice = _judgeAgent->getLastRecording();
  PronouncePartsTweenManager::stopBlinkAnimation();
}

// Reaching the limit keeps no recording, unlike the stop button: play back appears but is
// deactivated, and retry leads to a new attempt.
void Emphasis::onRecordTimeLimit() {
  if (!_isRecording) return;
  showMiddle("btnPlay");
  if (auto play = button("btnPlay")) play->deactivate();
  setRetry(true);
  _isRecording = false;
  _judgeAgent->stopRecordVoice();
  _recVoice.reset();
  PronouncePartsTweenManager::stopBlinkAnimation();
}

void Emphasis::onPushPlayButton() {
  resetAllButton();
  showMiddle("btnPlayStop");
  _isPlaying = true;
  if (auto stop = button("btnPlayStop")) PronouncePartsTweenManager::blinkAnimation(stop);
  _judgeAgent->playVoiceWithSound(
      guard([this](bool) {
        if (shows("btnPlayStop")) endPlayback();
      }),
      _recVoice);
}

// The playback stop button is visible here, so resetAllButton ends the playback through
// endPlayback.
void Emphasis::onPushPlayStopButton() {
  resetAllButton();
}

void Emphasis::onPushRetryButton() {
  resetAllButton();
  // Has to follow resetAllButton, which puts play back in the middle place when it ends a
  // playback.
  showMiddle("btnRec");
  PronouncingJudgeAgent::stopPlayingVoice();
  if (PronouncingJudgeAgent::getMicStatus()) _judgeAgent->stopRecordVoice();
  setRetry(false);
  // Cleared last, since resetAllButton could have filled it. Confirming with OK before a new
  // recording is kept stores a model without a voice.
  _recVoice.reset();
}

void Emphasis::onPushOkButton() {
  // Blocks a second tap from storing and sending the same part twice.
  if (auto ok = button("btnOk")) ok->deactivate();
  // The recording kept now; one still running is stopped only after it was stored.
  lastAddModel();
  resetAllButton();
  SoundManager::resetSpeeches(true);
  sendToScene(TYPE_CALL_NEXT_LESSON);
}

// _recVoice may be null here, after a retry, after the time limit or when nothing was recorded.
// The model is stored all the same, and setResultModel of the result review ignores one without a
// voice.
void Emphasis::lastAddModel() {
  if (_lessonDataPlayerReadAloud)
    _lessonDataPlayerReadAloud->setEmphasisResultData(std::make_shared<ReadAloudResultEmphasisModel>(_recVoice));
}

// --- Sound holding: close, help, pause ------------------------------------------------------------------

void Emphasis::allSoundStop() {
  if (_isRecording)
    onPushRecStopButton();
  else if (_isModelPlaying || _isPlaying)
    PronounceSoundManager::pauseSpeech();
}

// The flags stay set while a voice is paused, so its stop button remains in place and still works.
// A recording cannot be held this way; it ends and is kept.
void Emphasis::holdSounds() {
  if (_isModelPlaying || _isPlaying)
    PronounceSoundManager::pauseSpeech();
  else
    allSoundStop();
}

void Emphasis::onPushCloseButton() {
  holdSounds();
  ReadAloudConstructionDisplay::onPushCloseButton();
}

// Continues a voice that was paused for the quit question. A recording stopped for it is not
// started again.
void Emphasis::pauseModalCloseCallBack() {
  ReadAloudConstructionDisplay::pauseModalCloseCallBack();
  PronounceSoundManager::resumeSpeech();
}

void Emphasis::onPushHelpButton() {
  holdSounds();
  ReadAloudConstructionDisplay::onPushHelpButton();
}

// Unlike holdSounds, this pauses speech even when no flag is set. A recording ends here and is
// kept, so after resume the member finds play back and retry.
void Emphasis::pause() {
  ReadAloudConstructionDisplay::pause();
  if (_isRecording)
    allSoundStop();
  else
    PronounceSoundManager::pauseSpeech();
}

void Emphasis::resume() {
  PronounceSoundManager::resumeSpeech();
  ReadAloudConstructionDisplay::resume();
}

}  // namespace lexoria
