// Cost of one Network-phase step of the HTTP client with four transfers in flight, against a
// loopback server that streams endless chunked replies (flat out, or paced like a real link).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "support/net/LoopbackServer.h"

using namespace platform;
using namespace platform::net;
using testsupport::net::LoopbackServer;

namespace {

void stepWithFourTransfers(benchmark::State& state) {
  const bool paced = state.range(0) != 0;
  LoopbackServer server;
  server.get("/stream", [&server, paced](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [&server, paced](size_t, httplib::DataSink& sink) {
      static const std::string chunk(16 * 1024, 'x');
      if (server.stopping() || !sink.write(chunk.data(), chunk.size())) return false;
      // About 1 MB/s per transfer when paced.
      if (paced) std::this_thread::sleep_for(std::chrono::milliseconds(16));
      return true;
    });
  });
  server.start();

  std::uint64_t bytes = 0;
  {
    RunLoop loop;
    HttpClient client(loop);
    std::vector<HttpHandle> handles;
    for (int i = 0; i < 4; ++i) {
      HttpRequest req;
      req.url = server.url("/stream");
      req.keepBody = false;
      HttpHandlers h;
      h.onData = [&bytes](std::string_view c) { bytes += c.size(); };
      handles.push_back(client.start(req, h));
    }
    // Let the four connections open before measuring.
    while (bytes == 0) client.step();

    bytes = 0;
    for (auto _ : state) client.step();
    state.counters["bytes_per_step"] = benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
    state.counters["in_flight"] = static_cast<double>(client.activeCount());
  }
  server.stop();
}

// The longest call (start() or a step) while a fresh client makes its first HTTPS connection with the system CA bundle,
// with and without warmUp() beforehand. (The loopback certificate is not in that bundle, so the
// request ends in a security error; the bundle is parsed all the same.)
void firstTlsConnection(benchmark::State& state) {
  const bool warm = state.range(0) != 0;
  LoopbackServer server(LoopbackServer::Scheme::Https);
  server.get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
  server.start();
  double longest = 0, total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto loop = std::make_unique<RunLoop>();
    auto client = std::make_unique<HttpClient>(*loop);
    if (warm) client->warmUp();
    state.ResumeTiming();
    bool done = false;
    HttpRequest req;
    req.url = server.url("/x");
    HttpHandlers h;
    h.onComplete = [&](const HttpResult&) { done = true; };
    h.onError = [&](const HttpError&) { done = true; };
    auto s0 = std::chrono::steady_clock::now();
    HttpHandle handle = client->start(req, h);
    double worst = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count();
    while (!done) {
      auto t0 = std::chrono::steady_clock::now();
      client->step();
      worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    longest = std::max(longest, worst);
    total += worst;
    state.PauseTiming();
    handle.release();
    client.reset();
    loop.reset();
    state.ResumeTiming();
  }
  state.counters["longest_step_ms"] = longest;
  state.counters["mean_longest_step_ms"] = total / static_cast<double>(state.iterations());
  server.stop();
}

}  // namespace

BENCHMARK(firstTlsConnection)->Arg(0)->Arg(1)->ArgName("warm")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(stepWithFourTransfers)->Arg(0)->Arg(1)->ArgName("paced")->Unit(benchmark::kMicrosecond)->MinTime(1.0);
