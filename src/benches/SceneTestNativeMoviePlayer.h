#pragma once
// The movie bench: two slots of movies on the native overlay; a touch on a movie hides it.
#include <memory>
#include <string>

#include "benches/OverlayMediaBench.h"

namespace lexoria {

class SceneTestNativeMoviePlayer : public OverlayMediaBench {
public:
  static constexpr const char* NAME = "LexoriaPackage.benches::SceneTestNativeMoviePlayer";
  static constexpr std::size_t SLOTS = 2;
  static constexpr const char* FILES[SLOTS] = {"movies/OP_F8_FLV_VP6_400Kbps_480p.flv",
                                               "contents_in/common/videos/ICOP-1.flv"};

  static std::shared_ptr<SceneTestNativeMoviePlayer> create() { return makeBench<SceneTestNativeMoviePlayer>(); }
  static void registerClass();
  std::string className() const override { return NAME; }

  SceneTestNativeMoviePlayer() : OverlayMediaBench(SLOTS) {}
  platform::Value requiredAssetsList() const override;
  platform::Value getSceneSprites() override;

  // Makes one video object of the platform and drops it at once.
  static void newVideo();

protected:
  Player makePlayer(std::size_t slot) override;
  std::string removedTrace(std::size_t slot) const override;
};

}  // namespace lexoria
