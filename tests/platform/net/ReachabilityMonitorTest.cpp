/*
 * Runs a ReachabilityMonitor against a loopback HTTP server while pumpUntil or step drives the run
 * loop. The server's HEAD handler answers with the code held in status, so storing another code
 * changes the outcome of later checks. The monitor's verdicts arrive through onChange, which must
 * be set before start() so that the first one is caught.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/net/ReachabilityMonitor.h"
#include "support/net/LoopbackServer.h"

using namespace platform;
using namespace platform::net;
using testsupport::net::LoopbackServer;
using testsupport::net::pumpUntil;

namespace {

class ReachabilityMonitorTest : public ::testing::Test {
protected:
  void SetUp() override {
    useManualClock();
    server.head("/chk/chk.txt", [this](const httplib::Request&, httplib::Response& res) {
      res.status = status.load();
      res.set_content("ok", "text/plain");
    });
    server.start();
  }
  void TearDown() override { setMonotonicClock(nullptr); }

  std::size_t hits() const { return server.requestsFor("/chk/chk.txt").size(); }

  // Atomic because httplib runs handlers on its own threads while the test stores new codes.
  std::atomic<int> status{200};
  LoopbackServer server;
  RunLoop loop;
  HttpClient client{loop, HttpClientConfig{"", 5}};
};

TEST_F(ReachabilityMonitorTest, ReportsTheFirstResultAndThenOnlyChanges) {
  ReachabilityMonitor monitor(client, loop, {server.url("/chk/chk.txt"), HttpMethod::Head, 1.0, 0.5});
  std::vector<bool> changes;
  monitor.onChange = [&](bool up) { changes.push_back(up); };
  monitor.start();
  ASSERT_TRUE(pumpUntil(loop, [&] { return changes.size() == 1; }));
  EXPECT_EQ(changes, std::vector<bool>{true});
  EXPECT_TRUE(monitor.available());
  EXPECT_EQ(server.requests().front().method, "HEAD");

  status = 500;
  ASSERT_TRUE(pumpUntil(loop, [&] { return changes.size() == 2; }));
  EXPECT_FALSE(monitor.available());

  // Further failing checks report nothing new.
  std::size_t seen = hits();
  // The server counts a request before the client has handled its answer, so waiting for idle
  // ensures the second failure was processed too.
  ASSERT_TRUE(pumpUntil(loop, [&] { return hits() >= seen + 2 && client.activeCount() == 0; }));
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));

  status = 204;
  ASSERT_TRUE(pumpUntil(loop, [&] { return changes.size() == 3; }));
  EXPECT_TRUE(changes.back());

  monitor.stop();
  seen = hits();
  for (int i = 0; i < 200; ++i) loop.step(1.0 / 60);  // over three intervals
  EXPECT_EQ(hits(), seen);
  EXPECT_EQ(changes.size(), 3u);
}

TEST_F(ReachabilityMonitorTest, UnreachableAddressIsUnavailable) {
  // The address is still asked for after the stop, so the checks go to a port where nobody
  // answers.
  server.stop();
  ReachabilityMonitor monitor(client, loop, {server.url("/chk/chk.txt"), HttpMethod::Head, 1.0, 0.5});
  std::vector<bool> changes;
  monitor.onChange = [&](bool up) { changes.push_back(up); };
  monitor.start();
  ASSERT_TRUE(pumpUntil(loop, [&] { return !changes.empty(); }));
  EXPECT_EQ(changes, std::vector<bool>{false});
  EXPECT_TRUE(monitor.checked());
}

}  // namespace
