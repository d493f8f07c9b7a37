/*
 * Fetches two settings in a chain and turns them into the stored values that the routing reads.
 * start() clears the previous login's values and asks for the level setting, onLevelSetting()
 * fills the first part of userSelectInfo_ and asks for the modes, and onModeContents() completes
 * and saves both objects before it calls onFetched_. The members carry the half-built result
 * between the callbacks, so a second start() must not overlap a running one. A failure at either
 * step ends the chain in failed(), and onFetched_ is not called.
 */
#include "home/login/PostLoginSequence.h"

#include <algorithm>

#include "WyPlatform/modal/LoadingIndicator.h"
#include "config/LessonResults.h"
#include "home/login/LoginErrorDialog.h"
#include "memberapi/LXQVServerAPIClient.h"

namespace lexoria {

using namespace platform;

namespace {

// The sort is stable, so entries with the same displayOrder keep the order the server sent: orders
// 2, 1, 1 become the two 1s in their old sequence, then the 2.
Value sortedByDisplayOrder(Value list) {
  auto& a = list.arr();
  std::stable_sort(a.begin(), a.end(),
                   [](const Value& x, const Value& y) { return x["displayOrder"].asNumber() < y["displayOrder"].asNumber(); });
  return list;
}

}  // namespace

void PostLoginSequence::start() {
  // One login's values decide its own routing.
  firstGoalSettingFlg_ = true;
  // onModeContents() sets the mode just for ids 1 and 2, so without this reset an earlier login's
  // mode would survive and steer the routing.
  selectedMode_.reset();
  levelId_ = 0;
  userSelectInfo_ = Value::object();
  userSelectContentsInfo_ = Value::object();
  auto id = ctx_.memberId();
  // Removed before the requests go out, so a failed fetch leaves no older level or mode stored for
  // this member.
  LessonResults::removeUserSelectInfo(id);
  ctx_.apiClient->getObjectLevelSetting(
      ctx_.guard([this](bool ok, std::uint32_t code, std::shared_ptr<ObjectLevelSetting> setting) {
        onLevelSetting(ok, code, std::move(setting));
      }));
}

void PostLoginSequence::onLevelSetting(bool ok, std::uint32_t code, std::shared_ptr<ObjectLevelSetting> setting) {
  // A reply that is ok but carries no setting also counts as a failure, which keeps the
  // dereferences below valid.
  if (!ok || !setting) return failed(code);
  Value levels = Value::array();
  for (const auto& l : setting->objectLevelList)
    levels.push(Value::object({{"id", l.id},
                               {"objectLevel", l.objectLevel},
                               {"courseId", l.courseId},
                               {"standardLevelFlg", l.standardLevelFlg},
                               {"name", l.name}}));
  Value vogr = Value::array();
  for (const auto& l : setting->voGrLevelList)
    vogr.push(Value::object({{"id", l.id}, {"voGrLevel", l.voGrLevel}, {"courseId", l.courseId}, {"name", l.name}}));
  std::uint32_t level = 0;
  // levelId is used as a position counted from 1: with five entries, levelId 3 reads index 2. A
  // levelId of 7 would lie past the end, so level stays 0 while levelId_ still becomes 7. Zero is
  // tested first because 0 - 1 would wrap around in unsigned arithmetic.
  if (setting->levelId == 0) firstGoalSettingFlg_ = false;
  else if (setting->levelId <= setting->objectLevelList.size())
    level = setting->objectLevelList[setting->levelId - 1].objectLevel;
  levelId_ = setting->levelId;
  userSelectInfo_.set("level", level);
  userSelectInfo_.set("levelId", setting->levelId);
  userSelectInfo_.set("date", setting->date ? Value(*setting->date) : Value::null());
  userSelectInfo_.set("objectLevelList", levels);
  userSelectInfo_.set("voGrLevelList", vogr);
  ctx_.apiClient->getModeContents(ctx_.guard(
      [this](bool fetched, std::uint32_t failure, const Text&, const Text&, std::shared_ptr<ModeContents> contents) {
        onModeContents(fetched, failure, std::move(contents));
      }));
}

void PostLoginSequence::onModeContents(bool ok, std::uint32_t code, std::shared_ptr<ModeContents> mc) {
  if (!ok || !mc) return failed(code);
  if (mc->selectedModeId == 1 || mc->selectedModeId == 2) {
    selectedMode_ = mc->selectedModeId;
    userSelectInfo_.set("selectedModeId", mc->selectedModeId);
  } else {
    // Any other id is stored as null and leaves selectedMode_ empty, so route() opens neither
    // home.
    userSelectInfo_.set("selectedModeId", Value::null());
  }
  Value modes = Value::array();
  for (const auto& m : mc->modeList)
    modes.push(Value::object({{"modeId", m.modeId}, {"modeName", m.modeName}, {"displayOrder", m.displayOrder}}));
  Value contents = Value::array();
  for (const auto& c : mc->contentList)
    contents.push(Value::object(
        {{"contentTypeId", c.contentTypeId}, {"contentName", c.contentName}, {"displayOrder", c.displayOrder}}));
  userSelectInfo_.set("modeList", sortedByDisplayOrder(modes));
  auto mid = ctx_.memberId();
  LessonResults::saveUserSelectInfo(mid, userSelectInfo_);
  // Starts from what is already stored, so keys not set below are kept. A stored value that is not
  // an object is replaced by an empty one.
  Value base = LessonResults::getUserSelectContentsInfo(mid);
  userSelectContentsInfo_ = base.isObject() ? base : Value::object();
  userSelectContentsInfo_.set("contentsList", sortedByDisplayOrder(contents));
  userSelectContentsInfo_.set("listeningFlg", mc->listeningFlg);
  userSelectContentsInfo_.set("readingFlg", mc->readingFlg);
  userSelectContentsInfo_.set("writingFlg", mc->writingFlg);
  userSelectContentsInfo_.set("speakingEikenFlg", mc->speakingEikenFlg);
  userSelectContentsInfo_.set("speakingPlixFlg", mc->speakingPlixFlg);
  userSelectContentsInfo_.set("vocabularyFlg", mc->vocabularyFlg);
  userSelectContentsInfo_.set("grammerFlg", mc->grammerFlg);
  LessonResults::saveUserSelectContentsInfo(mid, userSelectContentsInfo_);
  // Comes last because the callback may move on to the routing, which reads the finished
  // userSelectInfo_.
  onFetched_();
}

// Straight to the dialog: no delay, no maintenance scene, no form for 102 and 103.
void PostLoginSequence::failed(std::uint32_t code) {
  LoadingIndicator::hide();
  errors_.openDialog(code);
}

}  // namespace lexoria
