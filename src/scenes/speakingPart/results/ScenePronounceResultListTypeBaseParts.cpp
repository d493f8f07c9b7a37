/*
 * Builds one result row from two sources and plays its sounds. The commentary gives the script and
 * the model sound, while the record gives the question number, the retry flag and the learner's
 * recording; a null record still yields a row. Each play and stop pair shares one centre and is
 * swapped by visibility, and both pairs stop through the same static call of the judge agent.
 * Picture names are collected during build() so that dispose() can release their textures.
 */
#include "scenes/speakingPart/results/ScenePronounceResultListTypeBaseParts.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/manager/ResourcesSplitSpriteManager.h"
#include "content/manager/ResourcesSplitStageCarpenter.h"
#include "scenes/speakingPart/shared/PronounceJudgeCommon.h"

namespace lexoria {

using platform::Value;
using Row = ScenePronounceResultListTypeBaseParts;

namespace {
// A row's numbers: its buttons' centres on one line, the script between the first and the last,
// the retry mark at the right end.
constexpr double kLine = 115;
constexpr double kScriptMargin = 10;
constexpr double kNumberGap = 2;
constexpr struct {
  double soundX = 100, playX = 1778, retryX = 1987;
  double scriptX = 210, scriptWidth = 1440;
  Placement retryMark{2094, 70, Anchor::Centre};
} AT;
}  // namespace

Row::ScenePronounceResultListTypeBaseParts(std::shared_ptr<ScenePronounceResultBaseModel> record,
                                           RetryCallback onRetry)
    : record_(std::move(record)), onRetry_(std::move(onRetry)) {}

void Row::build(const Value& commentary) {
  judgeAgent = PronounceJudgeCommon::instance()->judgeAgent();
  band_ = platform::make<platform::Quad>(BAND_WIDTH, BAND_HEIGHT, 0xFFFAE6);
  addChild(band_);

  // Notes the picture's name for dispose(), then turns the wanted centre into a corner: a button
  // 100 wide centred on 1778 gets x 1728.
  auto make = [&](const char* picture, double cx, std::function<void()> action) {
    textureNames_.push_back(picture);
    auto b = ResourcesSplitStageCarpenter::newButton(this, "", picture, "", guard(std::move(action)));
    b->setPosition(cx - b->width() / 2, kLine - b->height() / 2);
    b->activate();
    return b;
  };
  btnSoundPlay_ = make("btn_sound_play_on_hatsuon_result", AT.soundX, [this] {
    btnSoundPlay_->setVisible(false);
    btnSoundStop_->setVisible(true);
    // The end of the speech runs the same soundStop() as a press on the stop button, so both ways
    // restore the pair alike.
    judgeAgent->voiceSpeech(_soundFileURL, guard([this](bool) { soundStop(); }));
  });
  btnSoundStop_ = make("btn_sound_stop_on_hatsuon_result", AT.soundX, [this] { soundStop(); });
  btnPlay_ = make("btn_play_on_hatsuon_result", AT.playX, [this] {
    btnPlay_->setVisible(false);
    btnStop_->setVisible(true);
    judgeAgent->playVoiceWithSound(guard([this](bool) {
                                     // If the stop button is already hidden, ownVoiceStop() has
                                     // restored the pair and nothing is left to do.
                                     if (btnStop_->visible()) {
                                       btnStop_->setVisible(false);
                                       btnPlay_->setVisible(true);
                                     }
                                   }),
                                   _recVoice);
  });
  btnStop_ = make("btn_play_stop_on_hatsuon_result", AT.playX, [this] { ownVoiceStop(); });
  btnRetry_ = make("btn_retry_on", AT.retryX, UIFactory::tapped([this] {
    // Playback stops before the owner is told which question to retry. Without a record or a
    // callback the press only stops the sound.
    PronouncingJudgeAgent::stopPlayingVoice();
    if (onRetry_ && record_) onRetry_(record_->partNum(), record_->questionNum());
  }));
  // Both model-sound buttons start hidden; the play button appears further down only if the
  // commentary names a sound file.
  btnSoundPlay_->setVisible(false);
  btnSoundStop_->setVisible(false);
  btnStop_->setVisible(false);

  textureNames_.push_back("shadow");
  auto shadow = ResourcesSplitSpriteManager::getImage("shadow");
  shadow->setHeight(shadow->height() / 2);
  shadow->setWidth(BAND_WIDTH);
  shadow->setTouchable(false);
  addChild(shadow);

  const Value& en = commentary["script"]["enText"];
  // Without a string here script_ stays null and the band keeps its 230 height.
  if (en.isString()) {
    script_ = UIFactory::label(en.asString(),
                               {.style = &TypeWriter::STYLE_PRONOUNCIATION_TEACHING_REGULAR, .size = 50, .hAlign = "left"},
                               {AT.scriptWidth, 10}, Fit::Wrap);
    // Centred on the button line; a script too long for the band starts at its top and grows it.
    const double top = std::max(kScriptMargin, kLine - script_->height() / 2);
    script_->setPosition(AT.scriptX, top);
    // A script 300 high gets top 10, since 115 - 150 is negative, and the band grows to 10 + 300 +
    // 10 = 320. One 100 high gets top 65 and ends at 175, so the band stays at 230.
    band_->setHeight(std::max(BAND_HEIGHT, top + script_->height() + kScriptMargin));
    addChild(script_);
  }

  // Padded to two digits: question 7 shows as 07, and a row without a record shows 00.
  const int q = record_ ? record_->questionNum() : 0;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", q);
  number_ = digits;
  // Both buttons carry the number, so it stays in view when the pair is swapped.
  for (const auto& b : {btnSoundPlay_, btnSoundStop_}) {
    auto label = TypeWriter::textField(number_, TypeWriter::STYLE_PRONOUNCIATION_TEACHING_REGULAR,
                                       Value{{"size", 40}, {"color", 0x0082FF}});
    label->setTouchable(false);
    // Above the button: its picture carries the speaker in the middle.
    label->setPosition(b->width() / 2 - label->width() / 2, -label->height() - kNumberGap);
    b->contents()->addChild(label);
  }

  if (record_ && record_->retryFlg()) {
    textureNames_.push_back("icon_retry");
    retryMark_ = ResourcesSplitSpriteManager::getImage("icon_retry");
    place(*retryMark_, AT.retryMark);
    retryMark_->setTouchable(false);
    addChild(retryMark_);
  }
  if (commentary["soundFile"].isString()) {
    _soundFileURL = commentary["soundFile"].asString();
    btnSoundPlay_->setVisible(true);
  }
  _recVoice = record_ ? record_->recVoice() : nullptr;
  // Without a recording the play button stays in its place but cannot be pressed.
  if (!_recVoice) btnPlay_->deactivate();
}

void Row::soundStop() {
  PronouncingJudgeAgent::stopPlayingVoice();
  btnSoundStop_->setVisible(false);
  // The play button comes back only if there is a sound to play, so a row without one keeps the
  // pair hidden.
  btnSoundPlay_->setVisible(!_soundFileURL.empty());
}

void Row::ownVoiceStop() {
  PronouncingJudgeAgent::stopPlayingVoice();
  btnStop_->setVisible(false);
  btnPlay_->setVisible(true);
}

void Row::dispose() {
  removeFromParent(false);
  removeChildren(0, -1, true);
  // The textures go after the children that draw from them, one release for each name noted in
  // build().
  for (const auto& name : textureNames_) ResourcesSplitSpriteManager::disposeTexture(name);
  textureNames_.clear();
  onRetry_ = {};
  Sprite::dispose();
}

}  // namespace lexoria
