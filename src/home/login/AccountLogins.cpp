/*
 * Sends the login, session update and logout requests and keeps the list of saved accounts in step
 * with the replies. Both ways of logging in meet in updateAccountFile(), which records the account
 * and hands over to the post-login sequence. Failures go to the error dialog object. A logout ends
 * here instead, by rewriting the list and choosing the layout that fits what is left.
 */
#include "home/login/AccountLogins.h"

#include <algorithm>

#include "WyPlatform/modal/LoadingIndicator.h"
#include "home/login/LoginErrorDialog.h"
#include "home/login/LoginForm.h"
#include "home/login/LoginLayouts.h"
#include "home/login/PostLoginSequence.h"
#include "memberapi/LXQVServerAPIClient.h"

namespace lexoria {

using namespace platform;

// The busy indicator, over its touch-blocking layer when `blocking`, and the scene's buttons off.
void AccountLogins::busy(bool blocking) {
  LoadingIndicator::show(blocking);
  ctx_.scene.deactivateButtons();
}

void AccountLogins::login() {
  busy(true);
  std::string id = form_.memberId();
  // The password leaves the input as soon as the request has it.
  std::string password = form_.takePassword();
  ctx_.apiClient->login(id, password, ctx_.guard([this](bool ok, std::uint32_t code, const Text& message) {
    onLoggedIn(ok, code, message);
  }));
  std::fill(password.begin(), password.end(), '\0');
}

void AccountLogins::onLoggedIn(bool ok, std::uint32_t code, const Text& message) {
  if (ok) return updateAccountFile();
  errors_.onApiError(code, message);
}

void AccountLogins::accountLogin(const Value& entry) {
  busy(true);
  std::string uid = entry["uniq_id"].asString();
  // The client must have the account's id before the session update is requested.
  // updateAccountFile() later reads it back as the key of the entry.
  ctx_.apiClient->unique_id(uid);
  // uid is captured by value, because the entry reference may be gone when the reply arrives.
  ctx_.apiClient->updateSession(ctx_.guard([this, uid](bool ok, std::uint32_t code, const Text& message) {
    onSessionUpdated(uid, ok, code, message);
  }));
}

void AccountLogins::onSessionUpdated(const std::string& uid, bool ok, std::uint32_t code, const Text& message) {
  if (ok) return updateAccountFile();
  auto& accounts = ctx_.accounts;
  // These three codes also drop the account from the saved list. The list is rewritten only if the
  // entry was there, and removed altogether when it was the last one. The error is reported in
  // either case.
  if ((code == 102 || code == 103 || code == 503) && accounts && accounts->existsData()) {
    Value stored = accounts->load();
    if (stored.isObject() && stored.obj().erase(uid)) {
      if (stored.obj().empty()) accounts->remove();
      else accounts->save(stored);
    }
  }
  errors_.onApiError(code, message);
}

void AccountLogins::logout(const Value& entry) {
  busy(false);
  std::string uid = entry["uniq_id"].asString();
  ctx_.apiClient->unique_id(uid);
  // Whatever the server answers, the account leaves the saved list.
  ctx_.apiClient->logout(ctx_.guard([this, uid](bool, std::uint32_t, const Text&) { onLoggedOut(uid); }));
}

void AccountLogins::onLoggedOut(const std::string& uid) {
  // The remaining accounts are collected from the layout's list, not loaded from storage. With A
  // and B listed, logging out A saves B and shows the account layout; logging out B as well
  // removes the storage and shows the login form.
  Value rest = Value::object();
  for (const auto& [key, value] : layouts_.account().obj())
    if (key != uid) rest.set(key, value);
  if (!rest.obj().empty()) {
    ctx_.accounts->save(rest);
    layouts_.viewAccountLogin();
  } else {
    ctx_.accounts->remove();
    layouts_.viewLogin(false);
  }
  LoadingIndicator::hide();
}

// Adds the account to those already saved. The id is the key, so a repeated login replaces its
// entry and refreshes the nickname, which is empty without a summary. The post-login sequence
// starts even when there is no account storage.
void AccountLogins::updateAccountFile() {
  auto& accounts = ctx_.accounts;
  Value stored = accounts && accounts->existsData() ? accounts->load() : Value::object();
  if (!stored.isObject()) stored = Value::object();
  std::string uid = ctx_.apiClient->unique_id();
  auto summary = ctx_.apiClient->summary();
  stored.set(uid, Value::object({{"uniq_id", uid}, {"nickname", summary ? summary->nickName : std::string()}}));
  if (accounts) accounts->save(stored);
  postLogin_.start();
}

}  // namespace lexoria
