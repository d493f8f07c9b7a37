/*
 * Runs one sentence row: the model voice, a judged recording, its playback and the badges under
 * the key phrases. Starting any of these first stops whatever runs in the sibling rows through the
 * owner. A recording goes to the shared judge, whose token confidences rebuild the badges and
 * whose score decides between play and retry buttons or a fresh start. Visible buttons double as
 * state, since the stopping code looks at them to learn what runs. Phrase fields, confidences and
 * badges are parallel lists indexed like the judge's tokens.
 */
#include "scenes/speakingPart/readAloud/ReadAloudPronunciationParts.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "platform/display/objects/Shape.h"
#include "content/sound/PronounceSoundManager.h"
#include "content/sound/SoundManager.h"
#include "scenes/speakingPart/shared/PronounceJudgeCommon.h"
#include "lesson/speakingShared/PronouncePartsTweenManager.h"
#include "speech/PronouncingJudgeAgent.h"
#include "speech/PronouncingJudgeUtil.h"

namespace lexoria {

using platform::Value;
using Row = ReadAloudPronunciationParts;

namespace {

// Vertical centre of the band, on which the row's buttons are centred.
constexpr double kLine = Row::BAND_HEIGHT / 2;
constexpr double kSoundX = 100;
constexpr double kPhraseLeft = 210;
// Phrases and the badges under them together sit in the middle of the band.
constexpr double kPhraseTop = 30;
constexpr double kPhraseSize = 67;
// One line of the phrase size; the badge hangs from its bottom.
constexpr double kPhraseHeight = 100;
// The record button, its indicator, play and stop-playback share this centre; visibility decides
// which one is seen.
constexpr double kPlaceX = 1880;
constexpr double kRetryX = 2090;
constexpr double kNumberSize = 40;
constexpr std::uint32_t kNumberColor = 0x0082FF;
// The number sits on a small white plate across the bottom edge of the button, clear of its icon.
constexpr double kNumberDrop = 58, kPlateWidth = 58, kPlateHeight = 40;
// Phrases are cut without their spaces; a word space keeps them apart.
constexpr double kPhraseGap = 17;
// Half the key phrases may be NG: 1 of 2 clears the sentence, 2 of 3 does not.
constexpr double kClearedNgShare = 0.5;

std::string text(const Value& v) { return v.isString() ? v.asString() : std::string(); }
// Gives no value for a missing or empty path, unlike text(), which gives an empty string.
std::optional<std::string> path(const Value& v) {
  return v.isString() && !v.asString().empty() ? std::optional<std::string>(v.asString()) : std::nullopt;
}
bool isKeyPhrase(const Value& phrase) { return phrase["pointType"].asNumber(0) == 1; }

// Uses the object's present size, so the object must have its picture already: one 200 wide
// centred on 1880 starts at 1780.
void centreAt(platform::DisplayObject& o, double cx, double cy) { o.setPosition(cx - o.width() / 2, cy - o.height() / 2); }

}  // namespace

std::shared_ptr<Row> Row::create(std::weak_ptr<Owner> owner, int rowNumber, const Value& sentence,
                                 const Pictures& pictures, ReadAloudKotuButton::PressCallback onBadge) {
  // Building is a separate step so that it runs on a row already held by its shared pointer. A row
  // that is merely constructed has no buttons or phrases.
  auto row = platform::make<Row>(std::move(owner), rowNumber, sentence, pictures, std::move(onBadge));
  row->build();
  return row;
}

Row::ReadAloudPronunciationParts(std::weak_ptr<Owner> owner, int rowNumber, Value sentence, Pictures pictures,
                                 ReadAloudKotuButton::PressCallback onBadge)
    : owner_(std::move(owner)),
      rowNumber_(rowNumber),
      sentence_(std::move(sentence)),
      pictures_(std::move(pictures)),
      onBadge_(std::move(onBadge)) {}

Row::~ReadAloudPronunciationParts() = default;


void Row::build() {
  auto common = PronounceJudgeCommon::instance();
  judgeAgent_ = common->judgeAgent();
  judge_ = common->currentJudge();

  // Added first so that it lies beneath everything else in the row.
  band_ = platform::make<platform::Quad>(BAND_WIDTH, BAND_HEIGHT, 0xFFFAE6);
  addChild(band_);
  auto shadow = AssetLookup::getImage("shadow");
  shadow->setHeight(shadow->height() / 2);
  shadow->setWidth(BAND_WIDTH);
  shadow->setTouchable(false);
  addChild(shadow);

  // Wraps a member function in guard(), centres the button on the row's line and leaves it active;
  // the caller decides whether it is visible.
  auto make = [&](const std::string& picture, double cx, void (Row::*action)()) {
    auto b = UIFactory::newButton(this, "", picture, "", guard([this, action] {
      (this->*action)();
    }));
    centreAt(*b, cx, kLine);
    b->activate();
    return b;
  };
  btnSoundPlay_ = make(pictures_.soundPlay, kSoundX, &Row::onPushSoundPlay);
  btnSoundStop_ = make(pictures_.soundStop, kSoundX, &Row::endModelVoice);
  btnRec_ = make(pictures_.rec, kPlaceX, &Row::onPushRec);
  recIndicator_ = AssetLookup::getImage(pictures_.recIndicator);
  recIndicator_->setTouchable(false);
  centreAt(*recIndicator_, kPlaceX, kLine);
  addChild(recIndicator_);
  btnPlay_ = make(pictures_.play, kPlaceX, &Row::onPushPlay);
  btnPlayStop_ = make(pictures_.playStop, kPlaceX, &Row::endPlayback);
  btnRetry_ = make(pictures_.retry, kRetryX, &Row::onPushRetry);
  // An untouched row shows just the model voice and record buttons.
  for (const auto& o : {btnSoundStop_, btnPlay_, btnPlayStop_, btnRetry_}) o->setVisible(false);
  recIndicator_->setVisible(false);

  char digits[16];
  // Row 3 becomes "03". Sixteen characters hold any 32-bit number with its sign.
  std::snprintf(digits, sizeof digits, "%02d", rowNumber_);
  number_ = digits;
  // Both buttons get the number so that it stays in view when one replaces the other.
  for (const auto& b : {btnSoundPlay_, btnSoundStop_}) {
    auto label = TypeWriter::textField(number_, TypeWriter::STYLE_PRONOUNCIATION_TEACHING_REGULAR,
                                       Value{{"size", kNumberSize}, {"color", kNumberColor}});
    label->setTouchable(false);
    const double cx = b->width() / 2, cy = b->height() / 2 + kNumberDrop;
    auto plate = platform::make<platform::Shape>();
    plate->beginFill(0xFFFFFF, 1);
    // A corner radius of 20, half the height of 40, gives the plate fully round ends.
    plate->drawRoundRect(cx - kPlateWidth / 2, cy - kPlateHeight / 2, kPlateWidth, kPlateHeight, kPlateHeight / 2);
    plate->setTouchable(false);
    b->contents()->addChild(plate);
    label->setPosition(cx - label->width() / 2, cy - label->height() / 2);
    b->contents()->addChild(label);
  }

  double x = kPhraseLeft;
  for (const auto& phrase : sentence_["phrases"].arr()) {
    const bool key = isKeyPhrase(phrase);
    auto field = TypeWriter::textField(text(phrase["phrase"]), TypeWriter::STYLE_PRONOUNCIATION_TEACHING_QUESTION,
                                       Value{{"size", kPhraseSize}, {"color", key ? KEY_PHRASE_COLOR : PHRASE_COLOR}},
                                       BAND_WIDTH, kPhraseHeight);
    field->setTouchable(false);
    field->setPosition(x, kPhraseTop);
    // The next phrase starts after the measured width: one 300 wide at 210 puts its neighbour at
    // 210 + 300 + 17 = 527.
    x += field->width() + kPhraseGap;
    addChild(field);
    phraseTexts_.push_back(field);
    // The lists grow together, with -1 for not judged and a null badge for a plain phrase, so an
    // index means the same phrase in each of them.
    confidences_.push_back(-1);
    badges_.push_back(key ? std::make_unique<ReadAloudKotuButton>(field, "kotsu_icons_ok", "kotsu_icons_ng", phrase)
                          : nullptr);
  }
}

void Row::ownerStopsAll() {
  // The owner's stop reaches this row as well as its siblings; if the owner is gone, the row at
  // least stops itself.
  if (auto owner = owner_.lock())
    owner->allSoundStop();
  else
    allSoundStop();
}

// --- Ending and pausing what runs ------------------------------------------------------------

void Row::cancelAttempt() {
  if (judgeAgent_ && (judgeAgent_->getSonaActivateStatus() || PronouncingJudgeAgent::getMicStatus()) && judge_)
    judge_->cancelRecordingOrProcessingAndLessonTimer();
  // The agent's state is not tied to one row, but the indicator is. An idle row therefore skips
  // this part and keeps its buttons as they are.
  if (recIndicator_ && recIndicator_->visible()) {
    SoundManager::resetSpeeches(false);
    endAttempt();
  }
}

void Row::allSoundStop() {
  cancelAttempt();
  // A visible stop button is the sign that its voice is running.
  if (btnPlayStop_ && btnPlayStop_->visible()) endPlayback();
  if (btnSoundStop_ && btnSoundStop_->visible()) endModelVoice();
}

void Row::allSoundPause() {
  cancelAttempt();
  // Held after the attempt has ended, because ending it resets speech and would undo the hold.
  PronounceSoundManager::pauseSpeech();
}

void Row::delayForIOS(std::function<void()> next) { PronounceSoundManager::delayForIOS(std::move(next)); }

// --- Model voice -----------------------------------------------------------------------------

void Row::onPushSoundPlay() {
  // Must come before the stop button is shown: allSoundStop() takes a visible stop button for a
  // running voice and would end this one at once.
  ownerStopsAll();
  PronouncePartsTweenManager::stopBlinkAnimation();
  soundPlaying_ = true;
  btnSoundPlay_->setVisible(false);
  btnSoundStop_->setVisible(true);
  PronouncePartsTweenManager::blinkAnimation(btnSoundStop_);
  judgeAgent_->voiceSpeech(path(sentence_["soundFile"]), guard([this](bool) {
    // A voice that was stopped by hand also completes; by then the flag is down and nothing is
    // ended twice.
    if (soundPlaying_ && btnSoundStop_->visible()) endModelVoice();
  }));
}

void Row::endModelVoice() {
  // Cleared first: stopping the channel runs the voice's completion, which must find it ended.
  soundPlaying_ = false;
  btnSoundStop_->setVisible(false);
  btnSoundPlay_->setVisible(true);
  PronouncingJudgeAgent::stopPlayingVoice();
  PronouncePartsTweenManager::stopBlinkAnimation();
}

// --- One judged attempt ----------------------------------------------------------------------

void Row::onPushRec() {
  ownerStopsAll();
  SoundManager::stopSpeech();
  btnRec_->setVisible(false);
  recIndicator_->setVisible(true);
  PronouncePartsTweenManager::blinkAnimation(recIndicator_);
  // Raised before the judge starts, since the result callbacks below are ignored while it is down.
  attemptRunning_ = true;
  _isRecording = true;
  PronouncingJudgeUtil::Callbacks callbacks;
  callbacks.onResultForTokens = guard([this](const std::vector<sonarik::Token>& tokens) {
    if (!attemptRunning_) return;
    std::vector<double> confidences;
    confidences.reserve(tokens.size());
    // NaN becomes 0, which still gives a badge; a comparison with NaN would be false whichever way
    // it was made.
    for (const auto& t : tokens) confidences.push_back(std::isnan(t.confidence()) ? 0 : t.confidence());
    onResultForTokens(confidences);
  });
  callbacks.onResult = guard([this](double score, double, double) {
    if (attemptRunning_) onResult(score);
  });
  // Not tied to attemptRunning_, because onResult() lowers that flag.
  callbacks.onResultSuccess = guard([this](std::int32_t, double, PronouncingJudgeUtil::Continuation) {
    onResultSuccess();
  });
  callbacks.onResultFail = guard([this](double, PronouncingJudgeUtil::Continuation) {
    onResultFail();
  });
  // The judge is told how many phrases there are, as its tokens are matched to them by index.
  const auto phrases = static_cast<std::int32_t>(sentence_["phrases"].size());
  judge_->start(RECORD_LIFE, text(sentence_["grammarFile"]), phrases, RECORD_LIMIT, std::move(callbacks));
}

void Row::onResultForTokens(const std::vector<double>& confidences) { upDateBadge(confidences); }

void Row::onResult(double score) {
  // The judge has ended its attempt itself; cancelling it here, inside its own countdown's
  // callback, would free that countdown under it.
  attemptRunning_ = false;
  // Shows play and retry; on a failed recognition the branch below turns this back into the record
  // button.
  endAttempt();
  // The failure value is a marker compared exactly, not a low score. The row returns to recording,
  // loses its badges and counts as one to try again.
  if (score == PronouncingJudgeUtil::RECOGNIZE_FAIL) {
    onPushRetry();
    recordedVoice_.reset();
    for (std::size_t i = 0; i < confidences_.size(); ++i) {
      confidences_[i] = -1;
      if (badges_[i]) badges_[i]->createKotuButton(-1, this, {});
    }
    reTryFlg_ = true;
  } else {
    recordedVoice_ = judgeAgent_->getLastRecording();
  }
  _isRecording = false;
}

void Row::onResultSuccess() {
  delayForIOS(guard([this] {
    SoundManager::playSpeech("se_tryAgain");
    // The row may be disposed during the delay, which drops the agent.
    if (judgeAgent_) recordedVoice_ = judgeAgent_->getLastRecording();
  }));
}

void Row::onResultFail() {
  delayForIOS([] { SoundManager::playSpeech("se_Wrong"); });
}

void Row::endAttempt() {
  // Reached from a cancel as well as from a result. Only in the first case can the flag still be
  // up, and only then must the judge be told to stop.
  if (attemptRunning_ && judge_) judge_->cancelRecordingOrProcessingAndLessonTimer();
  attemptRunning_ = false;
  _isRecording = false;
  PronouncePartsTweenManager::stopBlinkAnimation();
  recIndicator_->setVisible(false);
  btnPlay_->setVisible(true);
  btnRetry_->activate();
  btnRetry_->setVisible(true);
}

// --- Play back and retry ---------------------------------------------------------------------

void Row::onPushPlay() {
  ownerStopsAll();
  playingBack_ = true;
  PronouncePartsTweenManager::blinkAnimation(btnPlayStop_);
  if (!recordedVoice_) return;
  btnPlay_->setVisible(false);
  btnPlayStop_->setVisible(true);
  SoundManager::playSpeechFromSound(recordedVoice_, guard([this](bool) {
    if (playingBack_ && btnPlayStop_->visible()) endPlayback();
  }));
}

void Row::endPlayback() {
  // Lowered before the voice is stopped, so the voice's completion does not come back here.
  playingBack_ = false;
  // Play and record share one place, so play returns only if the record button is not standing
  // there.
  if (!btnRec_->visible()) btnPlay_->setVisible(true);
  btnPlayStop_->setVisible(false);
  PronouncePartsTweenManager::stopBlinkAnimation();
  PronouncingJudgeAgent::stopPlayingVoice();
}

void Row::onPushRetry() {
  ownerStopsAll();
  SoundManager::stopSpeech();
  btnRec_->setVisible(true);
  btnPlay_->setVisible(false);
  btnPlayStop_->setVisible(false);
  btnRetry_->deactivate();
  btnRetry_->setVisible(false);
  // Drops the recording alone: badges and confidences of the last judgement stay until a new
  // result replaces them.
  recordedVoice_.reset();
  PronouncePartsTweenManager::stopBlinkAnimation();
  UIFactory::tapSound();
}

// --- Badges ----------------------------------------------------------------------------------

void Row::upDateBadge(std::vector<double> confidences) {
  reTryFlg_ = true;
  // Fits the tokens to the phrases: with four phrases and three tokens the fourth gets 0, and
  // surplus tokens are cut off.
  confidences.resize(confidences_.size(), 0);
  int keys = 0, ng = 0;
  for (std::size_t i = 0; i < badges_.size(); ++i) {
    // Plain phrases have no badge, keep -1 and do not count towards the share.
    if (!badges_[i]) continue;
    ++keys;
    badges_[i]->createKotuButton(confidences[i], this,
                                 guard([this](const std::string& image, const std::string& sound, bool isNg) {
                                   onBadge(image, sound, isNg);
                                 }));
    confidences_[i] = confidences[i];
    if (badges_[i]->reTryFlg()) ++ng;
  }
  // A sentence without key phrases has ng at 0 and is cleared before the division, which would
  // otherwise divide by zero.
  if (ng == 0 || static_cast<double>(ng) / keys <= kClearedNgShare) reTryFlg_ = false;
}

void Row::onBadge(const std::string& imageFile, const std::string& soundFile, bool ng) {
  // Empty once the row is disposed, so a late press does nothing.
  if (onBadge_) onBadge_(imageFile, soundFile, ng);
}

void Row::setModelData(const ReadAloudResultPronunciationModel& model) {
  // A stored voice brings back the state after a finished attempt; without one the record button
  // stays.
  if (model.recVoice()) {
    btnRec_->setVisible(false);
    recIndicator_->setVisible(false);
    btnPlay_->setVisible(true);
    recordedVoice_ = model.recVoice();
    btnRetry_->setVisible(true);
    btnRetry_->activate();
  }
  // The try-again flag is worked out anew from the stored confidences, not copied from the model.
  upDateBadge(model.kotubuttonConfidenceList());
}

// --- Disposal --------------------------------------------------------------------------------

void Row::dispose() {
  // The judge is cancelled only for this row's own attempt, as it may be serving another row. The
  // static recording flag must fall too, or the display would believe a recording still runs.
  if (attemptRunning_) {
    if (judge_) judge_->cancelRecordingOrProcessingAndLessonTimer();
    attemptRunning_ = false;
    _isRecording = false;
  }
  for (auto& b : badges_)
    if (b) b->dispose();
  removeFromParent(false);
  // The range from 0 to -1 covers all children, which are disposed along with the row.
  removeChildren(0, -1, true);
  onBadge_ = {};
  judge_.reset();
  judgeAgent_.reset();
  Sprite::dispose();
}

}  // namespace lexoria
