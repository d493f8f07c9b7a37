/*
 * Plays named effects, one speech at a time and sequences of speeches, all from a single static
 * State reached through st(). Each sound lives in a Record, which is filled with its volume and
 * callback before startEffect or startSpeech opens a channel. A sequence advances through the
 * completion callback of each speech, or through the one pending wait. Pausing turns whatever is
 * waiting or playing into resumeAction, and resuming runs it. Flags and saved callbacks are taken
 * out of the state before a caller's callback runs, because that callback may start speech again.
 */
#include "content/sound/SoundManager.h"

#include "content/sound/AssetGroupSoundLibrary.h"

#include <algorithm>
#include <map>

#include "WyPlatform/stage/UIFactory.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/data/Error.h"
#include "platform/display/Engine.h"
#include "platform/display/animation/DelayedCall.h"
#include "platform/display/animation/Juggler.h"

namespace lexoria {

using platform::Sound;
using platform::SoundChannel;

namespace {

// One effect name, or the current speech.
struct Record {
  std::string name;
  // Kept with the record, so a replay of the same name needs no second library lookup.
  std::shared_ptr<Sound> sound;
  std::shared_ptr<SoundChannel> channel;
  SoundInfo entry;
  double channelVolume = 0;
  // True only while channel is set, which is why effectRecord can stop the channel without a null
  // check.
  bool playing = false;
  SoundManager::Completion completeAction;  // installed while a speech plays
  SoundManager::Completion onComplete;      // the caller's
  platform::Listener listener;
};
using RecordPtr = std::shared_ptr<Record>;

// A delayed call on the engine's global juggler (one-shot loop timers without an engine),
// which keeps running while a scene is paused.
struct GlobalWait {
  platform::DelayedCallPtr call;
  platform::LoopToken token;
  double total = 0;
  double startedAt = 0;
  // For a loop timer this is the total less the time since the start: 2 s begun at 10.0 and asked
  // at 10.5 leaves 1.5. An overdue timer gives 0, not a negative delay.
  double remaining() const {
    if (call) return std::max(0.0, call->totalTime() - call->currentTime());
    return std::max(0.0, total - (platform::monotonicClock().now() - startedAt));
  }
  void cancel() {
    if (call) call->cancel();
    token.reset();
  }
};

struct PendingWait {
  GlobalWait timer;
  std::function<void()> step;
};

// At most one of pending and resumeAction comes from the same wait: holdSpeech moves the wait from
// the first to the second.
struct State {
  double seVolume = 1;
  double speechVolume = 1;
  double bgmVolume = 1;
  std::map<std::string, RecordPtr, std::less<>> effects;
  std::map<std::string, SoundInfo, std::less<>> soundList;
  RecordPtr speech;
  std::shared_ptr<PendingWait> pending;
  // Set only while a pause holds something. The two paused flags below have meaning only while
  // this is set, so the code tests it first.
  std::function<void()> resumeAction;
  int pauseLevel = 0;
  bool pausedInWait = false;
  bool pausedWhilePlaying = false;
  std::vector<std::shared_ptr<SeekableSpeechPlayer>> players;
  // Keyed by address for lookup only; the pointer is not followed.
  std::map<const SeekableSpeechPlayer*, bool> wasPlaying;
  std::shared_ptr<LessonSoundEffects> se;
  std::shared_ptr<SoundLibrary> library;
  std::shared_ptr<SoundEnvironment> environment;
  platform::SoundMixer* mixer = nullptr;
};

// Built on the first call, so it exists even for code that runs during static initialization.
State& st() {
  static State s;
  return s;
}

SoundLibrary& library() {
  static AssetGroupSoundLibrary assetGroups;
  return st().library ? *st().library : assetGroups;
}

// A name without an entry gets a default SoundInfo, so callers can use its volume without
// checking.
SoundInfo entryOf(std::string_view name) {
  auto it = st().soundList.find(name);
  return it == st().soundList.end() ? SoundInfo{} : it->second;
}

// Fills either call or token, and remaining() and cancel() choose their source by the same test.
// The timer must stay in w, since it is the only handle for a later cancel.
void scheduleGlobal(GlobalWait& w, double seconds, std::function<void()> fn) {
  w.total = seconds;
  w.startedAt = platform::monotonicClock().now();
  if (auto* engine = platform::Engine::current())
    w.call = engine->juggler().delayedCall(std::move(fn), seconds);
  else
    w.token = platform::RunLoop::main().setTimeout(seconds, std::move(fn));
}

void detachChannel(Record& r) {
  if (r.channel && r.listener) r.channel->removeEventListener(SoundChannel::SOUND_COMPLETE, r.listener);
  r.listener.reset();
}

// The waiting step is discarded without a call, so neither its onStart nor its onComplete is
// heard.
void cancelPending() {
  if (auto p = std::exchange(st().pending, nullptr)) p->timer.cancel();
}

// One pending wait at a time: a new one cancels the earlier timer, so two steps never race.
void setPending(double seconds, std::function<void()> step) {
  cancelPending();
  auto p = std::make_shared<PendingWait>();
  p->step = std::move(step);
  // The timer belongs to the PendingWait, so a strong capture here would make the two keep each
  // other alive.
  std::weak_ptr<PendingWait> weak = p;
  scheduleGlobal(p->timer, seconds, [weak] {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before the step runs: the step may start speech, which cancels the pending wait, or
    // set a wait of its own. The comparison leaves a newer wait alone.
    if (st().pending == self) st().pending = nullptr;
    auto next = self->step;
    next();
  });
  st().pending = std::move(p);
}

// Sets up the two ways a speech can end: the channel's own event passes false, stopSpeech passes
// true. Both go through completeAction, which removes itself first, so the caller's callback is
// heard once.
void installSpeechCompletion(const RecordPtr& rec) {
  std::weak_ptr<Record> weak = rec;
  rec->completeAction = [weak](bool stopped) {
    auto r = weak.lock();
    if (!r) return;
    // This destroys the function object that is running, so callers must copy completeAction and
    // call the copy.
    r->completeAction = nullptr;
    detachChannel(*r);
    r->playing = false;
    // Taken out before the call because the callback may replay the same record and install a new
    // completion there.
    auto cb = std::exchange(r->onComplete, nullptr);
    if (cb) cb(stopped);
  };
  // Used only for comparison: an event from a channel the record has since replaced must not end
  // the newer playback.
  SoundChannel* ch = rec->channel.get();
  rec->listener = rec->channel->addEventListener(SoundChannel::SOUND_COMPLETE, [weak, ch](platform::Event&) {
    auto r = weak.lock();
    if (!r || r->channel.get() != ch || !r->completeAction) return;
    auto action = r->completeAction;
    action(false);
  });
}

// Starts the speech record at a position. Without a channel the speech is dropped: its
// callback hears true at once, so a sequence ends instead of waiting for an end that never comes.
void startSpeech(const RecordPtr& rec, double positionMs) {
  rec->channel = SoundManager::mixer().play(rec->sound, positionMs, 0, platform::SoundTransform{rec->channelVolume, 0});
  if (!rec->channel) {
    platform::trace("SoundManager: no sound channel for the speech " + rec->name);
    rec->playing = false;
    auto cb = std::exchange(rec->onComplete, nullptr);
    if (cb) cb(true);
    return;
  }
  rec->playing = true;
  installSpeechCompletion(rec);
}

void startEffect(const RecordPtr& rec) {
  rec->channel = SoundManager::mixer().play(rec->sound, 0, 0, platform::SoundTransform{rec->channelVolume, 0});
  if (!rec->channel) {
    platform::trace("SoundManager: no sound channel for the effect " + rec->name);
    rec->playing = false;
    rec->onComplete = nullptr;
    return;
  }
  rec->playing = true;
  std::weak_ptr<Record> weak = rec;
  SoundChannel* ch = rec->channel.get();
  rec->listener = rec->channel->addEventListener(SoundChannel::SOUND_COMPLETE, [weak, ch](platform::Event&) {
    auto r = weak.lock();
    if (!r || r->channel.get() != ch) return;
    detachChannel(*r);
    r->playing = false;
    auto cb = std::exchange(r->onComplete, nullptr);
    if (cb) cb(false);
  });
}

// Finds or creates the record for a name and leaves it silent and ready to start. The split flag
// matters only for the first lookup; later calls reuse the cached sound.
RecordPtr effectRecord(const std::string& name, bool split) {
  auto& s = st();
  auto it = s.effects.find(name);
  if (it != s.effects.end()) {
    auto& rec = it->second;
    if (rec->playing) {
      // The listener goes before the stop, so a restart cannot be taken for the natural end of the
      // sound.
      detachChannel(*rec);
      rec->channel->stop();
      rec->playing = false;
    }
    rec->onComplete = nullptr;  // a restart drops the earlier completion unheard
    // Recomputed for each start, so a changed service volume counts from the next play: 0.8 with
    // an entry volume of 0.5 gives 0.4.
    rec->channelVolume = s.seVolume * rec->entry.volume;
    return rec;
  }
  // The lookup comes before the record is stored, so a lookup that throws leaves no entry without
  // a sound in the map.
  auto sound = split ? library().getSoundForResourceSplit(name) : library().getSound(name);
  auto rec = std::make_shared<Record>();
  rec->name = name;
  rec->sound = std::move(sound);
  rec->entry = entryOf(name);
  rec->channelVolume = s.seVolume * rec->entry.volume;
  s.effects[name] = rec;
  return rec;
}

// Speech started while paused replaces what the pause caught: the caught speech is dropped
// and hears true, and the saved resume action can no longer restart it over the new one.
void dropCaughtSpeech() {
  auto& s = st();
  if (!s.resumeAction) return;
  s.resumeAction = nullptr;
  // Remembered before the flags are reset. Only a speech that was playing has a callback to
  // notify; a caught wait is simply forgotten.
  const bool caughtPlaying = s.pausedWhilePlaying;
  s.pausedInWait = s.pausedWhilePlaying = false;
  if (caughtPlaying && s.speech) {
    auto cb = std::exchange(s.speech->onComplete, nullptr);
    if (cb) cb(true);
  }
}

// Ends the previous speech (its callback hears true) before a new one takes its place. A
// callback that starts speech of its own is ended too, so no channel is left unowned.
void clearForNewSpeech() {
  SoundManager::stopSpeech();
  dropCaughtSpeech();
  // The limit of eight rounds keeps callbacks that restart speech each time they are stopped from
  // looping here forever.
  for (int i = 0; i < 8 && ((st().speech && st().speech->playing) || st().pending); ++i) SoundManager::stopSpeech();
}

// The callback is stored only after the clearing, because the record may be the one just stopped
// and its old callback had to be heard first.
void playSpeechRecord(const RecordPtr& rec, SoundManager::Completion onComplete) {
  rec->onComplete = std::move(onComplete);
  startSpeech(rec, 0);
}

}  // namespace

// --- Wiring ---------------------------------------------------------------------------------

void SoundManager::setLibrary(std::shared_ptr<SoundLibrary> library) {
  auto& s = st();
  // Effects found in the library being replaced are not the new one's: they are looked up again.
  s.effects.clear();
  s.library = std::move(library);
}

void SoundManager::setEnvironment(std::shared_ptr<SoundEnvironment> environment) {
  st().environment = std::move(environment);
}

// The pointer is not owned: the mixer must stay alive until another one or null is set.
void SoundManager::setMixer(platform::SoundMixer* mixer) { st().mixer = mixer; }

platform::SoundMixer& SoundManager::mixer() { return st().mixer ? *st().mixer : platform::SoundMixer::shared(); }

SoundEnvironment& SoundManager::environment() {
  static SoundEnvironment defaults;
  return st().environment ? *st().environment : defaults;
}

int& SoundManager::pauseLevel() { return st().pauseLevel; }

// Keeps no handle to the timer, so a call made here cannot be cancelled by stopSpeech or held by a
// pause.
void SoundManager::callOnGlobalScheduler(double seconds, std::function<void()> fn) {
  if (auto* engine = platform::Engine::current())
    engine->juggler().delayedCall(std::move(fn), seconds);
  else
    platform::RunLoop::main().post(seconds, std::move(fn));
}

// --- Volumes and the sound list ---------------------------------------------------------------

// Buttons made by the stage kit sound the common tap wherever this manager is linked in.
namespace {
// The comma expression registers the handler during static initialization and yields true; the
// constant exists only to make that happen.
const bool tapSoundInstalled = (UIFactory::setTapSound(&SoundManager::commonButtonTapped), true);
}  // namespace

// The setters multiply the saved values by the environment's volume factor. Effects are dropped
// with the sound list because each record holds a copy of its old entry.
void SoundManager::init() {
  auto& env = environment();
  setSEVolume(env.savedSoundVolume());
  setSpeechVolume(env.savedSoundVolume());
  setBGMVolume(env.savedBgmVolume());
  st().effects.clear();
  st().soundList.clear();
  st().se = env.makeLessonSe();
}

// Effects already playing keep their volume; effectRecord reads the new value at the next start.
void SoundManager::setSEVolume(double value) { st().seVolume = value * environment().volumeFactor(); }

void SoundManager::setSpeechVolume(double value) {
  auto& s = st();
  s.speechVolume = value * environment().volumeFactor();
  // A speech held by a pause is skipped here, and its resume action computes the volume afresh.
  if (s.speech && s.speech->playing && s.speech->channel) {
    s.speech->channelVolume = s.speechVolume * s.speech->entry.volume;
    s.speech->channel->setVolume(s.speech->channelVolume);
  }
}

void SoundManager::setBGMVolume(double value) { st().bgmVolume = value * environment().volumeFactor(); }

double SoundManager::getSpeechVolume() { return st().speechVolume; }

void SoundManager::addSoundInfoList(const platform::Value& list) {
  for (const auto& e : list.arr()) {
    const auto& path = e["path"];
    if (!path.isString() || path.asString().empty()) {
      platform::trace("SoundManager.addSoundInfoList: an entry without a path is skipped");
      continue;
    }
    SoundInfo info;
    info.path = path.asString();
    if (e["volume"].isNumber()) info.volume = e["volume"].asNumber();
    // std::move is only a cast at this point; the key is computed from info.path before the
    // assignment moves the contents.
    st().soundList[soundNameFromPath(info.path)] = std::move(info);
  }
}

// Compares the prefix with full paths, but the result follows the order of the sound names, since
// the map is sorted by them. An empty result is an error, not an empty list.
std::vector<std::string> SoundManager::resourcesFromSoundInfoList(const std::string& prefix) {
  if (prefix.empty())
    throw platform::Error("SoundManager.resourcesFromSoundInfoList: prefix を指定する必要があります。");
  std::vector<std::string> out;
  for (const auto& [name, info] : st().soundList)
    if (info.path.starts_with(prefix)) out.push_back(info.path);
  if (out.empty())
    throw platform::Error("SoundManager.resourcesFromSoundInfoList: prefix " + prefix +
                          " に対応するサウンドはありません。");
  return out;
}

// Drops the folders and one extension: "a/b/tap.x.mp3" becomes "tap.x". A last part containing
// anything but ASCII letters, digits or underscores is not taken as an extension, so "a.b-c" stays
// whole, as does a name ending in a dot.
std::string SoundManager::soundNameFromPath(std::string_view path) {
  if (auto slash = path.rfind('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
  if (auto dot = path.rfind('.'); dot != std::string_view::npos && dot + 1 < path.size()) {
    const bool word = std::all_of(path.begin() + static_cast<std::ptrdiff_t>(dot) + 1, path.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (word) path = path.substr(0, dot);
  }
  return std::string(path);
}

bool SoundManager::checkSoundsAvailable() {
  try {
    // Without an opened device the mixer only keeps time: nothing would be heard.
    if (!mixer().available()) return false;
    // Made once and reused: one twentieth of the rate in samples, about 50 ms. If making it
    // throws, the static stays uninitialized and the next call tries again.
    static const auto silent = Sound::fromSamples(std::vector<float>(Sound::kRate / 20, 0.0f), 1);
    return mixer().play(silent) != nullptr;  // left to play out
  } catch (const std::exception& e) {
    platform::trace(std::string("SoundManager.checkSoundsAvailable: ") + e.what());
    return false;
  }
}

// --- Effects --------------------------------------------------------------------------------

void SoundManager::play(const std::string& name) { startEffect(effectRecord(name, false)); }

void SoundManager::playForResourceSplit(const std::string& name, Completion onComplete) {
  auto rec = effectRecord(name, true);
  rec->onComplete = std::move(onComplete);
  startEffect(rec);
}

void SoundManager::playWithDelay(const std::optional<std::string>& name, double delay, platform::Juggler* scheduler) {
  if (!name) throw platform::Error("null sound name.");
  // Copies the name, since the caller's string may be gone when the delay ends. The sound is
  // looked up only then, so a missing one shows up late.
  auto fn = [n = *name] { play(n); };
  if (scheduler)
    scheduler->delayedCall(fn, delay);
  else
    callOnGlobalScheduler(delay, fn);
}

void SoundManager::commonButtonTapped() { play("se_tapped"); }

std::shared_ptr<LessonSoundEffects> SoundManager::se() { return st().se; }

// --- Speech ---------------------------------------------------------------------------------

void SoundManager::playSpeech(const std::string& name, Completion onComplete) {
  clearForNewSpeech();
  auto& s = st();
  RecordPtr rec;
  if (s.speech && s.speech->name == name) {
    rec = s.speech;
  } else {
    auto sound = library().getSound(name);  // the previous speech has already been stopped
    rec = std::make_shared<Record>();
    rec->name = name;
    rec->sound = std::move(sound);
    rec->entry = entryOf(name);
    s.speech = rec;
  }
  rec->channelVolume = s.speechVolume * rec->entry.volume;
  playSpeechRecord(rec, std::move(onComplete));
}

void SoundManager::playSpeechFromSound(std::shared_ptr<Sound> sound, Completion onComplete) {
  clearForNewSpeech();
  auto& s = st();
  // The record has no name, so it takes the default entry volume and no sound-list lookup is made.
  auto rec = std::make_shared<Record>();
  rec->sound = std::move(sound);
  rec->channelVolume = s.speechVolume * rec->entry.volume;
  s.speech = rec;
  playSpeechRecord(rec, std::move(onComplete));
}

// Also drops a waiting sequence step. A playing speech reports true, which ends the sequence it
// belongs to.
void SoundManager::stopSpeech() {
  cancelPending();
  auto rec = st().speech;
  if (rec && rec->playing) {
    if (rec->channel) rec->channel->stop();
    // The copy is needed because the action clears the member it was called from.
    if (auto action = rec->completeAction) action(true);
    else rec->playing = false;
  }
}

// Plays one element and chains the next from its completion. With waits of 0 and 0.5, the first
// speech starts at once and the second half a second after the first ends. An index past the end
// returns before anything is touched, and no callback is heard.
void SoundManager::playSequence(std::shared_ptr<const SpeechSequence> sequence, std::size_t index, bool split) {
  if (!sequence || index >= sequence->size()) return;
  dropCaughtSpeech();
  const SpeechStep& el = (*sequence)[index];
  // Capturing the shared sequence keeps its steps alive through waits and callbacks, long after
  // the caller has returned.
  auto step = [sequence, index, split] {
    const SpeechStep& e = (*sequence)[index];
    if (e.onStart) e.onStart();
    auto done = [sequence, index, split](bool stopped) {
      const SpeechStep& d = (*sequence)[index];
      if (d.onComplete) d.onComplete(stopped);
      // The step's own callback has already run here, so speech it started is replaced when the
      // next element plays. A stop ends the chain.
      if (!stopped && index + 1 < sequence->size()) playSequence(sequence, index + 1, split);
    };
    if (split)
      playSpeechFromSound(library().getSoundForResourceSplit(e.name), done);
    else
      playSpeech(e.name, done);
  };
  if (el.wait > 0)
    setPending(el.wait, step);
  else
    step();
}

// Actions that are not functions leave the std::function empty, which playSequence tests before
// calling.
SoundManager::SpeechSequence SoundManager::sequenceFromValue(const platform::Value& sequence) {
  SpeechSequence out;
  for (const auto& el : sequence.arr()) {
    SpeechStep s;
    s.wait = el[0].asNumber(0);
    s.name = el[1].asString();
    if (el[2].isFunction()) s.onStart = [f = el[2]] { f.call(); };
    if (el[3].isFunction()) s.onComplete = [f = el[3]](bool stopped) { f.call({platform::Value(stopped)}); };
    out.push_back(std::move(s));
  }
  return out;
}

void SoundManager::playSpeechSequence(SpeechSequence sequence, std::size_t startIndex) {
  playSequence(std::make_shared<const SpeechSequence>(std::move(sequence)), startIndex, false);
}

void SoundManager::playSpeechSequence(const platform::Value& sequence, std::size_t startIndex) {
  playSpeechSequence(sequenceFromValue(sequence), startIndex);
}

void SoundManager::playSpeechSequenceForResourceSplit(SpeechSequence sequence, std::size_t startIndex) {
  playSequence(std::make_shared<const SpeechSequence>(std::move(sequence)), startIndex, true);
}

void SoundManager::playSpeechSequenceForResourceSplit(const platform::Value& sequence, std::size_t startIndex) {
  playSpeechSequenceForResourceSplit(sequenceFromValue(sequence), startIndex);
}

void SoundManager::holdSpeech() {
  auto& s = st();
  s.pausedInWait = s.pausedWhilePlaying = false;
  if (s.pending) {
    auto p = std::exchange(s.pending, nullptr);
    // Read before the cancel, while the timer still knows its progress. A 2 s wait paused after
    // 0.5 s continues with 1.5 s.
    const double remaining = p->timer.remaining();
    p->timer.cancel();
    s.resumeAction = [remaining, step = p->step] { setPending(remaining, step); };
    s.pausedInWait = true;
  } else if (s.speech && s.speech->playing) {
    auto rec = s.speech;
    const double position = rec->channel ? rec->channel->position() : 0;
    // The listener and completeAction go, so the pause is not reported as an end. The caller's
    // onComplete stays in the record and is heard after the resume.
    detachChannel(*rec);
    if (rec->channel) rec->channel->stop();
    rec->playing = false;
    rec->completeAction = nullptr;
    // Weak, so the saved action does not keep alive a record that has been replaced or reset.
    std::weak_ptr<Record> weak = rec;
    s.resumeAction = [weak, position] {
      auto r = weak.lock();
      if (!r) return;
      r->channelVolume = st().speechVolume * r->entry.volume;
      startSpeech(r, position);
    };
    s.pausedWhilePlaying = true;
  }
  for (const auto& p : s.players) {
    const bool playing = p->isPlaying();
    s.wasPlaying[p.get()] = playing;
    if (playing) p->stop();
  }
}

void SoundManager::releaseSpeech() {
  auto& s = st();
  // Taken out first: the action can fail to get a channel and call back at once, and speech
  // started there must not find a caught speech to drop.
  if (auto action = std::exchange(s.resumeAction, nullptr)) action();
  auto players = s.players;  // a player's play may not change the registry under us
  for (const auto& p : players) {
    // A player created during the pause has no entry and is not started; one disposed meanwhile
    // has lost its entry.
    auto it = s.wasPlaying.find(p.get());
    if (it != s.wasPlaying.end() && it->second) p->play();
  }
}

// Pauses nest: after two pauses the first resume changes only the count, and the second restarts
// the sound.
void SoundManager::pauseSpeech() {
  if (++st().pauseLevel != 1) return;
  holdSpeech();
}

void SoundManager::resumeSpeech() {
  auto& level = st().pauseLevel;
  --level;
  // Tested before the clamp, so a resume without a pause goes from 0 to -1, releases nothing and
  // returns to 0.
  if (level == 0) releaseSpeech();
  if (level < 0) level = 0;
}

void SoundManager::resetSpeeches(bool ignoreCompleteHandler) {
  auto& s = st();
  s.pauseLevel = 0;
  // Callbacks are gathered here and called last, or dropped when the flag asks for it. Waiting
  // steps are not reported at all.
  std::vector<Completion> toCall;
  if (s.resumeAction) {
    s.resumeAction = nullptr;
    if (s.pausedWhilePlaying && s.speech) toCall.push_back(std::exchange(s.speech->onComplete, nullptr));
  }
  cancelPending();
  if (auto rec = s.speech; rec && rec->playing) {
    detachChannel(*rec);
    if (rec->channel) rec->channel->stop();
    rec->playing = false;
    rec->completeAction = nullptr;
    toCall.push_back(std::exchange(rec->onComplete, nullptr));
  }
  s.speech = nullptr;
  s.pausedInWait = s.pausedWhilePlaying = false;
  // Emptying the registry also takes these players out of later pauses and resumes.
  auto players = std::exchange(s.players, {});
  s.wasPlaying.clear();
  for (const auto& p : players)
    if (p->isPlaying()) p->stop();
  // State is settled first: a callback may start new speech.
  if (!ignoreCompleteHandler)
    for (auto& cb : toCall)
      if (cb) cb(true);
}

// --- Seekable players -----------------------------------------------------------------------

namespace {
// The template gives the caller the concrete player type while the registry holds the base. The
// speech volume is passed as it stands at creation. The registry shares ownership until the player
// is disposed of or speeches are reset.
template <class P>
std::shared_ptr<P> registerPlayer(const std::string& name, std::shared_ptr<Sound> sound) {
  auto& s = st();
  auto player = std::make_shared<P>(std::move(sound), entryOf(name), s.speechVolume, &SoundManager::mixer());
  s.players.push_back(player);
  return player;
}
}  // namespace

std::shared_ptr<SeekableSpeechPlayer> SoundManager::createSeekableSpeechPlayer(const std::string& name) {
  return registerPlayer<SeekableSpeechPlayer>(name, library().getSound(name));
}

std::shared_ptr<SeekableSpeechPlayer> SoundManager::createSeekableSpeechPlayerSetForSound(
    const std::string& name, std::shared_ptr<Sound> sound) {
  return registerPlayer<SeekableSpeechPlayer>(name, std::move(sound));
}

std::shared_ptr<PronounceSeekableSpeechPlayer> SoundManager::createPronounceSeekableSpeechPlayerSetForSound(
    const std::string& name, std::shared_ptr<Sound> sound) {
  return registerPlayer<PronounceSeekableSpeechPlayer>(name, std::move(sound));
}

void SoundManager::disposeSeekableSpeechPlayer(const std::shared_ptr<SeekableSpeechPlayer>& player) {
  if (!player) return;
  player->stop();
  auto& s = st();
  // Must go with the player: a later one could be allocated at the same address and inherit its
  // saved state.
  s.wasPlaying.erase(player.get());
  std::erase(s.players, player);
}

}  // namespace lexoria
