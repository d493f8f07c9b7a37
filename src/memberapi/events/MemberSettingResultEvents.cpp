/*
 * Turns four member-setting replies into records. Each Parse reads the result code through the
 * base, then walks from the reply body to its own elements; a missing wrapper gives a null pugixml
 * node, which the readers get as it is. Lists are appended to, so a second Parse on one event
 * would keep the first one's rows.
 */
#include "memberapi/events/MemberSettingResultEvents.h"

#include "memberapi/util/RecordReader.h"
#include "memberapi/util/ReplyReader.h"

namespace lexoria {

void ObjectLevelSettingResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  pugi::xml_node body = reply::body(doc);
  ObjectLevelSetting& s = objectLevelSetting;
  s.levelId = reply::number(body.child("memberInfo"), "levelId");
  s.date = reply::date(body.child("memberInfo"), "date");
  // The brace list fills LS_ObjectLevel by position: objectLevelId goes to id, objectLevel to
  // objectLevel, courseId to courseId. Four of the five fields are std::uint32_t, so two swapped
  // reads would still compile.
  for (pugi::xml_node e : reply::all(body.child("objectLevelList"), "objectLevelInfo"))
    s.objectLevelList.push_back({reply::number(e, "objectLevelId"), reply::number(e, "objectLevel"),
                                 reply::number(e, "courseId"), reply::number(e, "standardLevelFlg"),
                                 reply::text(e, "objectName")});
  for (pugi::xml_node e : reply::all(body.child("voGrLevelList"), "voGrLevelInfo"))
    s.voGrLevelList.push_back({reply::number(e, "voGrLevelId"), reply::number(e, "voGrLevel"),
                               reply::number(e, "courseId"), reply::text(e, "voGrName")});
}

void ModeContentsResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  // Without an error code in the reply this falls back to a plain text, so absence isn't visible
  // here as it is in PostMemberConfigResultEvent.
  errorCode = reply::errorCode(doc).value_or("");
  pugi::xml_node body = reply::body(doc);
  ModeContents& m = modeContents;
  m.selectedModeId = reply::number(body, "selectedModeId");
  m.listeningFlg = reply::number(body, "listeningFlg");
  m.readingFlg = reply::number(body, "readingFlg");
  m.writingFlg = reply::number(body, "writingFlg");
  m.speakingEikenFlg = reply::number(body, "speakingEikenFlg");
  m.speakingPlixFlg = reply::number(body, "speakingPlixFlg");
  m.vocabularyFlg = reply::number(body, "vocabularyFlg");
  m.grammerFlg = reply::number(body, "grammerFlg");
  for (pugi::xml_node e : reply::entries(body.child("modeList"), "modeInfo"))
    m.modeList.push_back({reply::number(e, "modeId"), reply::text(e, "modeName"), reply::number(e, "displayOrder")});
  for (pugi::xml_node e : reply::entries(body.child("contentList"), "contentInfo"))
    m.contentList.push_back(
        {reply::number(e, "contentTypeId"), reply::text(e, "contentName"), reply::number(e, "displayOrder")});
}

void PostMemberConfigResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  errorCode = reply::errorCode(doc);
  memberConfigResult.update = reply::date(reply::body(doc).child("updateInfo"), "date");
}

void LevelCheckResultEvent::Parse(const pugi::xml_document& doc) {
  LexoriaResultEvent::Parse(doc);
  // The courseId element goes into memberLevelId: a reply with courseId 3 gives memberLevelId 3.
  levelCheck.memberLevelId = reply::number(reply::body(doc).child("memberInfo"), "courseId");
}

}  // namespace lexoria
