/*
 * Builds the sentence rows of a part and coordinates what runs in them. A new part replaces the
 * rows; a press in one row comes back through allSoundStop(), which quiets the others before the
 * new action begins. Dialogs and pauses hold speech but end a running recording. On OK the rows
 * are read into a result list, stored in the lesson data player, and the scene is asked to move
 * on.
 */
#include "scenes/speakingPart/readAloud/ReadAloudPronunciationDisplay.h"

#include <exception>
#include <utility>

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/stage/UIFactory.h"
#include "content/sound/PronounceSoundManager.h"
#include "lesson/speakingShared/PronouncePartsTweenManager.h"
#include "lesson/speakingShared/SpeakingErrorDialog.h"
#include "platform/core/Trace.h"
#include "scenes/speakingPart/shared/PronounceJudgeCommon.h"
#include "speech/PronouncingJudgeAgent.h"
#include "scenes/speakingPart/shared/SpeakingTaskSceneKit.h"
#include "speech/ReadAloudErrorCode.h"

namespace lexoria {

using platform::Value;
using Display = ReadAloudPronunciationDisplay;
using Row = ReadAloudPronunciationParts;

namespace {

// The picture area ends on the line above the rows.
constexpr double kPictureCenterX = 1104, kPictureCenterY = 386;
// The instruction line moves up into the narrow band between the top bar and the picture area.
constexpr double kMessageX = 164, kMessageY = 143, kMessageSize = 40;
constexpr double kOkX = 1808, kOkY = 1086;
// The row field is as wide as the view: its knob goes inside its right edge, right of the rows'
// retry buttons, where it shows that more sentences lie below.
constexpr double kRowKnobInset = 38, kRowKnobSize = 24;

// One static set serves the rows made here. Names are matched to fields by position, so a changed
// order would silently swap the button pictures.
const Row::Pictures& rowPictures() {
  static const Row::Pictures p{"btn_sound_play_on_n226", "btn_sound_stop_on_n226", "btn_rec_on_n226",
                               "btn_rec_on_n226",        "btn_retry_on_226",       "btn_play_on_n226",
                               "btn_play_stop_on_n226"};
  return p;
}

}  // namespace

Display::ReadAloudPronunciationDisplay(PausableJugglerPtr juggler, CallBack callBack,
                                       std::shared_ptr<LessonDataPlayerReadAloud> lessonDataPlayerReadAloud,
                                       std::shared_ptr<platform::DisplayObjectContainer>)
    : ReadAloudConstructionDisplay(std::move(juggler), std::move(callBack), std::move(lessonDataPlayerReadAloud)),
      judgeAgent(PronounceJudgeCommon::instance()->judgeAgent()),
      currentJudge(PronounceJudgeCommon::instance()->currentJudge()) {}

Display::~ReadAloudPronunciationDisplay() = default;

// --- Stage ------------------------------------------------------------------------------------

Value Display::bottomAreaImageList() {
  // The id is the key by which setStage() finds the button again.
  return Value::array({Value{{"id", "btnOk"}, {"name", "btn_ok"}, {"button", onPush(&Display::onPushOkButton)},
                             {"x", kOkX}, {"y", kOkY}}});
}

Value Display::scrollAreaList() {
  return Value::array({scrollFieldEntry(PICTURE_AREA_WIDTH, PICTURE_AREA_HEIGHT, kPictureCenterX, kPictureCenterY)});
}

// 386 + 380 / 2 = 576, just above the default row area at 580.
double Display::shadowLineY() const { return kPictureCenterY + PICTURE_AREA_HEIGHT / 2; }

void Display::setStage() {
  ReadAloudConstructionDisplay::setStage();
  _shadowLine = AssetLookup::getImage("shadow");
  _shadowLine->setHeight(_shadowLine->height() / 2);
  _shadowLine->setWidth(ReadAloudPronunciationParts::BAND_WIDTH);
  _shadowLine->setPosition(0, shadowLineY());
  _shadowLine->setTouchable(false);
  addChild(_shadowLine);

  // Both row containers are made once and kept across parts; makeRows() fills one of them and
  // shows or hides the scroll field.
  _rowArea = platform::make<platform::Sprite>();
  addChild(_rowArea);
  _rowScrollField = ScrollField::create(ReadAloudPronunciationParts::BAND_WIDTH, rowAreaHeight(),
                                        ReadAloudPronunciationParts::BAND_WIDTH, rowAreaHeight(), 0xffffff, 0.0,
                                        _juggler);
  _rowScrollField->setKnobMargin(-kRowKnobInset);
  _rowScrollField->setKnobSize(kRowKnobSize);
  _rowScrollField->setPosition(0, rowAreaTop());
  _rowScrollField->setVisible(false);
  addChild(_rowScrollField);

  _btnOk = button("btnOk");
  if (_btnOk) _btnOk->activate();
}

// --- Showing a part ---------------------------------------------------------------------------

void Display::updateUI(const Value& part, const std::string& title) {
  // The base shows the part first, so the size and position set below are the ones that remain on
  // the message.
  ReadAloudConstructionDisplay::updateUI(part, title);
  if (auto message = messageText()) {
    message->setFontSize(kMessageSize);
    message->setPosition(kMessageX, kMessageY);
  }
  // onPushOkButton() switched it off for the previous part.
  if (_btnOk) _btnOk->activate();
  makeRows(part["questions"]);
}

// With two questions the rows lie directly on the display, starting at rowAreaTop(). With three
// they go into the scroll field, whose content starts at 0, so the area's top is not added there.
void Display::makeRows(const Value& questions) {
  disposeRows();
  const bool scrolls = questions.size() > ROWS_ON_DISPLAY;
  // Rows hold the display weakly; a strong pointer would form a cycle, since the display owns the
  // rows.
  std::weak_ptr<Row::Owner> owner = SpeakingTaskSceneKit::sharedAs<Row::Owner>(*this);
  double y = 0;
  for (const Value& entry : questions.arr()) {
    auto row = Row::create(owner, static_cast<int>(entry["questionNo"].asNumber(0)), entry["question"], rowPictures(),
                           guard([this](const std::string& image, const std::string& sound, bool ng) {
                             kotuButtonCallBack(image, sound, ng);
                           }));
    if (scrolls) {
      row->setY(y);
      _rowScrollField->content()->addChild(row);
    } else {
      row->setY(rowAreaTop() + y);
      _rowArea->addChild(row);
    }
    y += Row::BAND_HEIGHT;
    _rows.push_back(row);
  }
  _rowScrollField->setVisible(scrolls);
  // Without scrolling the content is as high as the view, which leaves nothing to scroll. The
  // offsets go back to 0 so that a new part does not open where the last one was left.
  _rowScrollField->setContentsHeight(scrolls ? y : rowAreaHeight());
  _rowScrollField->setScrollX(0);
  _rowScrollField->setScrollY(0);
}

void Display::disposeRows() {
  // dispose() takes a row out of its container and ends its attempt; clearing the list alone would
  // leave the row on the stage, held by its parent.
  for (const auto& row : _rows) row->dispose();
  _rows.clear();
}

// --- What runs in the rows --------------------------------------------------------------------

void Display::allSoundStop() {
  // A row's own allSoundStop() does not call back to its owner, so a press that arrives here from
  // a row cannot loop.
  for (const auto& row : _rows) row->allSoundStop();
  PronouncePartsTweenManager::stopBlinkAnimation();
}

void Display::allSoundPause() {
  for (const auto& row : _rows) row->allSoundPause();
}

void Display::holdForDialog() {
  // The recording flag is static and shared by the rows, so one check covers them. A recording is
  // ended, while a playing voice is merely held and can go on after the dialog.
  if (Row::_isRecording) allSoundStop();
  PronounceSoundManager::pauseSpeech();
}

// --- The tip dialog ---------------------------------------------------------------------------

void Display::kotuButtonCallBack(const std::string& imageFile, const std::string& soundFile, bool ng) {
  // Checked before anything is held, so that a missing tip leaves the rows running.
  const std::string code = ReadAloudErrorCode::getErroeCode(ReadAloudErrorCode::DIALOG_PIC_NOT_EXIST);
  // An empty path comes from a phrase without a picture entry; the lookup is not tried.
  if (imageFile.empty()) {
    SpeakingErrorDialog::open(code);
    return;
  }
  try {
    // If the constructor throws, the assignment does not happen and no half-built dialog is kept.
    _tipDialog = platform::make<ReadAloudPronounciationPartsDialog>(imageFile, soundFile, ng, guard([this](bool stopAll) {
      kotuCloseCallBack(stopAll);
    }));
  } catch (const std::exception& e) {
    platform::trace(std::string("[ReadAloudPronunciationDisplay] tip picture: ") + e.what());
    SpeakingErrorDialog::open(code);
    return;
  }
  _tipDialog->start();
  // The rows first: ending a running attempt drops speech and with it the pause level, which
  // must stand at -100 while the tip is open.
  allSoundPause();
  PronounceSoundManager::PauseResumeFunction();
  _isDialog = true;
}

void Display::kotuCloseCallBack(bool stopAll) {
  // True means the tip voice took the place of the rows' held speech, so the rows are put back to
  // idle instead of continuing.
  if (stopAll) allSoundStop();
  _isDialog = false;
  // This runs inside the dialog's own close handler, which touches none of its members after the
  // callback.
  _tipDialog.reset();
}

// --- OK and the stored results ----------------------------------------------------------------

std::shared_ptr<ReadAloudResultModel::PronunciationList> Display::resultList() const {
  // Results follow the order of the rows. A sentence that was not recorded still gets an entry,
  // with an empty voice, so positions match the questions.
  auto list = std::make_shared<ReadAloudResultModel::PronunciationList>();
  for (const auto& row : _rows)
    list->push_back(std::make_shared<ReadAloudResultPronunciationModel>(
        row->recordedVoice(), row->resultKotuButtonConfidenceList(), row->reTryFlg()));
  return list;
}

void Display::onPushOkButton() {
  // Switched off at once so that a second tap cannot store the results and ask for the next part
  // again; updateUI() switches it back on.
  if (_btnOk) _btnOk->deactivate();
  if (_lessonDataPlayerReadAloud) _lessonDataPlayerReadAloud->setPronunciationResultData(resultList());
  allSoundStop();
  sendToScene(TYPE_CALL_NEXT_LESSON);
}

void Display::lastAddModel() {
  // Stores the same list as OK does, but neither stops the rows nor asks for the next part.
  if (_lessonDataPlayerReadAloud) _lessonDataPlayerReadAloud->setPronunciationResultData(resultList());
}

// --- Close, help, pause -----------------------------------------------------------------------

void Display::onPushCloseButton() {
  // Speech is held before the base reacts to the press; pauseModalCloseCallBack() releases it.
  holdForDialog();
  ReadAloudConstructionDisplay::onPushCloseButton();
}

void Display::pauseModalCloseCallBack() {
  ReadAloudConstructionDisplay::pauseModalCloseCallBack();
  PronounceSoundManager::resumeSpeech();
}

void Display::onPushHelpButton() {
  holdForDialog();
  ReadAloudConstructionDisplay::onPushHelpButton();
}

void Display::pause() {
  ReadAloudConstructionDisplay::pause();
  // A recording does not survive a pause: its row goes to the play and retry buttons, and resume()
  // only lets held speech continue.
  if (Row::_isRecording) allSoundStop();
  PronounceSoundManager::pauseSpeech();
}

void Display::resume() {
  ReadAloudConstructionDisplay::resume();
  PronounceSoundManager::resumeSpeech();
}

void Display::dispose() {
  // The dialog goes first and the rows second, while the containers they stand in still exist; the
  // base is torn down last.
  if (_tipDialog) _tipDialog->dismiss();
  _tipDialog.reset();
  disposeRows();
  judgeAgent.reset();
  currentJudge.reset();
  ReadAloudConstructionDisplay::dispose();
}

}  // namespace lexoria
