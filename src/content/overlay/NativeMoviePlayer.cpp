/*
 * Turns a content path or file address into a paused stream with a view on the overlay, and turns
 * the stream's events into the caller's callbacks. create resolves the address, stores the
 * callbacks and only then opens the stream, so an early event already finds them. With autoPlay_
 * set, entering the stage starts the movie and leaving it stops and rewinds it. The stream and
 * frame listeners hold weak references, so they don't keep the player alive.
 */
#include "content/overlay/NativeMoviePlayer.h"

#include "WyPlatform/Util.h"
#include "content/ResourceDownloader.h"
#include "content/sound/SoundManager.h"
#include "platform/core/Trace.h"
#include "platform/data/Error.h"
#include "platform/display/input/Touch.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/storage/SafePath.h"

namespace lexoria {

using namespace platform;

namespace {

[[noreturn]] void notExists(const std::string& path) {
  throw Error("[NativeMoviePlayer] " + path + " is not exists.");
}

// The local file a movie address names, or empty when it names none.
std::string localFileUrl(const std::string& pathOrUrl) {
  if (pathOrUrl.find("://") != std::string::npos) {
    // An address is used as it is, but only a local file: no network streams.
    if (pathOrUrl.rfind("file://", 0) != 0) return {};
    std::string path = pathOrUrl.substr(7);
    while (!path.empty() && path[0] == '/') path.erase(0, 1);
    return checkRelativePath(path) == PathError::None ? pathOrUrl : std::string();
  }
  if (checkRelativePath(pathOrUrl) != PathError::None) return {};
  // A null request becomes an empty string, which create turns into the thrown error.
  auto request = ResourceDownloader::getURLRequestForCachedFile(pathOrUrl);
  return request ? request->url : std::string();
}

// Returns a reference so that setMixer can assign through it. prepare reads the slot once per
// player, so a new mixer reaches only players created later.
platform::SoundMixer*& mixerSlot() {
  static platform::SoundMixer* m = nullptr;
  return m;
}

}  // namespace

void NativeMoviePlayer::setMixer(SoundMixer* mixer) { mixerSlot() = mixer; }

std::shared_ptr<NativeMoviePlayer> NativeMoviePlayer::create(const std::string& pathOrUrl, bool autoPlay,
                                                             Callback onStarted, FrameCallback onEnterFrame,
                                                             Callback onFinished, Callback onFinally) {
  std::string url = localFileUrl(pathOrUrl);
  if (url.empty()) notExists(pathOrUrl);
  auto player = make<NativeMoviePlayer>();
  player->autoPlay_ = autoPlay;
  player->onStarted_ = std::move(onStarted);
  player->onEnterFrame_ = std::move(onEnterFrame);
  player->onFinished_ = std::move(onFinished);
  player->onFinally_ = std::move(onFinally);
  // Set only when there is a start callback; onStatus clears it at the first full buffer, so later
  // ones don't report a start again.
  player->waitingForStart_ = static_cast<bool>(player->onStarted_);
  player->init();
  player->prepare(url);
  return player;
}

NativeMoviePlayer::NativeMoviePlayer() = default;

NativeMoviePlayer::~NativeMoviePlayer() {
  // stream() and the view share the stream, so dropping this pointer might not end it; closing
  // does.
  if (stream_) stream_->close();
}

// Needs an object already owned by a shared pointer, because self() is used here; that is why
// create calls it and the constructor doesn't.
void NativeMoviePlayer::prepare(const std::string& fileUrl) {
  stream_ = std::make_shared<VideoStream>(VideoStream::Options{.mixer = mixerSlot(), .loop = nullptr});
  view_ = std::make_shared<VideoView>(stream_);  // 320 by 240
  setNativeObject(view_);
  // A speech volume of 0.8 gives 0.4 here. play sets it again, to pick up a speech volume changed
  // in between.
  stream_->setVolume(SoundManager::getSpeechVolume() * volumeFactor);
  std::weak_ptr<DisplayObject> weak = self();
  auto status = [weak](Event& e) {
    // The locked pointer keeps the player alive during the call, even if a callback drops the last
    // outside reference.
    if (auto s = std::static_pointer_cast<NativeMoviePlayer>(weak.lock())) s->onStatus(e);
  };
  stream_->addEventListener(VideoStream::BUFFER_FULL, status);
  stream_->addEventListener(VideoStream::PLAY_COMPLETE, status);
  stream_->addEventListener(VideoStream::ERROR, status);
  stream_->open(fileUrl);  // paused at 0 seconds, buffering until play
}

// An error runs the final callback without the finished one; a completed movie runs finished
// first, then final.
void NativeMoviePlayer::onStatus(Event& e) {
  if (e.type() == VideoStream::ERROR) {
    trace("NativeMoviePlayer Error: " + Util::dump(Value::object({{"level", Value("error")}, {"details", e.data()}})));
    finalCallback();
    return;
  }
  if (e.type() == VideoStream::BUFFER_FULL) {
    if (waitingForStart_) {
      waitingForStart_ = false;
      if (onStarted_) onStarted_();
    }
    return;
  }
  if (e.type() == VideoStream::PLAY_COMPLETE) {
    if (onFinished_) onFinished_();
    finalCallback();
  }
}

void NativeMoviePlayer::finalCallback() {
  // The callback is taken out before it runs, so a repeated event or a nested call finds none. The
  // explicit null is needed because a moved-from std::function has an unspecified state.
  auto f = std::move(onFinally_);
  onFinally_ = nullptr;
  if (f) f();
}

void NativeMoviePlayer::play() {
  if (!stream_) return;
  // Registered once, so calling play repeatedly doesn't multiply the frame callbacks.
  if (onEnterFrame_ && !frameWatch_) {
    std::weak_ptr<DisplayObject> weak = self();
    frameWatch_ = RunLoop::main().add(FramePhase::EnterFrame, [weak](double) {
      auto s = std::static_pointer_cast<NativeMoviePlayer>(weak.lock());
      if (s && s->onEnterFrame_ && s->stream_) s->onEnterFrame_(s->stream_->time());
    });
  }
  stream_->setVolume(SoundManager::getSpeechVolume() * volumeFactor);
  stream_->play();
  playing_ = true;
}

void NativeMoviePlayer::stop() {
  if (stream_) stream_->pause();
  // Dropping the token ends the frame callbacks; the next play registers them again.
  frameWatch_.reset();
  playing_ = false;
}

void NativeMoviePlayer::seek(double offsetSeconds) {
  if (stream_) stream_->seek(offsetSeconds);
}

void NativeMoviePlayer::setWidth(double w) {
  // view_ must exist, which prepare ensures; dispose keeps it. The base call also stores the size,
  // for reset to apply later.
  view_->width = w;
  NativeOverlayPlaceholder::setWidth(w);
}

void NativeMoviePlayer::setHeight(double h) {
  view_->height = h;
  NativeOverlayPlaceholder::setHeight(h);
}

void NativeMoviePlayer::setTouchListener(TouchCallback callback) {
  // Compares the shared pointers, not the functions, so an equal function in another pointer
  // replaces the old one.
  if (callback == touch_) return;
  if (touch_) {
    NativeOverlayPlaceholder::setTouchable(false);
    if (touchHandler_) removeEventListener(TouchEvent::TOUCH, touchHandler_);
    touchHandler_.reset();
  }
  touch_ = std::move(callback);
  if (!touch_) return;
  NativeOverlayPlaceholder::setTouchable(true);
  touchHandler_ = makeListener([this](Event& e) {
    auto* te = dynamic_cast<TouchEvent*>(&e);
    // Reacts when the touch ends, not when it begins.
    if (te && te->getTouch(this, TouchPhase::ENDED) && touch_) (*touch_)();
  });
  addEventListener(TouchEvent::TOUCH, touchHandler_);
}

TexturePtr NativeMoviePlayer::getTexture() const {
  // Fractions of the box size are cut off: 320.9 becomes 320.
  return view_->snapshotTexture(static_cast<int>(view_->width), static_cast<int>(view_->height));
}

void NativeMoviePlayer::addNativeObject() {
  // The base puts the view on the overlay before playback starts.
  NativeOverlayPlaceholder::addNativeObject();
  if (autoPlay_) play();
}

void NativeMoviePlayer::removeNativeObject() {
  NativeOverlayPlaceholder::removeNativeObject();
  if (autoPlay_) {
    stop();
    rewind();
  }
}

void NativeMoviePlayer::dispose() {
  frameWatch_.reset();
  if (stream_) {
    // Listeners go before the close, so closing can't report into the callbacks. Once stream_ is
    // empty, play and seek do nothing.
    stream_->removeEventListeners();
    stream_->close();
  }
  if (view_) view_->setStream(nullptr);
  stream_.reset();
  NativeOverlayPlaceholder::dispose();
}

}  // namespace lexoria
