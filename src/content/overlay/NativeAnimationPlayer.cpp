/*
 * Plays a packaged animation clip as a native overlay object and reports loading, the last frame
 * and the end to callbacks. The create overloads set up a player through makePlayer and then
 * either fetch the package or post its bytes to the run loop; both ways lead to load. The clip and
 * the placeholder's place on stage can come in either order, so addNativeObject does nothing
 * without a clip and load calls it again if the player is already added. Pending work holds the
 * player weakly, so the caller must keep the returned pointer.
 */
#include "content/overlay/NativeAnimationPlayer.h"

#include "WyPlatform/asset/SpriteManager.h"
#include "content/sound/SoundManager.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/storage/SafePath.h"

namespace lexoria {

using namespace platform;

namespace {

// Read when a package is loaded, so a change of mixer reaches later loads, not clips that already
// exist.
platform::SoundMixer*& mixerSlot() {
  static platform::SoundMixer* m = nullptr;
  return m;
}

}  // namespace

void NativeAnimationPlayer::setMixer(SoundMixer* mixer) { mixerSlot() = mixer; }

std::shared_ptr<NativeAnimationPlayer> NativeAnimationPlayer::makePlayer(bool autoPlay, LoadedCallback onLoaded,
                                                                   Callback onLastFrame, Callback onFinally) {
  auto player = platform::make<NativeAnimationPlayer>();
  player->autoPlay_ = autoPlay;
  player->onLoaded_ = std::move(onLoaded);
  player->onLastFrame_ = std::move(onLastFrame);
  player->onFinally_ = std::move(onFinally);
  player->init();
  return player;
}

std::shared_ptr<NativeAnimationPlayer> NativeAnimationPlayer::create(const std::string& path, bool autoPlay,
                                                                     LoadedCallback onLoaded, Callback onLastFrame,
                                                                     Callback onFinally) {
  net::HttpRequest request;
  request.url = SpriteManager::getLocation(path);
  return create(std::move(request), autoPlay, std::move(onLoaded), std::move(onLastFrame), std::move(onFinally));
}

std::shared_ptr<NativeAnimationPlayer> NativeAnimationPlayer::create(net::HttpRequest request, bool autoPlay,
                                                                     LoadedCallback onLoaded, Callback onLastFrame,
                                                                     Callback onFinally) {
  auto player = makePlayer(autoPlay, std::move(onLoaded), std::move(onLastFrame), std::move(onFinally));
  player->fetch(std::move(request));
  return player;
}

std::shared_ptr<NativeAnimationPlayer> NativeAnimationPlayer::create(std::vector<std::uint8_t> bytes, bool autoPlay,
                                                                     LoadedCallback onLoaded, Callback onLastFrame,
                                                                     Callback onFinally) {
  auto player = makePlayer(autoPlay, std::move(onLoaded), std::move(onLastFrame), std::move(onFinally));
  std::weak_ptr<DisplayObject> weak = player->self();
  // Posted rather than loaded at once, so the caller already has the player when onLoaded runs. If
  // the player was dropped meanwhile, the lock gives null and the bytes are discarded.
  RunLoop::main().post(0, [weak, data = std::move(bytes)] {
    if (auto p = std::static_pointer_cast<NativeAnimationPlayer>(weak.lock())) p->load(data);
  });
  return player;
}

NativeAnimationPlayer::NativeAnimationPlayer() = default;
NativeAnimationPlayer::~NativeAnimationPlayer() = default;

void NativeAnimationPlayer::fetch(net::HttpRequest request) {
  // The path is checked before anything is requested; a refused one fails like a failed fetch.
  if (auto e = checkAddressPath(request.url); e != PathError::None) {
    std::weak_ptr<DisplayObject> weak = self();
    // Posted so that onFinally runs after create has returned, as it would for a real request.
    RunLoop::main().post(0, [weak, e] {
      if (auto p = std::static_pointer_cast<NativeAnimationPlayer>(weak.lock()))
        p->ioError("0", std::string("refused path: ") + pathErrorText(e), "ioError");
    });
    return;
  }
  std::weak_ptr<DisplayObject> weak = self();
  net::HttpHandlers h;
  h.onComplete = [weak](const net::HttpResult& r) {
    auto p = std::static_pointer_cast<NativeAnimationPlayer>(weak.lock());
    if (!p) return;
    // A completed request can still carry an error status: 404 is reported with id "404" and its
    // body is not parsed.
    if (r.status >= 400) {
      p->ioError(std::to_string(r.status), "HTTP status " + std::to_string(r.status), "ioError");
      return;
    }
    p->load(std::vector<std::uint8_t>(r.body.begin(), r.body.end()));
  };
  h.onError = [weak](const net::HttpError& e) {
    if (auto p = std::static_pointer_cast<NativeAnimationPlayer>(weak.lock()))
      p->ioError(std::to_string(e.curlCode), e.message,
                 e.kind == net::HttpErrorKind::Security ? "securityError" : "ioError");
  };
  fetch_ = std::make_unique<net::HttpHandle>(net::HttpClient::main().start(std::move(request), std::move(h)));
}

void NativeAnimationPlayer::fetchEnded() {
  // Called from the request's own callback: let it finish rather than cancel it from inside.
  if (fetch_) fetch_->release();
  fetch_.reset();
}

// Ends the player's run without a clip: onFinally is called, onLoaded and onLastFrame are not. The
// request is let go first, because the callback may drop the player.
void NativeAnimationPlayer::ioError(const std::string& id, const std::string& text, const std::string& type) {
  fetchEnded();
  trace("NativeAnimationPlayer IO ERROR: errorID=" + id + " text=" + text + " type=" + type +
        " [IOErrorEvent type=\"" + type + "\" text=\"" + text + "\" errorID=" + id + "]");
  finalCallback();
}

void NativeAnimationPlayer::load(const std::vector<std::uint8_t>& bytes) {
  fetchEnded();
  std::shared_ptr<AnimationClip> clip;
  try {
    clip = AnimationClip::loadPackage(bytes, nullptr, mixerSlot());
  } catch (const std::exception& e) {
    // No callback is defined for a package that cannot be loaded; it is only traced.
    trace(std::string("NativeAnimationPlayer: ") + e.what());
    return;
  }
  clip_ = clip;
  setNativeObject(clip_);
  // Taken once per load: a speech volume of 0.8 gives 0.4, and later changes to the setting do not
  // reach this clip.
  clip_->setSoundVolume(SoundManager::getSpeechVolume() * volumeFactor);
  if (!autoPlay_) clip_->stop();
  // The player was put on stage before its clip existed, so the attachment skipped then is done
  // now.
  if (isAdded()) addNativeObject();
  reset();
  // Comes last, so the callback gets a player that is ready to use and may drop it without any
  // member being touched afterwards.
  if (onLoaded_) onLoaded_(*this);
}

void NativeAnimationPlayer::play() {
  if (clip_) clip_->play();
}

void NativeAnimationPlayer::stop() {
  if (clip_) clip_->stop();
}

void NativeAnimationPlayer::rewind() {
  // Frames count from 1, so totalFrames() is the number of the last one, as onFrame assumes.
  if (clip_) clip_->gotoAndStop(1);
}

void NativeAnimationPlayer::addNativeObject() {
  if (!clip_) return;
  // Without either callback there is nothing to report, so no listener is set.
  if (onLastFrame_ || onFinally_) {
    clip_->setFrameListener(life_.guard([this](int frame) { onFrame(frame); }));
  }
  NativeOverlayPlaceholder::addNativeObject();
  if (autoPlay_) play();
}

void NativeAnimationPlayer::removeNativeObject() {
  if (!clip_) return;
  clip_->setFrameListener(nullptr);
  NativeOverlayPlaceholder::removeNativeObject();
  // Only an autoplaying clip is stopped here and started again by addNativeObject; otherwise the
  // caller controls playback.
  if (autoPlay_) stop();
}

void NativeAnimationPlayer::onFrame(int frame) {
  // Acts on arriving at the last frame, not on staying there: with 30 frames, the reports 29, 30,
  // 30 fire once. If the clip loops, onLastFrame fires on each pass, but onFinally has been used
  // up by the first.
  if (frame != previousFrame_ && clip_ && frame == clip_->totalFrames()) {
    const auto watch = life_.watch();
    if (onLastFrame_) onLastFrame_();
    // The callback may have destroyed the player, so no member may be touched until this check has
    // passed.
    if (watch.ended()) return;
    finalCallback();
    if (watch.ended()) return;
  }
  if (clip_) previousFrame_ = frame;
}

void NativeAnimationPlayer::finalCallback() {
  // Moved out and cleared before the call, so a repeated or nested call finds nothing to run. The
  // local copy also keeps the function alive if it drops the player.
  auto f = std::move(onFinally_);
  onFinally_ = nullptr;
  if (f) f();
}

void NativeAnimationPlayer::dispose() {
  // Reset without release, unlike in fetchEnded, so a request still running is cancelled.
  fetch_.reset();
  if (clip_) {
    // Detached before stopping, so stopping cannot bring a frame report into a player being taken
    // down.
    clip_->setFrameListener(nullptr);
    clip_->stop();
  }
  clip_.reset();
  NativeOverlayPlaceholder::dispose();
}

}  // namespace lexoria
