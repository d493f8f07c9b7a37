/*
 * Names the numeric result codes of the member service and pairs them with a stateless lookup from
 * a code to its detail text. The values are compared with numbers that arrive from outside the
 * program, so a constant can be renamed freely but its number has to stay.
 */
#pragma once
// Result codes shared with the member server, with their short detail texts.
#include <cstdint>
#include <optional>
#include <string>

namespace lexoria {

// Has no data members: the constants and the lookup are used through the type's name, without an
// object.
struct LXResult {
  static constexpr std::uint32_t RESULT_SUCCESS = 0;
  static constexpr std::uint32_t RESULT_ERR_LOGIN_FAILED = 100;
  static constexpr std::uint32_t RESULT_ERR_EXPIRED_SESSION_KEY = 101;
  static constexpr std::uint32_t RESULT_ERR_SESSION_KEY_NOT_FOUND = 102;
  static constexpr std::uint32_t RESULT_ERR_EXPIRED_AUTH_KEY = 103;
  static constexpr std::uint32_t RESULT_ERR_ACCOUNT_LOCK = 104;
  static constexpr std::uint32_t RESULT_ERR_EXPIRED_AUTH = 105;
  static constexpr std::uint32_t RESULT_ERR_AUTH_KEY_NOT_FOUND = 106;
  static constexpr std::uint32_t RESULT_ERR_USER_NOT_FOUND = 107;
  static constexpr std::uint32_t RESULT_ERR_PRIOD_OUTSIDE = 108;
  static constexpr std::uint32_t RESULT_ERR_DURING_SHIPMENT_STOP = 109;
  static constexpr std::uint32_t RESULT_ERR_UNSET_LINEUP_CODE = 110;
  static constexpr std::uint32_t RESULT_ERR_WITHDRAWAL_STUDENT = 111;
  static constexpr std::uint32_t RESULT_ERR_INVALID_PARAMETER = 200;
  static constexpr std::uint32_t RESULT_ERR_NG_WORD = 201;
  static constexpr std::uint32_t RESULT_ERR_MISSMATCH_API_VERSION = 202;
  static constexpr std::uint32_t RESULT_ERR_UNKNOWN_UNIQUE_ID = 300;
  static constexpr std::uint32_t RESULT_MAINTENANCE = 400;
  static constexpr std::uint32_t RESULT_ERR_FORBIDDEN = 403;
  // 500 and 501 are both timeouts; the detail text of 501 names the LX server, that of 500 names
  // no source.
  static constexpr std::uint32_t RESULT_ERR_TIMEOUT_OTHER = 500;
  static constexpr std::uint32_t RESULT_ERR_TIMEOUT = 501;
  static constexpr std::uint32_t RESULT_ERR_OTHER_DEVICE_LOGGEDIN = 503;
  // 504 and 505 report an unfinished step of the member: by their detail texts, the level check
  // has not been taken, or the profile registration is incomplete.
  static constexpr std::uint32_t RESULT_COUSE_UNDECIDED = 504;
  static constexpr std::uint32_t RESULT_NICKNAME_UNDECIDED = 505;
  static constexpr std::uint32_t RESULT_SYSTEM_ERROR = 1000;

  // The detail text of a code; none for 0 and for codes outside the table.
  static std::optional<std::string> getResultDetail(std::uint32_t code);
};

}  // namespace lexoria
