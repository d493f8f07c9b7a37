/*
 * Looks a result code up in a fixed table of Japanese detail texts and leaves the caller to handle
 * codes that have none.
 */
#include "memberapi/LXResult.h"

#include <map>

namespace lexoria {

std::optional<std::string> LXResult::getResultDetail(std::uint32_t code) {
  // Built once, on the first call, and const from then on, so later calls only search it.
  static const std::map<std::uint32_t, const char*> texts = {
      {100, "ユーザID/パスワード不一致"},
      {101, "セッションkey期限切れ"},
      {102, "セッションkey不在"},
      {103, "認証key期限切れ"},
      {104, "アカウントロック"},
      {105, "認証期限切れ"},
      {106, "認証keyが存在しない"},
      {107, "ユーザが存在しない"},
      {108, "契約期間外"},
      {109, "出荷停止中"},
      {110, "ラインナップコード未設定"},
      {111, "退会生エラー"},
      {200, "パラメータ不正"},
      {201, "パラメータ不正 NGワード"},
      {202, "APIバージョン不一致"},
      {300, "存在しないユニークID"},
      {400, "メンテナンス中"},
      {403, "認証権限なし"},
      {500, "タイムアウト"},
      {501, "タイムアウト(LXサーバ)"},
      {503, "別端末ログイン"},
      {504, "レベルチェックの受検が未完了"},
      {505, "プロフィール登録が未完了"},
      {1000, "システムエラー"},
  };
  auto it = texts.find(code);
  // Code 0 and a code such as 502 have no row: they give an empty optional, not a default text.
  if (it == texts.end()) return std::nullopt;
  return std::string(it->second);
}

}  // namespace lexoria
