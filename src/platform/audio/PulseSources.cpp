/*
 * Asks the sound server for its sources by running a private PulseAudio main loop on the calling
 * thread, which blocks until the answers arrive or the deadline passes. Once the context is ready,
 * two requests go out; their callbacks fill a Query and count down its pending field. Failure
 * gives nullopt, which callers can tell from an empty list.
 */
#include "platform/audio/PulseSources.h"

#include <pulse/pulseaudio.h>

#include <chrono>

namespace platform {

namespace {

struct Query {
  std::vector<PulseSource> sources;
  std::string defaultSource;
  int pending = 0;
  bool failed = false;
};

// Called once per source with eol 0, then once more with a positive eol at the end or a negative
// one on error. info is only valid while eol is 0, so that test comes before its use.
void onSource(pa_context*, const pa_source_info* info, int eol, void* user) {
  auto& q = *static_cast<Query*>(user);
  if (eol < 0) q.failed = true;
  if (eol != 0) {
    --q.pending;
    return;
  }
  if (info->monitor_of_sink != PA_INVALID_INDEX) return;
  q.sources.push_back({info->name ? info->name : "", info->description ? info->description : "", info->mute != 0, false});
}

void onServer(pa_context*, const pa_server_info* info, void* user) {
  auto& q = *static_cast<Query*>(user);
  if (info && info->default_source_name) q.defaultSource = info->default_source_name;
  --q.pending;
}

}  // namespace

std::optional<std::vector<PulseSource>> pulseSources() {
  pa_mainloop* loop = pa_mainloop_new();
  if (!loop) return std::nullopt;
  pa_context* ctx = pa_context_new(pa_mainloop_get_api(loop), "lexoria-microphone");
  if (!ctx) {
    pa_mainloop_free(loop);
    return std::nullopt;
  }
  Query q;
  bool asked = false;
  bool ok = pa_context_connect(ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
  // Bounded in wall time: a hung server must not hold the opening of the microphone.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (ok) {
    const pa_context_state_t state = pa_context_get_state(ctx);
    if (!PA_CONTEXT_IS_GOOD(state)) {
      ok = false;
      break;
    }
    if (state == PA_CONTEXT_READY && !asked) {
      asked = true;
      q.pending = 2;
      // Dropping the operation handle does not cancel the request.
      pa_operation_unref(pa_context_get_server_info(ctx, onServer, &q));
      pa_operation_unref(pa_context_get_source_info_list(ctx, onSource, &q));
    }
    if (asked && q.pending <= 0) break;
    // Recomputed on each pass, so a stream of small events cannot stretch the wait beyond the
    // deadline.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ok = false;
      break;
    }
    if (pa_mainloop_prepare(loop, static_cast<int>(left.count())) < 0 || pa_mainloop_poll(loop) < 0 ||
        pa_mainloop_dispatch(loop) < 0) {
      ok = false;
      break;
    }
  }
  // The callbacks point at q on this stack, and the context uses the loop's API, so the context is
  // released before the loop.
  pa_context_disconnect(ctx);
  pa_context_unref(ctx);
  pa_mainloop_free(loop);
  if (!ok || q.failed) return std::nullopt;
  // Marked only now because the default name and the list come from separate answers.
  for (auto& s : q.sources) s.isDefault = s.name == q.defaultSource;
  return q.sources;
}

}  // namespace platform
