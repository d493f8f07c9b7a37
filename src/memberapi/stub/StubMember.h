#pragma once
// The embedded default's member server: answers the Stub access modes' requests in the
// process, as a small stateful peer. The stub folder holds the replies as files (the templates)
// and "member.json" (the demo accounts); what a member does (results posted, notices and
// praise messages read, goal, mode, levels and push settings) is kept per member in one state
// file, written atomically after every change, so that progress survives a restart.
//
// Services that carry no member state are answered by their file as it stands.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "platform/core/Value.h"

namespace lexoria {

class StubMember {
public:
  // `stateFile` empty: the state lives in memory only.
  StubMember(std::filesystem::path folder, std::filesystem::path stateFile);

  // The reply document to a request of the service `path`; none when the service's file
  // answers as it stands.
  std::optional<std::string> answer(std::string_view path, std::string_view requestDocument);

  // The process's peer of a stub folder (made on first use, state read then).
  static StubMember& shared(const std::filesystem::path& folder, const std::filesystem::path& stateFile);
  // Drops every shared peer: the next request reads the state file again (a restart, in tests).
  static void forgetShared();

  // The password digest that "member.json" stores: PBKDF2-HMAC-SHA256 of the password with
  // the account's salt, as lower-case hexadecimal.
  static std::string passwordDigest(std::string_view password, std::string_view salt);

  static constexpr const char* ACCOUNTS_FILE = "member.json";
  // The state file's name in the data folder.
  static constexpr const char* STATE_FILE = "stub_member.json";

private:
  struct Request;
  std::string login(const Request& r);
  // The member services, for the member the request names.
  std::string sessionUpdate(const Request& r, platform::Value& member);
  std::string regularSummary(const Request& r, platform::Value& member);
  std::string shortTermSummary(const Request& r, platform::Value& member);
  std::string summary(const Request& r, platform::Value& member, bool shortTerm);
  std::string noticeList(const Request& r, platform::Value& member);
  std::string messageRead(const Request& r, platform::Value& member);
  std::string objectLevelSetting(const Request& r, platform::Value& member);
  std::string modeContents(const Request& r, platform::Value& member);
  std::string memberConfiguration(const Request& r, platform::Value& member);
  std::string selectLesson(const Request& r, platform::Value& member);
  std::string pushSetting(const Request& r, platform::Value& member);
  std::string studyHistory(const Request& r, platform::Value& member);
  std::string studyRecord(const Request& r, platform::Value& member);
  std::string shortTermDoors(const Request& r, platform::Value& member);
  std::string regularLessonPost(const Request& r, platform::Value& member);
  std::string shortTermLessonPost(const Request& r, platform::Value& member);
  std::string lessonPost(const Request& r, platform::Value& member, bool shortTerm);

  // The member's state object (made from the account's defaults on first use); null when the
  // request's member id names no account.
  platform::Value* member(const std::string& uniqueId);
  const platform::Value* account(const std::string& uniqueId) const;
  // A demo account that starts from the reply templates' lesson states ("sampleProgress" of
  // its account); every other member's progress is only its own results.
  bool sampleProgress(const std::string& uniqueId) const;
  // Writes the state file; a failure marks the request's change as not kept.
  void save();
  std::unique_ptr<pugi::xml_document> loadTemplate(std::string_view path) const;

  std::filesystem::path folder_;
  std::filesystem::path stateFile_;
  platform::Value accounts_;  // the "accounts" array of member.json
  platform::Value state_;     // {"members": {uniqueId: {...}}}
  bool unsaved_ = false;      // the last save of this request failed
};

}  // namespace lexoria
