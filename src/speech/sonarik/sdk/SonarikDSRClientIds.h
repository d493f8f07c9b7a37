#pragma once
// Status ids, error ids and rejection reasons of the recognition client. Error ids begin
// with "error_", rejection reasons with "reject_reason_"; the request, the reply check and
// the judges all compare these.
namespace lexoria::sonarik {

struct SonarikDSRClientIds {
  static constexpr const char* STATUS_SUSPENDED = "status_suspended";
  static constexpr const char* STATUS_LISTENING = "status_listening";
  static constexpr const char* STATUS_PROCESSING = "status_processing";

  static constexpr const char* ERROR_NETWORK_CONNECTION = "error_network_connection";
  static constexpr const char* ERROR_NETWORK_SECURITY = "error_network_security";
  static constexpr const char* ERROR_SERVER_400 = "error_server_400";
  static constexpr const char* ERROR_SERVER_500 = "error_server_500";
  // A final redirection status: the key travels in the body, so redirects are never
  // followed, and the attempt must still end with an id rather than an empty one.
  static constexpr const char* ERROR_SERVER_300 = "error_server_300";
  static constexpr const char* WARNING_LOCAL = "warning_local";

  static constexpr const char* PROSODYDATA_LOAD_SUCCEEDED = "prosodydata_load_succeeded";
  static constexpr const char* PROSODYDATA_LOAD_FAILED = "prosodydata_load_failed";
  static constexpr const char* ERRORTRACERDATA_LOAD_SUCCEEDED = "errortracerdata_load_succeeded";
  static constexpr const char* ERRORTRACERDATA_LOAD_FAILED = "errortracerdata_load_failed";

  static constexpr const char* REJECT_REASON_UNDER_APPCONFIDENCETHRESHOLD =
      "reject_reason_under_appconfidencethreshold";
  static constexpr const char* REJECT_REASON_NO_SEGMENT = "reject_reason_no_segment";
  static constexpr const char* REJECT_REASON_INPUTTIMEOUT = "reject_reason_inputtimeout";
  static constexpr const char* REJECT_REASON_SERVER_REJECT = "reject_reason_server_reject";
  static constexpr const char* REJECT_REASON_SERVER_CANCEL = "reject_reason_server_cancel";
  static constexpr const char* REJECT_REASON_GRAMMAR_WILDCARD_ONLY = "reject_reason_grammar_wildcard_only";
  static constexpr const char* REJECT_REASON_ERROR_SERVER_63_120 = "reject_reason_error_server_63_120";
  static constexpr const char* REJECT_REASON_ERROR_SERVER_98 = "reject_reason_error_server_98";
  static constexpr const char* REJECT_REASON_ERROR_SERVER_115 = "reject_reason_error_server_115";
  static constexpr const char* REJECT_REASON_ERROR_SERVER_101 = "reject_reason_error_server_101";
  // The stored spelling is "perse".
  static constexpr const char* REJECT_REASON_ERROR_LOCAL_RESULT_PARSE = "reject_reason_error_local_result_perse";

  static constexpr const char* PAUSE_REASON_USERCANCEL = "pause_reason_usercancel";
};

}  // namespace lexoria::sonarik
