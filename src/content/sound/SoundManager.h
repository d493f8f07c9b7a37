#pragma once
// The application's one sound service: effects by name, one speech at a time with a
// completion callback, speech sequences with waits, nestable speech pause, and the registry
// of seekable speech players that pause, resume and reset with the speech.
//
// Completion callbacks take one flag, stopped: false when the sound played to its end, true
// when it was stopped or dropped. Every sound plays once from its beginning at the service
// volume × its sound-list volume (0.5 without an entry).
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/sound/LessonSoundEffects.h"
#include "content/sound/PronounceSeekableSpeechPlayer.h"
#include "content/sound/SeekableSpeechPlayer.h"
#include "content/sound/SoundEnvironment.h"
#include "content/sound/SoundInfo.h"
#include "content/sound/SoundLibrary.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundMixer.h"
#include "platform/core/Value.h"

namespace platform {
class Juggler;
}

namespace lexoria {

class SoundManager {
public:
  using Completion = std::function<void(bool stopped)>;

  // One element of a speech sequence: wait, then run onStart and play the speech.
  struct SpeechStep {
    double wait = 0;
    std::string name;
    std::function<void()> onStart;
    Completion onComplete;
  };
  using SpeechSequence = std::vector<SpeechStep>;

  SoundManager() = delete;

  // --- Wiring (start-up; tests) -------------------------------------------------------------
  static void setLibrary(std::shared_ptr<SoundLibrary> library);  // null: the asset groups
  static void setEnvironment(std::shared_ptr<SoundEnvironment> environment);
  static void setMixer(platform::SoundMixer* mixer);  // null: the shared mixer
  static platform::SoundMixer& mixer();

  // --- Volumes and the sound list -----------------------------------------------------------
  // Volumes from the saved settings; empties the effect records and the sound list; makes `se`.
  static void init();
  static void setSEVolume(double value);
  static void setSpeechVolume(double value);  // applied at once to the speech that plays
  static void setBGMVolume(double value);     // kept; no music is played
  static double getSpeechVolume();
  // Entries keyed by the sound name of their `path`; a later entry of a name replaces it.
  static void addSoundInfoList(const platform::Value& list);
  static std::vector<std::string> resourcesFromSoundInfoList(const std::string& prefix);
  static std::string soundNameFromPath(std::string_view path);
  // False when no audio output was opened, starting a silent sound throws or no channel is given.
  static bool checkSoundsAvailable();

  // --- Effects ------------------------------------------------------------------------------
  // A replay of a name still playing restarts it; different names overlap.
  static void play(const std::string& name);
  static void playForResourceSplit(const std::string& name, Completion onComplete = {});
  // Throws "null sound name." for no name. scheduler null: the engine's global juggler.
  static void playWithDelay(const std::optional<std::string>& name, double delay,
                            platform::Juggler* scheduler = nullptr);
  static void commonButtonTapped();  // "se_tapped"
  static std::shared_ptr<LessonSoundEffects> se();

  // --- Speech -------------------------------------------------------------------------------
  static void playSpeech(const std::string& name, Completion onComplete = {});
  static void playSpeechFromSound(std::shared_ptr<platform::Sound> sound, Completion onComplete = {});
  static void stopSpeech();
  static void playSpeechSequence(SpeechSequence sequence, std::size_t startIndex = 0);
  // Elements as arrays: [wait, name, start action or null, completion (stopped) or null].
  static void playSpeechSequence(const platform::Value& sequence, std::size_t startIndex = 0);
  static void playSpeechSequenceForResourceSplit(SpeechSequence sequence, std::size_t startIndex = 0);
  static void playSpeechSequenceForResourceSplit(const platform::Value& sequence, std::size_t startIndex = 0);
  static void pauseSpeech();   // adds a pause level
  static void resumeSpeech();  // removes one
  static int speechPauseLevel() { return pauseLevel(); }
  static void resetSpeeches(bool ignoreCompleteHandler = false);

  // --- Seekable players ---------------------------------------------------------------------
  static std::shared_ptr<SeekableSpeechPlayer> createSeekableSpeechPlayer(const std::string& name);
  static std::shared_ptr<SeekableSpeechPlayer> createSeekableSpeechPlayerSetForSound(
      const std::string& name, std::shared_ptr<platform::Sound> sound);
  static std::shared_ptr<PronounceSeekableSpeechPlayer> createPronounceSeekableSpeechPlayerSetForSound(
      const std::string& name, std::shared_ptr<platform::Sound> sound);
  static void disposeSeekableSpeechPlayer(const std::shared_ptr<SeekableSpeechPlayer>& player);

private:
  friend class PronounceSoundManager;
  static void playSequence(std::shared_ptr<const SpeechSequence> sequence, std::size_t index, bool split);
  static SpeechSequence sequenceFromValue(const platform::Value& sequence);
  // Catches what is waiting or playing and the players' states (the first pause level).
  static void holdSpeech();
  // Runs the saved resume action and restarts the players that were playing.
  static void releaseSpeech();
  static void callOnGlobalScheduler(double seconds, std::function<void()> fn);
  static int& pauseLevel();
  static SoundEnvironment& environment();
};

}  // namespace lexoria
