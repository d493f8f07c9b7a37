// A bench's callbacks for one visit: none runs before the first entry, after leaving, or in a
// later visit of the same scene.
#include <functional>
#include <memory>

#include "BenchFixture.h"
#include "benches/SceneTest.h"
#include "platform/core/Event.h"

namespace benchtest {
namespace {

class VisitBench : public lexoria::SceneTest {
public:
  static std::shared_ptr<VisitBench> create() { return makeBench<VisitBench>(); }
  std::function<void()> counter(int& n) const { return whileShown([&n] { ++n; }); }
  using SceneTest::shown;
};

TEST_F(BenchFixture, ABenchCallbackRunsOnlyInTheVisitItWasMadeFor) {
  start();
  ASSERT_TRUE(reachLogin());
  auto bench = VisitBench::create();
  platform::Event enter("willEnterScene"), leave("exitScene");
  int early = 0, first = 0, second = 0;
  auto beforeEntry = bench->counter(early);
  bench->willEnterScene(enter);
  EXPECT_TRUE(bench->shown());
  auto firstVisit = bench->counter(first);
  beforeEntry();
  firstVisit();
  EXPECT_EQ(early, 0) << "made before the first entry";
  EXPECT_EQ(first, 1);
  bench->exitScene(leave);
  EXPECT_FALSE(bench->shown());
  firstVisit();
  bench->willEnterScene(enter);
  auto secondVisit = bench->counter(second);
  firstVisit();
  secondVisit();
  EXPECT_EQ(first, 1) << "after leaving, and in the next visit";
  EXPECT_EQ(second, 1);
  bench->exitScene(leave);
}

}  // namespace
}  // namespace benchtest
