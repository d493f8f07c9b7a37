/*
 * Turns the text of one reply into an accepted utterance or a reject reason. The reply passes
 * three gates in turn: an emptiness test, a status check on the parser's lines, and the parse of
 * the utterance itself. A failed gate stores its reason and ends the call, so isAccept_ turns true
 * only once all three are passed.
 */
#include "speech/sonarik/service/SendResult.h"

#include <exception>

#include "speech/sonarik/sdk/SonarikDSRClientIds.h"
#include "speech/sonarik/service/RecognizeResultParser.h"

namespace lexoria::sonarik {

namespace {

// First matching row of the status check; empty when the reply goes on to be parsed.
std::string statusRejection(const std::vector<std::string>& lines) {
  using Ids = SonarikDSRClientIds;
  if (lines.size() < 8) return Ids::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE;
  const std::string& status = lines[5];
  if (status == "o") return Ids::REJECT_REASON_SERVER_REJECT;
  if (status == "b") return Ids::REJECT_REASON_ERROR_SERVER_98;
  if (status == "x" || status == "?") return Ids::REJECT_REASON_ERROR_SERVER_63_120;
  if (status == "c") return Ids::REJECT_REASON_SERVER_CANCEL;
  if (status == "s") return Ids::REJECT_REASON_ERROR_SERVER_115;
  if (status == "e") return Ids::REJECT_REASON_ERROR_SERVER_101;
  if (status.empty() && lines[0].empty()) return Ids::REJECT_REASON_SERVER_REJECT;
  if (lines[4] == "WILDCARD_ONLY") return Ids::REJECT_REASON_GRAMMAR_WILDCARD_ONLY;
  return {};
}

}  // namespace

void SendResult::setResultData(std::string_view text, bool prosodyMode) {
  // An empty reply keeps this raw text; for other replies the normalised form replaces it below.
  resultString_ = std::string(text);

  // Emptiness test: a reply of nothing but one CR LF and one LF counts as empty.
  std::string copy(text);
  if (auto at = copy.find("\r\n"); at != std::string::npos) copy.erase(at, 2);
  if (auto at = copy.find('\n'); at != std::string::npos) copy.erase(at, 1);
  if (copy.empty()) {
    rejectReason_ = SonarikDSRClientIds::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE;
    return;
  }

  resultString_ = normaliseLineEnds(text);
  try {
    RecognizeResultParser parser(resultString_);
    parser.prosodyMode(prosodyMode);
    std::string reason = statusRejection(parser.Results());
    if (!reason.empty()) {
      rejectReason_ = std::move(reason);
      return;
    }
    auto utterance = parser.parseUtterance(parser.Results());
    if (!utterance) {
      rejectReason_ = SonarikDSRClientIds::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE;
      return;
    }
    utterance_ = std::move(utterance);
    isAccept_ = true;
  } catch (const std::exception&) {
    rejectReason_ = SonarikDSRClientIds::REJECT_REASON_ERROR_LOCAL_RESULT_PARSE;
  }
}

}  // namespace lexoria::sonarik
