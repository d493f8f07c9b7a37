#pragma once
// A full-view background of two pictures that cross-fade from one source to the next, one
// change at a time behind a lock. A source is a content path (text), a request for a file
// (an object with `url`) or a picture packaged with the application (a reference to an
// EmbeddedPicture). The back picture keeps the previous source, so changing back needs no load.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "WyPlatform/scene/Lifetime.h"
#include "WyPlatform/flow/Mutex.h"
#include "platform/core/Value.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Sprite.h"

namespace lexoria {

class BackgroundImage : public platform::Sprite {
public:
  static constexpr double changeTimeDefault = 0.2;

  // Compressed picture bytes shipped with the application.
  struct EmbeddedPicture : platform::Object {
    explicit EmbeddedPicture(std::string bytes) : data(std::move(bytes)) {}
    std::string data;
  };

  struct TextureClass {
    platform::Value source;
    bool loaded = false;  // the background made the texture (and disposes it)
  };
  using Completion = std::function<void()>;
  using TextureCallback = std::function<void(platform::TexturePtr texture, bool loaded)>;

  BackgroundImage();
  ~BackgroundImage() override;

  void changeTo(const platform::Value& source, double time = changeTimeDefault, Completion onComplete = {});
  void dispose() override;

  const std::array<platform::ImagePtr, 2>& images() const { return _images; }
  int current() const { return _current; }
  const std::optional<TextureClass>& textureClass(int i) const { return _textureClasses[static_cast<std::size_t>(i)]; }
  bool isChanging() const { return _mutex.isLocked(); }

protected:
  virtual void _changeTo(const platform::Value& source, double time, Completion onComplete);
  virtual void loadFromURL(const std::string& url, TextureCallback callback);
  virtual void loadFromClass(const std::shared_ptr<EmbeddedPicture>& picture, TextureCallback callback);
  virtual void load(const platform::Value& source, TextureCallback callback);

private:
  static bool sameSource(const platform::Value& a, const platform::Value& b);
  void crossFade(std::size_t next, double time, Completion onComplete);
  void finish(Completion onComplete);
  // Runs on the next frame, never inside the caller.
  static void later(std::function<void()> fn);

  std::array<platform::ImagePtr, 2> _images;
  std::array<std::optional<TextureClass>, 2> _textureClasses;
  int _current = 0;
  Mutex _mutex;
  Lifetime _life;
};

}  // namespace lexoria
