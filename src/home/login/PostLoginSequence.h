#pragma once
// What follows a login: the goal-level setting and the mode-and-contents setting fetched one
// after the other and stored in the member's "user_select_info" and "user_select_contents_info";
// a failed fetch opens the error dialog at once. The values of one login decide its own routing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "home/login/LoginContext.h"
#include "platform/core/Value.h"

namespace lexoria {

class LoginErrorDialog;
struct ModeContents;
struct ObjectLevelSetting;

class PostLoginSequence {
public:
  // `onFetched` is called once both fetches have succeeded.
  PostLoginSequence(LoginContext& context, LoginErrorDialog& errors, std::function<void()> onFetched)
      : ctx_(context), errors_(errors), onFetched_(std::move(onFetched)) {}

  // The member's "user_select_info" is deleted, then the fetches run.
  void start();

  bool firstGoalSettingFlg() const { return firstGoalSettingFlg_; }
  const std::optional<std::uint32_t>& selectedMode() const { return selectedMode_; }
  std::uint32_t levelId() const { return levelId_; }
  const platform::Value& userSelectInfo() const { return userSelectInfo_; }

private:
  using Text = std::optional<std::string>;

  void onLevelSetting(bool ok, std::uint32_t code, std::shared_ptr<ObjectLevelSetting> setting);
  void onModeContents(bool ok, std::uint32_t code, std::shared_ptr<ModeContents> contents);
  void failed(std::uint32_t code);

  LoginContext& ctx_;
  LoginErrorDialog& errors_;
  std::function<void()> onFetched_;
  bool firstGoalSettingFlg_ = true;
  std::optional<std::uint32_t> selectedMode_;
  std::uint32_t levelId_ = 0;
  platform::Value userSelectInfo_;
  platform::Value userSelectContentsInfo_;
};

}  // namespace lexoria
