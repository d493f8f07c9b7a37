#pragma once
// The member-server facade of a developer build without a member server: it starts with a
// canned member as if a login had succeeded and answers lesson and check-test posts as
// successful without sending them. Everything else is the facade's own and reaches the server.
#include <memory>

#include "memberapi/LXQVServerAPIClient.h"

namespace lexoria {

class TestDummyLXQVServerAPIClient : public LXQVServerAPIClient {
public:
  static constexpr const char* UNIQUE_ID = "UID";

  // Made by getInstance when `debug` and the dummy-client switch are both on.
  static void registerFactory();
  // The summary a fresh client holds.
  static Summary cannedSummary();

  TestDummyLXQVServerAPIClient();

  bool isOffline() const override;
  void postLessionList(std::uint32_t courseId, std::uint32_t year, std::uint32_t month, std::uint32_t lessonKind,
                       std::shared_ptr<const LessonInfo> record, MessageCallback callback) override;
  void postCheckTest(std::uint32_t courseId, std::uint32_t year, std::uint32_t month,
                     std::shared_ptr<const CheckTest> record, MessageCallback callback) override;

protected:
  // Stores the current course record of the canned member from the summary's newest course,
  // year and month. Not virtual: the constructor calls it.
  void afterLogin(Summary& summary);
};

}  // namespace lexoria
