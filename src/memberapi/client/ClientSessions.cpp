// The facade's session renewals, login, logout and the tablet login.
#include "memberapi/LXQVServerAPIClient.h"

#include "memberapi/LXQVApiUtils.h"
#include "memberapi/client/ServiceFrame.h"
#include "memberapi/events/LoginHalvenBrowserResultEvent.h"
#include "memberapi/events/LoginResultEvent.h"
#include "memberapi/events/UpdateSessionHalvenBrowserResultEvent.h"
#include "memberapi/events/UpdateSessionResultEvent.h"
#include "platform/core/Trace.h"

namespace lexoria {

using namespace clientreply;

// ---- renewals -------------------------------------------------------------------------------

void LXQVServerAPIClient::renew(Renewal kind, RenewalCallback callback) {
  // The host decides the route for each renewal: with home loading available it takes the tablet's
  // steps, otherwise the manager's plain update. Both routes report through the same four-value
  // callback, so callers need not know which one ran.
  if (host_->homeLoadingAvailable()) sessionUpdateOvra(kind, std::move(callback));
  else sessionUpdate(kind, std::move(callback));
}

// Allows one renewal per request. With renewed false, an expired key starts a renewal, and repeat
// then sends the request again with its own flag set to true. If that second try also answers that
// the key has expired, renewed is true here and failed is called at once, so a server that keeps
// refusing the key cannot cause an endless loop.
void LXQVServerAPIClient::renewOnceThen(bool renewed, Renewal kind, std::function<void()> repeat,
                                        RenewalCallback failed) {
  if (renewed) {
    failed(false, RESULTCODE_SESSIONKEY_EXPIRED, messageOrSystemError(RESULTCODE_SESSIONKEY_EXPIRED), std::nullopt);
    return;
  }
  // The two continuations are moved into the handler because the renewal ends only after several
  // later replies, long after this call has returned.
  renew(kind, [repeat = std::move(repeat), failed = std::move(failed)](bool ok, std::uint32_t c, const Text& message,
                                                                       const Text& errorCode) {
    if (ok) repeat();
    else failed(false, c, message, errorCode);
  });
}

// Narrows the renewal's callback to three values. Nothing is lost, since a regular renewal passes
// no error code.
void LXQVServerAPIClient::updateSession(MessageCallback callback) {
  renew(Renewal::Regular, [callback](bool ok, std::uint32_t code, const Text& message, const Text&) {
    callback(ok, code, message);
  });
}

// Hands the callback on unchanged, because a short-term renewal can carry the error code of its
// summary reply.
void LXQVServerAPIClient::updateSessionShortTerm(ErrorCodeCallback callback) {
  renew(Renewal::ShortTerm, std::move(callback));
}

// Goes straight to the tablet's steps without asking the host whether home loading is available,
// unlike updateSession.
void LXQVServerAPIClient::updateSessionOvra(MessageCallback callback) {
  sessionUpdateOvra(Renewal::Regular, [callback](bool ok, std::uint32_t code, const Text& message, const Text&) {
    callback(ok, code, message);
  });
}

void LXQVServerAPIClient::updateSessionShortTermOvra(ErrorCodeCallback callback) {
  sessionUpdateOvra(Renewal::ShortTerm, std::move(callback));
}

// Common end for an update that was answered but not accepted. A version mismatch goes back to the
// login and the callback is not called, so a caller must not wait for it to release something.
// Otherwise the message goes only to the trace, and the callback receives the bare code.
void LXQVServerAPIClient::sessionUpdateRefused(const char* what, std::uint32_t code, const RenewalCallback& callback) {
  if (code == RESULTCODE_MISSMATCH_API_VERSION) return returnToLogin();
  // A success code can arrive here when the event was not of the expected type. It becomes
  // SYSTEM_ERROR, so a failure is not reported with the code for success.
  const std::uint32_t c = code == RESULTCODE_SUCCESS ? SYSTEM_ERROR : code;
  clearCachedSummary();
  platform::trace(std::string("[LXQVServerAPIClient] ") + what + ": " + messageOrSystemError(c));
  callback(false, c, std::nullopt, std::nullopt);
}

// For an update that ended in an error event. Unlike a refusal, the transport's message is passed
// on to the callback.
void LXQVServerAPIClient::sessionUpdateUnreached(platform::Event& e, const RenewalCallback& callback) {
  auto [code, message] = errorOf(e);
  clearCachedSummary();
  callback(false, code, message, std::nullopt);
}

// Runs the plain renewal as a chain: update the session, store the cookie and trial state, fetch
// the session key, then fetch the summary that matches kind. The callback reports success only
// when the last fetch has succeeded.
void LXQVServerAPIClient::sessionUpdate(Renewal kind, RenewalCallback callback) {
  executeAPI([this] { manager->updateSession(); },
             {
                 {UpdateSessionResultEvent::UPDATE_SESSION,
                  [=, this](platform::Event& e) {
                    const std::uint32_t code = resultCodeOf(e);
                    auto* reply = dynamic_cast<UpdateSessionResultEvent*>(&e);
                    if (code == RESULTCODE_SUCCESS && reply) {
                      // Set before the two fetches start, so the host already has the renewed
                      // cookie while they run.
                      host_->setContentCookie(reply->cookie());
                      LXQVApiUtils::setKembri(reply->isTrial() != 0);
                      // The fetches are part of this renewal: a 101 to them ends it instead of
                      // starting another renewal.
                      getSessionKey(
                          [=, this](bool ok, std::uint32_t keyCode, std::shared_ptr<SessionKey>) {
                            // A failed key fetch ends the chain before the summary is asked for.
                            // It supplies only a code, so there is no message to hand on.
                            if (!ok) return callback(false, keyCode, std::nullopt, std::nullopt);
                            // Adapts the summary's result to the renewal's callback. The error
                            // code is let through only for a short-term renewal; a regular one
                            // reports the code and message alone.
                            auto done = [=](bool ok2, std::uint32_t c, const Text& message, const Text& errorCode) {
                              if (ok2) callback(true, RESULTCODE_SUCCESS, std::nullopt, std::nullopt);
                              else callback(false, c, message, kind == Renewal::ShortTerm ? errorCode : std::nullopt);
                            };
                            if (kind == Renewal::Regular) updateCachedSummary(done, true);
                            else getShortTermSummary(done, true);
                          },
                          true);
                    } else {
                      sessionUpdateRefused("updateSession", code, callback);
                    }
                  }},
                 {ERROR_EVENT, [=, this](platform::Event& e) { sessionUpdateUnreached(e, callback); }},
             });
}

// The tablet's renewal, one step per answer; the steps that the frame scheduler or the tablet
// integration call later do nothing once the client has gone.
void LXQVServerAPIClient::sessionUpdateOvra(Renewal kind, RenewalCallback callback) {
  // Home loading is started first and the key is asked for only after the delay of 1.0, so the two
  // host calls do not run back to back.
  host_->callHomeLoading();
  host_->delayedCall(1.0, life_.bind(this, &LXQVServerAPIClient::ovraFetchHttpsKey, kind, std::move(callback)));
}

void LXQVServerAPIClient::ovraFetchHttpsKey(Renewal kind, const RenewalCallback& callback) {
  host_->getHttpsSessionKey(life_.bind(this, &LXQVServerAPIClient::ovraHttpsKeyAnswered, kind, callback));
}

// Only the presence of the https key matters at this step: its value is not passed on, and the
// next step asks the host for the session key. Without it the renewal stops with the host's code,
// and no update is sent to the server.
void LXQVServerAPIClient::ovraHttpsKeyAnswered(Renewal kind, const RenewalCallback& callback, const Text& httpsKey,
                                               std::uint32_t code, const std::string&) {
  if (!httpsKey) return callback(false, code, messageOrSystemError(code), std::nullopt);
  host_->getSessionKey(life_.bind(this, &LXQVServerAPIClient::ovraSessionKeyAnswered, kind, callback));
}

void LXQVServerAPIClient::ovraSessionKeyAnswered(Renewal kind, const RenewalCallback& callback, const Text& key,
                                                 std::uint32_t code, const std::string&) {
  if (!key) return callback(false, code, messageOrSystemError(code), std::nullopt);
  // Replaces the cached key before the update is sent.
  cachedSessionKey = *key;
  // The request is started from a lambda that needs its own copy of the text, since key is only a
  // reference to what the host passed in for this call.
  const std::string sessionKey = *key;
  executeAPI([this, sessionKey] { manager->updateSessionHalvenBrowser(sessionKey); },
             {
                 {UpdateSessionHalvenBrowserResultEvent::UPDATE_SESSION_HALVEN_BROWSER,
                  platform::Lifetime::call(this, &LXQVServerAPIClient::ovraSessionUpdated, kind, callback)},
                 {ERROR_EVENT, [=, this](platform::Event& e) { sessionUpdateUnreached(e, callback); }},
             });
}

// Takes the server's answer to the tablet update. Refusals share sessionUpdateRefused with the
// plain renewal, so a version mismatch here also ends without the callback.
void LXQVServerAPIClient::ovraSessionUpdated(Renewal kind, const RenewalCallback& callback, platform::Event& e) {
  const std::uint32_t c = resultCodeOf(e);
  auto* reply = dynamic_cast<UpdateSessionHalvenBrowserResultEvent*>(&e);
  if (c != RESULTCODE_SUCCESS || !reply) return sessionUpdateRefused("updateSessionOvra", c, callback);
  host_->setContentCookie(reply->cookie());
  // The tablet path loads the summary before the session key.
  auto summaryLoaded = platform::Lifetime::call(this, &LXQVServerAPIClient::ovraSummaryLoaded, kind, callback);
  // Passing true marks the fetch as already renewed. If it answers with an expired key, the
  // failure goes to ovraSummaryLoaded instead of starting a renewal inside this one.
  if (kind == Renewal::Regular) updateCachedSummary(summaryLoaded, true);
  else getShortTermSummary(summaryLoaded, true);
}

// Last link of the tablet chain. The session key is fetched only once the summary is in, and
// success is reported only when both have arrived. A failed key fetch gives a code without a
// message.
void LXQVServerAPIClient::ovraSummaryLoaded(Renewal kind, const RenewalCallback& callback, bool ok,
                                            std::uint32_t code, const Text& message, const Text& errorCode) {
  if (!ok) return callback(false, code, message, kind == Renewal::ShortTerm ? errorCode : std::nullopt);
  getSessionKey(
      [=](bool keyOk, std::uint32_t keyCode, std::shared_ptr<SessionKey>) {
        if (keyOk) callback(true, RESULTCODE_SUCCESS, std::nullopt, std::nullopt);
        else callback(false, keyCode, std::nullopt, std::nullopt);
      },
      true);
}

// ---- login and logout -----------------------------------------------------------------------

void LXQVServerAPIClient::login(const std::string& memberId, const std::string& password, MessageCallback callback) {
  login(memberId, password, std::move(callback), false);
}

// Sends the credentials, then on success sets the cookie and trial state, loads the user's
// preferences, refreshes the summary and fetches the session key, in that order. The callback
// hears of success only after the key has arrived, so a failed fetch makes the whole login report
// failure even though the server accepted the password.
void LXQVServerAPIClient::login(const std::string& memberId, const std::string& password, MessageCallback callback,
                                bool renewed) {
  executeAPI([this, memberId, password] { manager->login(memberId, password); },
             {
                 {LoginResultEvent::LOGIN,
                  [=, this](platform::Event& e) {
                    const std::uint32_t code = resultCodeOf(e);
                    auto* reply = dynamic_cast<LoginResultEvent*>(&e);
                    if (code == RESULTCODE_SUCCESS && reply) {
                      host_->setContentCookie(reply->cookie());
                      LXQVApiUtils::setKembri(reply->isTrial() != 0);
                      const std::string& id = unique_id();
                      // An empty id is turned into an absent one, the same value that logout uses,
                      // so the host does not load preferences under an empty name.
                      host_->loadUserPreference(id.empty() ? std::nullopt : std::optional<std::string>(id));
                      // These fetches pass false, unlike those inside a renewal: no renewal is
                      // running yet, so each may start one of its own if its key has expired.
                      updateCachedSummary(
                          [=, this](bool ok, std::uint32_t c, const Text& message, const Text&) {
                            if (!ok) return callback(false, c, message);
                            getSessionKey(
                                [=](bool ok2, std::uint32_t kc, std::shared_ptr<SessionKey>) {
                                  if (ok2) callback(true, RESULTCODE_SUCCESS, std::nullopt);
                                  else callback(false, kc, std::nullopt);
                                },
                                false);
                          },
                          false);
                    } else if (code == RESULTCODE_ID_PASSWORD_ERROR) {
                      // Wrong credentials are an ordinary outcome, so they skip the trace that
                      // other refusals write. The cached summaries are still dropped.
                      clearCachedSummary();
                      callback(false, code, std::nullopt);
                    } else if (code == RESULTCODE_SESSIONKEY_EXPIRED) {
                      // The repeat sends the same credentials with renewed set to true, so a
                      // second expired key ends the login. A renewal that fails drops the
                      // summaries before the caller is told.
                      renewOnceThen(renewed, Renewal::Regular, [=, this] { login(memberId, password, callback, true); },
                                    [=, this](bool, std::uint32_t c, const Text& message, const Text&) {
                                      clearCachedSummary();
                                      callback(false, c, message);
                                    });
                    } else if (code == RESULTCODE_MISSMATCH_API_VERSION) {
                      // The callback is not called on this path.
                      returnToLogin();
                    } else {
                      // Success with an unexpected event type counts as a system error, as in
                      // sessionUpdateRefused.
                      const std::uint32_t c = code == RESULTCODE_SUCCESS ? SYSTEM_ERROR : code;
                      clearCachedSummary();
                      platform::trace("[LXQVServerAPIClient] login: " + messageOrSystemError(c));
                      callback(false, c, std::nullopt);
                    }
                  }},
                 {ERROR_EVENT,
                  [=, this](platform::Event& e) {
                    auto [code, message] = errorOf(e);
                    clearCachedSummary();
                    callback(false, code, message);
                  }},
             });
}

void LXQVServerAPIClient::logout(MessageCallback callback) { logout(std::move(callback), false); }

// Preferences and summaries are dropped before the request goes out, so they are gone locally even
// if the server cannot be reached. Doing this in the overload that is repeated matters too: a
// regular renewal loads the summary again, and the repeated logout has to clear it once more.
void LXQVServerAPIClient::logout(MessageCallback callback, bool renewed) {
  host_->loadUserPreference(std::nullopt);
  clearCachedSummary();
  executeAPI([this] { manager->logout(); },
             {
                 {LexoriaResultEvent::RESULT,
                  [=, this](platform::Event& e) {
                    // Logout needs nothing from the reply except its code, so there is no cast to
                    // a specific event type as in login.
                    const std::uint32_t code = resultCodeOf(e);
                    if (code == RESULTCODE_SUCCESS) {
                      callback(true, RESULTCODE_SUCCESS, std::nullopt);
                    } else if (code == RESULTCODE_SESSIONKEY_EXPIRED) {
                      renewOnceThen(renewed, Renewal::Regular, [=, this] { logout(callback, true); },
                                    [=, this](bool, std::uint32_t c, const Text& message, const Text&) {
                                      clearCachedSummary();
                                      callback(false, c, message);
                                    });
                    } else {
                      platform::trace("[LXQVServerAPIClient] logout: " + messageOrSystemError(code));
                      callback(false, code, std::nullopt);
                    }
                  }},
                 {ERROR_EVENT,
                  [=](platform::Event& e) {
                    // No clearing is needed here, since it was done before the request was sent.
                    auto [code, message] = errorOf(e);
                    callback(false, code, message);
                  }},
             });
}

// Logs in with the tablet's session key and reports the member's id and cookie. The callback's
// five values are success, code, id, cookie and message; the id and cookie are filled only on
// success.
void LXQVServerAPIClient::getUniqueId(const std::string& tabletSessionKey, UniqueIdCallback callback) {
  executeAPI([this, tabletSessionKey] { manager->loginHalvenBrowser(tabletSessionKey); },
             {
                 {LoginHalvenBrowserResultEvent::LOGIN_HALVEN_BROWSER,
                  [=, this](platform::Event& e) {
                    const std::uint32_t code = resultCodeOf(e);
                    auto* reply = dynamic_cast<LoginHalvenBrowserResultEvent*>(&e);
                    if (code == RESULTCODE_MISSMATCH_API_VERSION) return returnToLogin();
                    if (!reply || unique_id().empty()) {
                      return callback(false, code, std::nullopt, std::nullopt, std::nullopt);
                    }
                    // Both texts are copied out of the event because the summary's answer comes
                    // later, when this event can no longer be relied on.
                    const std::string id = reply->uniqueId();
                    const std::string cookie = reply->cookie();
                    host_->setContentCookie(cookie);
                    host_->loadUserPreference(unique_id());
                    updateCachedSummary(
                        [=, this](bool ok, std::uint32_t c, const Text& message, const Text&) {
                          if (!ok) return callback(false, c, std::nullopt, std::nullopt, message);
                          // The tablet's key becomes the cached one only after the summary has
                          // loaded, so a failure at that fetch leaves the earlier key in place.
                          cachedSessionKey = tabletSessionKey;
                          callback(true, RESULTCODE_SUCCESS, id, cookie, std::nullopt);
                        },
                        false);
                  }},
                 {ERROR_EVENT,
                  [=](platform::Event& e) {
                    auto [code, message] = errorOf(e);
                    callback(false, code, std::nullopt, std::nullopt, message);
                  }},
             });
}

}  // namespace lexoria
