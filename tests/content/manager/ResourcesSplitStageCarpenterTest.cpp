/*
 * Loads one picture through the split sprite manager from a loopback content server, then has a
 * stage carpenter build a small display tree from a plan that uses the picture twice. The checks
 * follow the objects from the tree into the remove pool, look at which texture is still alive
 * after the repeated request, and end with the pool taking the tree down. The split manager and
 * its router are static state, so the test resets both at its end.
 */
#include "SplitFixture.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/scene/Scene.h"
#include "content/manager/ResourcesSplitSpriteManager.h"
#include "content/manager/ResourcesSplitStageCarpenter.h"
#include "platform/core/ClassRegistry.h"
#include "platform/display/objects/Image.h"
#include "platform/display/objects/Sprite.h"

using lexoria::ResourcesSplitSpriteManager;
using lexoria::ResourcesSplitStageCarpenter;
using lexoria::SpriteManager;
using platform::Value;

namespace {

constexpr const char* kDescription = "LexoriaPackage.speakingPart::ScenePronounceDescription";

// The container itself is not counted. A leaf fails the cast and adds only its own 1.
int countDescendants(const platform::DisplayObjectContainer& c) {
  int n = 0;
  for (int i = 0; i < c.numChildren(); ++i) {
    ++n;
    if (auto inner = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(c.getChildAt(i))) n += countDescendants(*inner);
  }
  return n;
}

}  // namespace

using splittest::SplitTest;

TEST_F(SplitTest, BuilderTakesSplitPicturesAndItsRemovePoolTakesDownTheWholeTree) {
  auto& registry = platform::ClassRegistry::instance();
  // The registry is shared by the whole process, so the class is added only when the name is still
  // free.
  if (!registry.has(kDescription))
    registry.add(kDescription, [] { return std::static_pointer_cast<platform::Object>(lexoria::Scene::create()); });
  ResourcesSplitSpriteManager::install();
  SpriteManager::initWithAssetList(server->root().string() + "/", false, false, false);
  server->writeFile("task/photo.png", splittest::samplePng());
  bool done = false;
  SpriteManager::loadAssetCore(kDescription, Value::array({Value("task/photo.png")}), 1, Value(), [&] { done = true; });
  ASSERT_TRUE(pump([&] { return done; }));

  Value plans = Value::array(
      {Value{{"id", "photo"}, {"name", "photo"}, {"x", 10}},
       Value{{"id", "box"},
             {"inner", Value::array({Value{{"name", "photo.png"}, {"y", 40}},
                                     Value{{"inner", Value::array({Value{{"width", 8}, {"height", 8}}})}}})}}});
  auto root = platform::make<platform::Sprite>();
  engine->stage().addChild(root);
  ResourcesSplitStageCarpenter carpenter(plans);
  carpenter.create(root);
  carpenter.start();
  // The photo, the box, the box's own picture, the nested container and its 8 by 8 child make 5.
  EXPECT_EQ(countDescendants(*root), 5);
  EXPECT_EQ(carpenter.removePoolSize(), 5u);
  // Each picture request made a texture of its own; the second released the first's record.
  auto first = std::dynamic_pointer_cast<platform::Image>(carpenter.getById("photo"));
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->texture()->isDisposed());
  EXPECT_EQ(ResourcesSplitSpriteManager::handOutCount(), 1u);
  carpenter.removeRemovePool();
  EXPECT_EQ(root->numChildren(), 0);
  EXPECT_EQ(carpenter.removePoolSize(), 0u);

  ResourcesSplitSpriteManager::reset();
  SpriteManager::setSplitRouter(nullptr);
}
