/*
 * Builds four dots and derives their alpha and scale from one running clock, timeElapsed. The
 * constructor prepares the dots, from the atlas or as drawn circles, and advanceTime then moves
 * the clock on and has setPosition work out each dot afresh. No state is kept per dot beyond the
 * display object itself.
 */
#include "shell/LoadingQVAnimation.h"

#include <cmath>

#include "WyPlatform/Util.h"
#include "platform/core/Trace.h"
#include "platform/display/objects/Shape.h"
#include "platform/display/textures/TextureAtlas.h"
#include "platform/storage/Files.h"
#include "platform/storage/Folders.h"

namespace lexoria {

using namespace platform;

namespace {

std::shared_ptr<TextureAtlas> embeddedAtlas() {
  // The weak pointer shares the atlas while something else holds it, without keeping it loaded. A
  // failed load is not remembered, so the next call tries again.
  static std::weak_ptr<TextureAtlas> cached;
  if (auto a = cached.lock()) return a;
  auto xml = readFileBytes(applicationDirectory() / LoadingQVAnimation::ATLAS_XML);
  auto texture = Texture::fromFile((applicationDirectory() / LoadingQVAnimation::ATLAS_PICTURE).string());
  if (!xml || !texture) return nullptr;
  auto atlas = std::make_shared<TextureAtlas>(texture, *xml);
  cached = atlas;
  return atlas;
}

}  // namespace

LoadingQVAnimation::LoadingQVAnimation() {
  static const char* names[4] = {"y", "g", "b", "p"};
  static const std::uint32_t colors[4] = {0xF5B82E, 0x5DBB6B, 0x3F97DB, 0xE06A9E};
  std::shared_ptr<TextureAtlas> atlas;
  try {
    atlas = embeddedAtlas();
  } catch (const std::exception& e) {
    trace(std::string("[LoadingQVAnimation] ") + e.what());
  }
  for (std::size_t i = 0; i < 4; ++i) {
    DisplayObjectPtr dot;
    if (atlas)
      if (auto t = atlas->getTexture(names[i])) dot = make<Image>(t);
    // The fallback works per dot: a missing atlas, or just one missing name, gives a plain circle
    // in that dot's colour.
    if (!dot) {
      auto s = make<Shape>();
      s->beginFill(colors[i]);
      s->drawCircle(26, 26, 26);
      dot = s;
    }
    Util::setPivot(*dot, "center", "center");
    // Centres the row on x = 0: the dots land at -132, -44, 44 and 132.
    dot->setPosition(HSPAN * (static_cast<double>(i) - 1.5), 0);
    addChild(dot);
    dots_[i] = dot;
  }
  setPosition();
}

void LoadingQVAnimation::advanceTime(double seconds) {
  timeElapsed += seconds;
  setPosition();
}

void LoadingQVAnimation::setPosition() {
  for (std::size_t i = 0; i < dots_.size(); ++i) {
    auto& d = *dots_[i];
    // Each dot runs one beat behind the one before. fmod keeps the sign of its first operand, so
    // dot 3 stays negative, and hidden, until three beats have passed.
    double phase = std::fmod(BEAT_PER_SECOND * timeElapsed - static_cast<double>(i), BEAT_LOOPLENGTH);
    if (phase < 0) {
      d.setAlpha(0);
    } else if (phase < TIME_ATTACK) {
      d.setAlpha(ALPHA_BASE + ALPHA_GAIN * phase / TIME_ATTACK);
      d.setScale(ZOOM_BASE + ZOOM_GAIN * phase / TIME_ATTACK);
    } else if (phase < TIME_DECAY1) {
      // Alpha fades towards TIME_DECAY2 while the scale shrinks faster, towards TIME_DECAY1: at
      // phase 0.4 the scale is back to 1 but alpha is still about 0.9.
      d.setAlpha(ALPHA_BASE + ALPHA_GAIN * (TIME_DECAY2 - phase) / (TIME_DECAY2 - TIME_ATTACK));
      d.setScale(ZOOM_BASE + ZOOM_GAIN * (TIME_DECAY1 - phase) / (TIME_DECAY1 - TIME_ATTACK));
    } else if (phase < TIME_DECAY2) {
      d.setAlpha(ALPHA_BASE + ALPHA_GAIN * (TIME_DECAY2 - phase) / (TIME_DECAY2 - TIME_ATTACK));
      d.setScale(ZOOM_BASE);
    } else if (phase < TIME_FINISH) {
      d.setAlpha(0);
      d.setScale(ZOOM_BASE);
    }
  }
}

}  // namespace lexoria
