#pragma once
// The base of the tests that talk to the fake member server on loopback: the server running
// with the test credential, settings that reach it, a manual clock, the library's trace lines
// kept out of the output (and printed when a test fails), and stepping of the main loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "memberapi/LexoriaQvManager.h"
#include "memberapi/util/Logger.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "support/memberserver/FakeMemberServer.h"
#include "support/memberserver/MemberApiTestEnvironment.h"

namespace memberserver {

class MemberServerTest : public ::testing::Test {
public:
  void SetUp() override {
    trustTestServers();
    clock_ = platform::useManualClock(1000);
    lexoria::Logger::setLogLevel(lexoria::Logger::LOG_LEVEL_DEBUG);
    server_.start();
    settings_ = settingsFor(server_);
  }
  // A subclass drops whatever talks to the server before it calls this.
  void TearDown() override {
    if (HasFailure()) std::fprintf(stderr, "%s\n", quiet_.joined().c_str());
    server_.stop();
    lexoria::Logger::setLogLevel(lexoria::Logger::LOG_LEVEL_DEBUG);
    platform::setMonotonicClock(nullptr);
  }

  // Steps the main loop (10 ms of manual time a step) until `cond` holds.
  static bool stepUntil(const std::function<bool()>& cond) {
    for (int i = 0; i < 20000 && !cond(); ++i) platform::RunLoop::main().step(0.01);
    return cond();
  }
  // Steps until the manager has no request left, then a few more steps for what follows.
  static void settle(const lexoria::LexoriaQvManager& manager) {
    stepUntil([&] { return manager.pendingRequests() == 0; });
    for (int i = 0; i < 5; ++i) platform::RunLoop::main().step(0.01);
  }

  FakeMemberServer server_{kTestCredential};
  std::shared_ptr<lexoria::MemberApiSettings> settings_;
  std::shared_ptr<platform::ManualClock> clock_;
  platform::ScopedTraceCapture quiet_;  // keeps the library's lines out of the test output
};

}  // namespace memberserver
