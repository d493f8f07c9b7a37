// The facade's session key and its cached summaries.
#include "memberapi/LXQVServerAPIClient.h"

#include "memberapi/client/ServiceFrame.h"
#include "memberapi/events/SessionKeyResultEvent.h"
#include "memberapi/events/ShortTermSummaryResultEvent.h"
#include "memberapi/events/SummaryResultEvent.h"

namespace lexoria {

using namespace clientreply;

// ---- session key and summaries --------------------------------------------------------------

void LXQVServerAPIClient::getSessionKey(ValueCallback<SessionKey> callback) { getSessionKey(std::move(callback), false); }

// On success the callback gets a new SessionKey built from the reply; on failure it gets the code
// and a null pointer. With renewed true an expired key is final, which is what the renewals rely
// on.
void LXQVServerAPIClient::getSessionKey(ValueCallback<SessionKey> callback, bool renewed) {
  executeAPIWithStandardStyleOneResult<SessionKeyResultEvent, SessionKey>(
      [this] { manager->getSessionKey(); }, SessionKeyResultEvent::SESSIONKEY,
      [](SessionKeyResultEvent& r) { return std::make_shared<SessionKey>(r.sessionKey()); }, std::move(callback),
      renewed);
}

void LXQVServerAPIClient::updateCachedSummary(ErrorCodeCallback callback) {
  updateCachedSummary(std::move(callback), false);
}

// The new summary is stored before the callback runs, so the callback can already read it. Each
// refresh points the cache at a new constant object, and anyone still holding the previous pointer
// keeps the old values unchanged.
void LXQVServerAPIClient::updateCachedSummary(ErrorCodeCallback callback, bool renewed) {
  refreshCachedSummary<SummaryResultEvent>(
      [this] { manager->getSummary(); }, SummaryResultEvent::SUMMARY,
      [this](SummaryResultEvent& r) { cachedSummary = std::make_shared<const Summary>(r.summary); },
      std::move(callback), renewed);
}

void LXQVServerAPIClient::getShortTermSummary(ErrorCodeCallback callback) {
  getShortTermSummary(std::move(callback), false);
}

// Works like updateCachedSummary but fills its own cache: success leaves the regular summary
// alone, while a failure reported by the server drops both.
void LXQVServerAPIClient::getShortTermSummary(ErrorCodeCallback callback, bool renewed) {
  refreshCachedSummary<ShortTermSummaryResultEvent>(
      [this] { manager->getShortTermSummary(); }, ShortTermSummaryResultEvent::SHORT_TERM_SUMMARY,
      [this](ShortTermSummaryResultEvent& r) {
        cachedShortTermSummary = std::make_shared<const ShortTermSummary>(r.shortTermSummary);
      },
      std::move(callback), renewed);
}

}  // namespace lexoria
