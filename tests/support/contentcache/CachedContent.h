#pragma once
// The content cache of a headless test: every application folder under a fresh temporary folder,
// a content server on loopback with an empty file list, and sprites resolved through the cache.
#include <filesystem>
#include <functional>
#include <memory>

#include "support/engine/HeadlessEngine.h"
#include "support/TempAppFolders.h"
#include "support/net/FakeContentServer.h"

namespace testsupport {

// Steps `engine` a frame at a time until pred holds; false after maxFrames frames.
bool stepUntil(HeadlessEngine& engine, const std::function<bool()>& pred, int maxFrames = 3000);

// Sets the cache up; `folders` and `server` are filled in as soon as they exist, so a tear-down
// can clean up after a failure half-way. Fails fatally: call it within ASSERT_NO_FATAL_FAILURE.
void startCachedContent(HeadlessEngine& engine, const char* tempPrefix, std::unique_ptr<TempAppFolders>& folders,
                        std::unique_ptr<net::FakeContentServer>& server);

}  // namespace testsupport
