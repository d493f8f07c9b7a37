#pragma once
// The short-term course's member for the tour rows that need one: the Stub's replies through a
// facade the row chooses, the member's course, mode and content selection as the login stores
// them, and the first-visit pictures marked shown; restoring gives back the tour's own member.
#include <functional>
#include <memory>
#include <string>

#include "config/LessonResults.h"
#include "dialog/HelpDialog.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/data/Json.h"

namespace screenstour {

class ShortTermMember {
public:
  using ClientFactory = std::function<std::unique_ptr<lexoria::LXQVServerAPIClient>()>;

  static void use(const char* member, ClientFactory factory) {
    auto& old = lexoria::LXQVServerAPIClient::getInstance();
    previousMember() = old.unique_id();
    previousSettings() = lexoria::memberApiSettings();
    auto settings = std::make_shared<lexoria::MemberApiSettings>(*previousSettings());
    settings->debug = true;
    settings->debugUseDummyLXServerAPIClient = true;
    lexoria::LXQVServerAPIClient::disposeInstance();
    lexoria::installMemberApiSettings(settings);
    lexoria::LXQVServerAPIClient::setDummyClientFactory(std::move(factory));
    lexoria::LXQVServerAPIClient::getInstance().unique_id(member);
    lexoria::LessonResults::updateCurrentCourseInfo(member, 1, 2016, 4);
    lexoria::LessonResults::saveUserSelectInfo(
        member, platform::parseJson(R"({"levelId":2,"selectedModeId":2,"objectLevelList":[{"id":1,"name":"レベル3"},)"
                                    R"({"id":2,"name":"レベル4"}],"voGrLevelList":[]})")
                    .value);
    lexoria::LessonResults::saveUserSelectContentsInfo(
        member, platform::parseJson(R"({"listeningFlg":1,"speakingEikenFlg":1,"speakingPlixFlg":0,"readingFlg":1,)"
                                    R"("writingFlg":1,"vocabularyFlg":1,"grammerFlg":0})")
                    .value);
    // The first-visit pictures have their own rows elsewhere; these rows show the screens bare.
    for (const char* t : {lexoria::HelpDialog::TYPE_N180, lexoria::HelpDialog::TYPE_N130,
                          lexoria::HelpDialog::TYPE_N141_A, lexoria::HelpDialog::TYPE_N171,
                          lexoria::HelpDialog::TYPE_N172, lexoria::HelpDialog::TYPE_SASA,
                          lexoria::HelpDialog::TYPE_SBSB, "QV_APP_N221"})
      lexoria::LessonResults::saveHelpDialogShowed(member, t);
  }

  static void restore() {
    lexoria::LXQVServerAPIClient::disposeInstance();
    lexoria::LXQVServerAPIClient::setDummyClientFactory(nullptr);
    if (previousSettings()) lexoria::installMemberApiSettings(previousSettings());
    lexoria::LXQVServerAPIClient::getInstance().unique_id(previousMember());
  }

private:
  static std::string& previousMember() {
    static std::string m;
    return m;
  }
  static std::shared_ptr<const lexoria::MemberApiSettings>& previousSettings() {
    static std::shared_ptr<const lexoria::MemberApiSettings> s;
    return s;
  }
};

}  // namespace screenstour
