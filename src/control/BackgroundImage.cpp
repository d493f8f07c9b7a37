/*
 * Swaps the view's picture by loading the new one into the back image of two and fading it in over
 * the front one. changeTo waits for the lock, then _changeTo does nothing, reuses the back picture
 * or calls load, which brings text, url and packaged sources to one callback that leads to
 * crossFade. Each path out of _changeTo has to release the lock, through finish or directly, or
 * later changes would wait for good. Callbacks that use the object are wrapped by _life.guard,
 * since they may come after it is gone.
 */
#include "control/BackgroundImage.h"

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/Util.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/AssetLookup.h"
#include "content/ResourceDownloader.h"
#include "platform/core/Trace.h"
#include "platform/data/Error.h"
#include "platform/display/Engine.h"
#include "platform/display/animation/Tween.h"
#include "platform/display/objects/Stage.h"
#include "platform/storage/Files.h"

namespace lexoria {

using namespace platform;

namespace {

constexpr const char* kFileScheme = "file://";

// The fixed size serves while no view exists; its ratio, 1242 / 2208 = 0.5625, is that of 16:9.
std::pair<double, double> viewSize() {
  if (const auto& v = ApplicationView::view()) return {v->width(), v->height()};
  return {2208, 1242};
}

}  // namespace

BackgroundImage::BackgroundImage() {
  setTouchable(false);
  auto [w, h] = viewSize();
  // Both images share this clear pixel. It has no TextureClass, so the first change does not
  // dispose it under the other image.
  auto blank = Texture::fromColor(1, 1, 0x00000000);
  for (std::size_t i = 0; i < 2; ++i) {
    auto img = make<Image>(blank);
    img->setWidth(w);
    img->setHeight(h);
    // Square pictures whose upper part holds the 16:9 picture: show the full width and the top.
    img->setTexCoords(2, {0, h / w});
    img->setTexCoords(3, {1, h / w});
    img->setTouchable(false);
    _images[i] = img;
  }
  // Image 0 is added last and so lies on top, in step with _current starting at 0.
  addChild(_images[1]);
  addChild(_images[0]);
  _images[1]->setVisible(false);
}

BackgroundImage::~BackgroundImage() { _life.end(); }

// Without a current engine there is no juggler to wait on, so fn runs at once, before this
// returns.
void BackgroundImage::later(std::function<void()> fn) {
  if (Engine* e = Engine::current())
    e->juggler().delayedCall(std::move(fn), 0);
  else
    fn();
}

// Text compares by content, references by identity and objects by url alone. Sources of different
// kinds never match.
bool BackgroundImage::sameSource(const Value& a, const Value& b) {
  if (a.isString() && b.isString()) return a.asString() == b.asString();
  if (a.isReference() && b.isReference()) return a.ref() == b.ref();
  if (a.isObject() && b.isObject()) return a["url"].isString() && a["url"] == b["url"];
  return false;
}

void BackgroundImage::changeTo(const Value& source, double time, Completion onComplete) {
  _mutex.waitLock(_life.guard([this, source, time, onComplete](bool) {
    _changeTo(source, time, onComplete);
  }));
}

// Unlocks first, so onComplete may call changeTo without waiting behind the change that has just
// ended.
void BackgroundImage::finish(Completion onComplete) {
  _mutex.unlock();
  if (onComplete) onComplete();
}

void BackgroundImage::_changeTo(const Value& source, double time, Completion onComplete) {
  std::size_t front = static_cast<std::size_t>(_current), next = 1 - front;
  if (_textureClasses[front] && sameSource(_textureClasses[front]->source, source)) {
    finish(onComplete);
    return;
  }
  if (_textureClasses[next] && sameSource(_textureClasses[next]->source, source)) {
    _current = static_cast<int>(next);
    crossFade(next, time, onComplete);
    return;
  }
  bool kind = source.isString() || (source.isObject() && source["url"].isString()) ||
              (source.isReference() && source.refAs<EmbeddedPicture>());
  if (!kind) {
    _mutex.unlock();
    throw Error("[BackgroundImage] 不明なタイプのリソースを指定されました: " + Util::dump(source));
  }
  // The back slot is claimed before the load answers. The old entry is kept to undo the claim on
  // failure and to tell whether the replaced texture was made here.
  auto previous = _textureClasses[next];
  _textureClasses[next] = TextureClass{source, false};
  _current = static_cast<int>(next);
  load(source, _life.guard([this, next, previous, source, time, onComplete](TexturePtr texture, bool loaded) {
    if (!texture) {
      // No picture: both pictures stay as they were, and later changes still run.
      trace("[BackgroundImage] WARNING: no picture for " + Util::dump(source) + "; the background stays");
      _textureClasses[next] = previous;
      _current = static_cast<int>(1 - next);
      finish(onComplete);
      return;
    }
    _textureClasses[next]->loaded = loaded;
    TexturePtr replaced = _images[next]->texture();
    _images[next]->setTexture(texture);
    // Disposed only once the image has its new texture, and only if the background made it; a
    // texture found among the loaded assets may be in use elsewhere.
    if (previous && previous->loaded && replaced) replaced->dispose();
    crossFade(next, time, onComplete);
  }));
}

void BackgroundImage::crossFade(std::size_t next, double time, Completion onComplete) {
  auto incoming = _images[next];
  auto outgoing = _images[1 - next];
  incoming->setAlpha(0);
  incoming->setVisible(true);
  // With the outgoing picture at the bottom, the incoming one fades in above it, and nothing
  // behind the background shows through.
  setChildIndex(outgoing, 0);
  auto done = _life.guard([this, outgoing, onComplete] {
    outgoing->setVisible(false);
    finish(onComplete);
  });
  Engine* engine = Engine::current();
  // Written as !(time > 0) so that NaN also switches at once instead of reaching the tween.
  if (!engine || !(time > 0)) {
    incoming->setAlpha(1);
    done();
    return;
  }
  auto tween = make<Tween>(incoming, time);
  tween->fadeTo(1);
  tween->setOnComplete(done);
  engine->juggler().add(tween);
}

void BackgroundImage::load(const Value& source, TextureCallback callback) {
  if (source.isReference()) {
    loadFromClass(source.refAs<EmbeddedPicture>(), std::move(callback));
    return;
  }
  if (source.isObject()) {
    loadFromURL(source["url"].asString(), std::move(callback));
    return;
  }
  const std::string path = source.asString();
  TexturePtr found;
  // A picture among the loaded assets is preferred to a download. A lookup that throws just means
  // the path has to be resolved.
  try {
    found = AssetLookup::getTexture(SpriteManager::resourceNameFromPath(path));
  } catch (const std::exception&) {
    found = nullptr;
  }
  if (found) {
    later([callback, found] { callback(found, false); });
    return;
  }
  ResourceDownloader::resolvePathToURLRequest(path, _life.guard([this, callback](const std::optional<net::HttpRequest>& r) {
    if (!r) {
      callback(nullptr, false);
      return;
    }
    loadFromURL(r->url, callback);
  }));
}

void BackgroundImage::loadFromURL(const std::string& url, TextureCallback callback) {
  std::string path = url.rfind(kFileScheme, 0) == 0 ? url.substr(std::string(kFileScheme).size()) : url;
  later([path, callback] {
    // An unreadable file and bytes that do not decode both end in a null texture. The callback
    // still runs, because _changeTo needs it to release the lock.
    auto bytes = readFileBytes(path);
    TexturePtr texture;
    if (bytes) {
      try {
        texture = Texture::fromBytes(bytes->data(), bytes->size(), path);
      } catch (const std::exception& e) {
        trace(std::string("[BackgroundImage] ") + e.what());
      }
    }
    callback(texture, texture != nullptr);
  });
}

void BackgroundImage::loadFromClass(const std::shared_ptr<EmbeddedPicture>& picture, TextureCallback callback) {
  later([picture, callback] {
    TexturePtr texture;
    try {
      texture = Texture::fromBytes(picture->data.data(), picture->data.size(), "embedded picture");
    } catch (const std::exception& e) {
      trace(std::string("[BackgroundImage] ") + e.what());
    }
    callback(texture, texture != nullptr);
  });
}

void BackgroundImage::dispose() {
  for (std::size_t i = 0; i < 2; ++i) {
    // The texture is fetched before its image is disposed and is itself disposed afterwards, so no
    // live image is left holding it.
    TexturePtr shown = _images[i]->texture();
    bool made = _textureClasses[i] && _textureClasses[i]->loaded;
    _images[i]->removeFromParent(true);
    if (made && shown) shown->dispose();
  }
  Sprite::dispose();
}

}  // namespace lexoria
