/*
 * Runs Util::fetchJsonFromURL against a server on the loopback interface and checks how a request
 * ends: with parsed JSON, with a body that does not parse, or with a failed transfer. The fetch
 * helper starts a request and steps the main run loop until the callback has stored a Reply, so
 * the test reads as straight-line code. A trace capture opened before the first request lets the
 * test also check what was logged for the failures.
 */
#include <gtest/gtest.h>

#include <optional>

#include "WyPlatform/Util.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/net/HttpClient.h"
#include "support/net/LoopbackServer.h"

using lexoria::Util;
using platform::Value;

namespace {

struct Reply {
  bool ok;
  Value value, error;
};

std::optional<Reply> fetch(const std::string& url, const std::string& method = "GET", const Value& params = Value::null()) {
  std::optional<Reply> reply;
  Util::fetchJsonFromURL(
      url, [&](bool ok, const Value& v, const Value& e) { reply = Reply{ok, v, e}; }, method, params);
  EXPECT_FALSE(reply) << "answered synchronously";
  // The callback runs from the run loop, so nothing arrives unless it is stepped. The bound turns
  // a request that is not answered into an empty optional, which fails the caller's ASSERT_TRUE
  // instead of hanging.
  for (int i = 0; i < 20000 && !reply; ++i) platform::RunLoop::main().step(0);
  return reply;
}

}  // namespace

TEST(Util, FetchJsonFromURLOverLoopback) {
  auto cfg = platform::net::HttpClient::main().config();
  cfg.pollWaitMs = 2;
  platform::net::HttpClient::main().setConfig(cfg);
  testsupport::net::LoopbackServer server;
  server.get("/json", [](const httplib::Request& req, httplib::Response& res) {
    // Echoing q back proves the parameter's round trip: "x y" holds a space, which has to survive
    // the encoding into the query string.
    res.set_content("{\"a\":1,\"q\":\"" + req.get_param_value("q") + "\"}", "application/json");
  });
  server.get("/text", [](const httplib::Request&, httplib::Response& res) { res.set_content("oops", "text/plain"); });
  server.post("/post", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content("{\"got\":\"" + req.get_param_value("name") + "\"}", "application/json");
  });
  server.get("/broken", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("{\"error\":\"internal\"}", "application/json");
  });
  server.start();
  platform::ScopedTraceCapture cap;

  auto ok = fetch(server.url("/json"), "GET", Value{{"q", "x y"}});
  ASSERT_TRUE(ok);
  EXPECT_TRUE(ok->ok);
  EXPECT_EQ(ok->value, (Value{{"a", 1}, {"q", "x y"}}));
  EXPECT_TRUE(ok->error.isNull());

  auto posted = fetch(server.url("/post"), "POST", Value{{"name", "メンバー"}});
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->value, (Value{{"got", "メンバー"}}));

  auto text = fetch(server.url("/text"));
  ASSERT_TRUE(text);
  EXPECT_FALSE(text->ok);
  EXPECT_TRUE(text->value.isNull());
  // A parse failure reports a number, while a failed request reports the string "ioError"; callers
  // can tell the two apart by type.
  EXPECT_TRUE(text->error.isNumber());
  EXPECT_TRUE(cap.contains("oops"));  // the unparsable body is traced

  // A JSON body on an error status is still a failed request.
  auto broken = fetch(server.url("/broken"));
  ASSERT_TRUE(broken);
  EXPECT_FALSE(broken->ok);
  EXPECT_TRUE(broken->value.isNull());
  EXPECT_EQ(broken->error, Value("ioError"));
  EXPECT_TRUE(cap.contains("Util.fetchJsonFromURL# ioError: HTTP status 500"));

  // The URL is taken while the server still runs, so that after stop() it names a port that has
  // just been closed.
  const std::string closed = server.url("/json");
  server.stop();
  auto io = fetch(closed);
  ASSERT_TRUE(io);
  EXPECT_FALSE(io->ok);
  EXPECT_EQ(io->error, Value("ioError"));
}
