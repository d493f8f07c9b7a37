/*
 * Switches the microphone on and off for free recording, with a LessonTimer measuring the limit,
 * and sends model voices and recordings to SoundManager as speech. voiceSpeech and
 * playRecordedVoice each find a sound first and end in playVoiceWithSound. The microphone flag is
 * static and so shared by all agents, while the timer belongs to one agent and is dropped when its
 * free recording ends. A refused microphone leads to micReCheck, which holds the scene until a
 * dialog is answered.
 */
#include "speech/PronouncingJudgeAgent.h"

#include <exception>

#include "WyPlatform/asset/SpriteManager.h"
#include "config/PreferenceSaved.h"
#include "content/sound/SoundManager.h"
#include "platform/core/Trace.h"
#include "speech/ReadAloudErrorCode.h"
#include "speech/SpeakingJudgeUtil.h"
#include "speech/SpeechHost.h"

namespace lexoria {

namespace {
PronouncingJudgeAgent::SoundLookup& lookup() {
  static PronouncingJudgeAgent::SoundLookup l;
  return l;
}
}  // namespace

void PronouncingJudgeAgent::setSoundLookup(SoundLookup l) { lookup() = std::move(l); }

PronouncingJudgeAgent::PronouncingJudgeAgent(DataLoaded dataLoaded, Preference& pref, platform::net::HttpClient& http,
                                             platform::RunLoop& loop)
    : SpeakingJudgeAgent(std::move(dataLoaded), pref, http, loop) {}

// The base destructor could no longer reach this class's dispose, so it is called here by its
// qualified name. After an explicit dispose() it runs a second time, so its steps must stand
// repetition.
PronouncingJudgeAgent::~PronouncingJudgeAgent() { PronouncingJudgeAgent::dispose(); }

void PronouncingJudgeAgent::dispose() {
  if (_lessonTimer) _lessonTimer->dispose();
  _lessonTimer.reset();
  // The flag is shared, so an agent that is not recording, or is already processing, leaves it as
  // another agent may have set it.
  if (isRecording() && !isProcessing()) _isMicActivate = false;
  SpeakingJudgeAgent::dispose();
}

void PronouncingJudgeAgent::stopPlayingVoice() {
  try {
    SoundManager::stopSpeech();
  } catch (const std::exception& e) {
    // Traced and not passed on, so a failing stop does not interrupt the caller.
    platform::trace(std::string("[PronouncingJudgeAgent] stopSpeech: ") + e.what());
  }
}

void PronouncingJudgeAgent::voiceSpeech(const std::optional<std::string>& path, Completion onComplete) {
  if (!path) {
    if (onComplete) onComplete(false);
    return;
  }
  const std::string name = SpriteManager::resourceNameFromPath(*path);
  std::shared_ptr<platform::Sound> sound;
  try {
    // An installed lookup replaces SpriteManager entirely; there is no second try there. If either
    // throws, sound stays null and playVoiceWithSound completes at once with false.
    sound = lookup() ? lookup()(name) : SpriteManager::getSound(name);
  } catch (const std::exception& e) {
    platform::trace(std::string("[PronouncingJudgeAgent] no voice ") + name + ": " + e.what());
  }
  playVoiceWithSound(std::move(onComplete), sound);
}

void PronouncingJudgeAgent::playVoiceWithSound(Completion onComplete, const std::shared_ptr<platform::Sound>& sound) {
  // A voice that cannot be played must not hold up the screen that waits for its end.
  if (!sound) {
    platform::trace("[PronouncingJudgeAgent] no sound to play: completed at once");
    if (onComplete) onComplete(false);
    return;
  }
  SoundManager::playSpeechFromSound(sound, std::move(onComplete));
}

void PronouncingJudgeAgent::playRecordedVoice(Completion onComplete) {
  auto sound = getLastRecording();
  if (sound) playVoiceWithSound(std::move(onComplete), sound);
}

// Without a recorder the result is null and no dialog appears. With a recorder but no sound in the
// range, the common error dialog opens with QV01E-0018-0002 and the result is null too.
std::shared_ptr<platform::Sound> PronouncingJudgeAgent::getLastRecording() {
  if (!_soundRecorder) return nullptr;
  _soundRecorder->normalize();
  // The end point moves to the present length on each call, so the sound covers everything
  // recorded since the start point.
  _soundRecordEndPoint = _soundRecorder->length();
  auto sound = _soundRecorder->getSound(_soundRecordStartPoint, _soundRecordEndPoint);
  if (!sound) {
    SpeechHost::current().commonErrorDialog(ReadAloudErrorCode::getErroeCode(ReadAloudErrorCode::RECORDED_VOICE_NOT_EXIST));
    return nullptr;
  }
  return sound;
}

bool PronouncingJudgeAgent::activateQVMicrophone() { return activateMicrophone(); }

void PronouncingJudgeAgent::deactivateQVMicrophone() { deactivateMicrophone(); }

// Each call flips the microphone. With it off, recordVoice(10, f) turns it on and starts a 10
// second timer; the same call again turns it off and removes the timer. When time runs out only f
// is called, so f has to stop the recording itself.
void PronouncingJudgeAgent::recordVoice(std::int32_t limit, std::function<void()> doAfterTimeLimit) {
  if (!_isMicActivate) {
    if (!activateQVMicrophone()) {
      // A microphone that cannot be opened counts as time already run out: the caller gets its
      // callback at once, the flag stays false and no timer is made.
      if (doAfterTimeLimit) doAfterTimeLimit();
      return;
    }
    _isMicActivate = true;
  } else {
    deactivateQVMicrophone();
    _isMicActivate = false;
  }
  if (limit > 0) {
    // The old timer goes first, so that two limits never run side by side.
    if (_lessonTimer) _lessonTimer->dispose();
    _lessonTimer.reset();
    if (_isMicActivate) {
      _lessonTimer = std::make_unique<LessonTimer>(limit, [doAfterTimeLimit](std::int32_t secondsLeft) {
        if (secondsLeft <= 0 && doAfterTimeLimit) doAfterTimeLimit();
      });
      _lessonTimer->start();
    }
  } else if (!_isMicActivate && _lessonTimer) {
    // Turning off without a limit still removes the timer of an earlier call that had one.
    _lessonTimer->dispose();
    _lessonTimer.reset();
  }
}

void PronouncingJudgeAgent::stopRecordVoice() {
  deactivateQVMicrophone();
  _isMicActivate = false;
  if (_lessonTimer) _lessonTimer->dispose();
  _lessonTimer.reset();
}

void PronouncingJudgeAgent::microphoneRefused(const std::string& reason) { micReCheck(reason); }

void PronouncingJudgeAgent::microphoneLost() {
  if (_isMicActivate) stopRecordVoice();
  SpeakingJudgeAgent::microphoneLost();
}

void PronouncingJudgeAgent::micReCheck(const std::string& reason) {
  auto& host = SpeechHost::current();
  host.micPauseScene();
  // Disabled while the dialog is open; both answers enable it again before they change the scene.
  // Their handlers capture nothing and fetch the host anew, so they do not depend on this agent
  // still existing.
  host.setMicEnable(false);
  SpeakingJudgeUtil::showMicrophoneNotAvailableDialog(
      reason,
      [] {
        auto& h = SpeechHost::current();
        h.setMicEnable(true);
        h.reenterCurrentScene();
      },
      [] {
        auto& h = SpeechHost::current();
        h.setMicEnable(true);
        h.gotoHome();
      });
}

}  // namespace lexoria
