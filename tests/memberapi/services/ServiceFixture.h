/*
 * Gives service tests a manager and a way to wait for the events its calls raise. SetUp runs the
 * base fixture first, builds the manager on its settings, and then attaches the recorder. A test
 * starts a call through m(); callAndWait steps the loop until the recorder holds one more event,
 * and lastAs or lastCode reads it. login() leaves the recorder and the server's request list
 * empty, so later counts start from zero.
 */
#pragma once
// A manager talking to the fake member server on loopback, with a recorder that keeps a copy of
// every event raised on it.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "memberapi/LexoriaQvManager.h"
#include "memberapi/events/HomeVersionResultEvent.h"
#include "memberapi/events/LexoriaErrorEvent.h"
#include "memberapi/events/LoginResultEvent.h"
#include "memberapi/events/MemberSettingResultEvents.h"
#include "memberapi/events/NoticeInfoResultEvent.h"
#include "memberapi/events/PostShortTermLessonResultEvent.h"
#include "memberapi/events/ShortTermSummaryResultEvent.h"
#include "memberapi/events/StepClearPaceResultEvent.h"
#include "memberapi/events/StudyHistoryResultEvent.h"
#include "memberapi/events/StudyRecordResultEvent.h"
#include "memberapi/events/SummaryResultEvent.h"
#include "memberapi/util/Logger.h"
#include "memberapi/util/ValueUtil.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Trace.h"
#include "platform/net/HttpClient.h"
#include "support/memberserver/FakeMemberServer.h"
#include "support/memberserver/MemberApiTestEnvironment.h"
#include "support/memberserver/MemberServerTest.h"

namespace services_test {

using namespace lexoria;

// Copies are kept because an event reaches the listener only by reference, while tests look at it
// after the dispatch has returned.
class EventCopies {
public:
  explicit EventCopies(platform::EventDispatcher& target) {
    // An event whose type is not in this list is never recorded, and a wait for it runs out. A new
    // event needs its type here and its class in record().
    for (const char* type : {"login", "result", "error", "home", "flag", "contentinfo", "summary", "shortTermSummary",
                             "NoticeInfoResultEvent", "message", "studyHistory", "shortTermStudyHistory",
                             "studyRecord", "stepClearPace", "mastery_traning", "object_level", "modeContents",
                             "memberConfig", "levelCheck", "SHLesson"})
      target.addEventListener(type, listener_);
  }
  std::size_t size() const { return events_.size(); }
  void clear() { events_.clear(); }
  const platform::Event& last() const { return *events_.back(); }
  // Needs at least one recorded event. A last event that is neither a result nor an error makes
  // the reference cast throw std::bad_cast.
  std::uint32_t lastCode() const {
    auto* r = dynamic_cast<const LexoriaResultEvent*>(events_.back().get());
    return r ? r->resultCode : dynamic_cast<const LexoriaErrorEvent&>(*events_.back()).code;
  }
  // The last event of type T; fails the test when the last event is another one.
  template <class T>
  const T& lastAs() const {
    // Stands in after a failure: ADD_FAILURE does not leave the function, so a valid reference
    // must still be returned.
    static T none;
    if (events_.empty()) {
      ADD_FAILURE() << "no event";
      return none;
    }
    auto* t = dynamic_cast<const T*>(events_.back().get());
    if (!t) {
      ADD_FAILURE() << "last event is " << events_.back()->type();
      return none;
    }
    return *t;
  }

private:
  template <class T>
  bool copy(platform::Event& e) {
    // The typeid check asks for the exact class. With the cast alone, an event derived from T
    // would match and be sliced to T in the copy.
    if (auto* t = dynamic_cast<T*>(&e); t && typeid(*t) == typeid(T)) {
      events_.push_back(std::make_shared<T>(*t));
      return true;
    }
    return false;
  }
  void record(platform::Event& e) {
    // The chain stops at the first class that matches. The comma expression turns the failure into
    // a bool, so a class not listed fails the test and is not stored.
    copy<LoginResultEvent>(e) || copy<HomeVersionResultEvent>(e) || copy<UpdateCheckResultEvent>(e) ||
        copy<ContentInfoListResultEvent>(e) || copy<SummaryResultEvent>(e) || copy<ShortTermSummaryResultEvent>(e) ||
        copy<NoticeInfoResultEvent>(e) || copy<MessageResultEvent>(e) || copy<StudyHistoryResultEvent>(e) ||
        copy<ShortTermStudyHistoryResultEvent>(e) || copy<StudyRecordResultEvent>(e) ||
        copy<StepClearPaceResultEvent>(e) || copy<MasteryTraningResultEvent>(e) ||
        copy<ObjectLevelSettingResultEvent>(e) || copy<ModeContentsResultEvent>(e) ||
        copy<PostMemberConfigResultEvent>(e) || copy<LevelCheckResultEvent>(e) ||
        copy<PostShortTermLessonResultEvent>(e) || copy<LexoriaResultEvent>(e) || copy<LexoriaErrorEvent>(e) ||
        (ADD_FAILURE() << "unexpected event class for " << e.type(), true);
  }
  std::vector<std::shared_ptr<platform::Event>> events_;
  platform::Listener listener_ = platform::makeListener([this](platform::Event& e) { record(e); });
};

class ServiceTest : public memberserver::MemberServerTest {
protected:
  void SetUp() override {
    MemberServerTest::SetUp();
    manager_ = std::make_unique<LexoriaQvManager>(LexoriaQvManager::OS_WINDOWS, memberserver::kTestDeviceUuid,
                                                  LexoriaQvManager::MODE_STAGING, "./stub/", settings_);
    events_ = std::make_unique<EventCopies>(*manager_);
  }
  void TearDown() override {
    // The manager was built on settings_ from the base fixture, so it goes before that fixture is
    // torn down.
    manager_.reset();
    MemberServerTest::TearDown();
  }
  LexoriaQvManager& m() { return *manager_; }
  // `n` is the total held since the last clear, not the number of new events.
  bool waitEvents(std::size_t n) {
    return stepUntil([&] { return events_->size() >= n; });
  }
  void settle() { MemberServerTest::settle(*manager_); }
  // Starts a call and waits for its one event.
  template <class F>
  ::testing::AssertionResult callAndWait(F&& call) {
    // Counted before the call, so an event raised synchronously inside it satisfies the wait too.
    std::size_t before = events_->size();
    call();
    if (!waitEvents(before + 1)) return ::testing::AssertionFailure() << "no event";
    return ::testing::AssertionSuccess();
  }
  void login() {
    // A failed ASSERT leaves only login(), not the test that called it.
    ASSERT_TRUE(callAndWait([&] { m().login("member01", "pass"); }));
    ASSERT_EQ(m().uniqueId(), "U-7F3A0001");
    // Settling comes before the two clears, so that late effects of the login are wiped with the
    // rest and not counted against the test.
    settle();
    server_.clearRequests();
    events_->clear();
  }
  std::string digest() const {
    return ValueUtil::getHashValue(std::string_view(memberserver::kTestDeviceUuid)).value();
  }

  std::unique_ptr<LexoriaQvManager> manager_;
  std::unique_ptr<EventCopies> events_;
};

}  // namespace services_test
