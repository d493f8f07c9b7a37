/*
 * Connects the lower subsystems to the shell by filling their static hooks, so that they can open
 * dialogs, read saved choices and create scenes without depending on the shell. installEarly does
 * this in one pass, with the HTTP client first. What it installs are mostly functions that look up
 * the preferences, the member client or the saved results when they run, not at installation.
 * courseConfidenceBands is one of them and serves the grading of spoken answers.
 */
#include "shell/StartupWiring.h"

#include "WyPlatform/flow/LessonTimer.h"
#include "WyPlatform/scene/Scene.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "content/ResourceDownloader.h"
#include "dialog/ButtonsModalDialog.h"
#include "content/manager/ResourcesSplitSpriteManager.h"
#include "content/sound/SoundManager.h"
#include "lesson/LessonContentHooks.h"
#include "lesson/LessonDataManager.h"
#include "lesson/lessonDataPlayer/SpokenAnswerGrading.h"
#include "lesson/speakingShared/SpeakingErrorDialog.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "memberapi/util/LXQVContractUtil.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Trace.h"
#include "platform/net/HttpClient.h"
#include "shell/GlobalErrorHandler.h"
#include "config/LessonResults.h"
#include "shell/MemberErrorRouting.h"
#include "config/Preference.h"
#include "config/PreferenceSaved.h"
#include "config/StoredDataNotice.h"
#include "shell/ShellClientHost.h"
#include "shell/ShellSoundEnvironment.h"

namespace lexoria {

using namespace platform;

std::vector<ConfidenceBand> StartupWiring::courseConfidenceBands() {
  std::vector<ConfidenceBand> bands;
  try {
    auto& client = LXQVServerAPIClient::getInstance();
    auto summary = client.summary();
    if (!summary) return bands;
    // An empty member id is passed as nullopt. A result that is no object means there is no
    // current course, and the list stays empty.
    Value course = LessonResults::getCurrentCourseInfo(client.unique_id().empty()
                                                           ? std::nullopt
                                                           : std::optional<std::string>(client.unique_id()));
    if (!course.isObject()) return bands;
    auto courseId = static_cast<std::uint32_t>(course["courseId"].toNumber());
    for (const auto& c : summary->confidence) {
      // Entries of other courses are skipped; if the course has several entries, their ranges are
      // joined into one list in the summary's order.
      if (c.courseId != courseId) continue;
      for (const auto& r : c.rangeList) bands.push_back({static_cast<int>(r.grade), r.lower, r.upper});
    }
  } catch (const std::exception& e) {
    // The failure ends here, so grading goes on with the bands collected before it, possibly none.
    trace(std::string("[StartupWiring] confidence bands: ") + e.what());
  }
  return bands;
}

// The reference is needed only during this call, for the certificate bundle; the timer hook below
// asks Preference::current() instead of keeping it.
void StartupWiring::installEarly(Preference& pref) {
  auto& http = net::HttpClient::main();
  if (!pref.caBundle().empty()) {
    // The configuration is copied, changed and set back, so its other settings survive. This
    // precedes warmUp, so that warming up already uses the bundle; an empty path leaves the client
    // as it is.
    auto cfg = http.config();
    cfg.caBundlePath = pref.caBundle();
    http.setConfig(cfg);
  }
  http.warmUp();

  // The task scenes' groups load through the split-resource loader, their sounds with them.
  ResourcesSplitSpriteManager::install();

  // A host that was set before is kept.
  if (!LXQVServerAPIClient::host()) LXQVServerAPIClient::setHost(std::make_shared<ShellClientHost>());
  MemberErrorRouting::install();
  // Shared by both notices below. It has a single button and its handler returns true whatever the
  // index.
  auto closeOnly = [](const std::string& message) {
    make<ButtonsModalDialog>(message, std::vector<std::string>{GlobalErrorHandler::LABEL_CLOSE},
                             [](int) { return true; }, -1)
        ->start();
  };
  PreferenceSaved::setSaveFailureNotice(closeOnly);
  StoredDataNotice::install(closeOnly);

  LXQVContractUtil::setCourseChoiceSource([](const std::string& uniqueId) -> std::optional<SavedCourseChoice> {
    Value v = LessonResults::getCurrentCourseInfo(uniqueId.empty() ? std::nullopt : std::optional<std::string>(uniqueId));
    // No object means no saved choice, which nullopt tells apart from a choice whose numbers are
    // 0.
    if (!v.isObject()) return std::nullopt;
    SavedCourseChoice c;
    c.courseId = static_cast<std::uint32_t>(v["courseId"].toNumber());
    c.year = static_cast<std::uint32_t>(v["year"].toNumber());
    c.month = static_cast<std::uint32_t>(v["month"].toNumber());
    return c;
  });

  ResourceDownloader::LessonHooks hooks;
  fillLessonHooks(hooks);
  hooks.sceneRequiredAssets = [](const std::string& name) -> std::optional<Value> {
    // The scene is created just to be asked for its list and is disposed right after, without
    // being shown. An unknown name gives nullopt, while a known scene without a list gives a
    // default Value, so the caller can tell the two apart.
    auto scene = ClassRegistry::instance().createAs<Scene>(name);
    if (!scene) return std::nullopt;
    Value list = scene->requiredAssetsList();
    scene->dispose();
    return list.isNull() ? Value() : list;
  };
  ResourceDownloader::setLessonHooks(std::move(hooks));

  StoryBoard::onSceneChangeError = [](const std::string& message, StoryBoard::Answer answer) {
    GlobalErrorHandler::sceneChangeErrorDialog(message, std::move(answer));
  };
  StoryBoard::onDisplayListError = [](const std::string& message, std::function<void()> answered) {
    // The dialog reports which choice was made, but this hook needs only the fact of an answer, so
    // the text is dropped.
    GlobalErrorHandler::jsonErrorDialog(message, [answered](const std::string&) {
      if (answered) answered();
    });
  };
  LessonDataManager::setSceneChangeErrorDialog(
      [](const std::string& place, std::function<void(const std::string&)> onChoice) {
        GlobalErrorHandler::sceneChangeErrorDialog(place, std::move(onChoice));
      });

  SpeakingErrorDialog::setOpener([](const std::string& code) { GlobalErrorHandler::commonErrorDialog(code); });
  // Handed over as a function rather than a list: it looks up the summary and the course when
  // called, and neither need exist yet at this point.
  SpeechGrading::setBandsSource(&StartupWiring::courseConfidenceBands);
  SpokenAnswerGrading::install({&SpeechGrading::isOK, &SpeechGrading::resultBoardResult});
  LessonTimer::setSpeedFactorSource([] {
    // Read whenever the source is asked, so switching debug mode needs no new installation; 1.0
    // means normal speed.
    auto& p = Preference::current();
    return p.debug() ? p.debugHighSpeedTimer() : 1.0;
  });
  SoundManager::setEnvironment(std::make_shared<ShellSoundEnvironment>());
}

}  // namespace lexoria
