/*
 * Builds the result row of one question as a column of blocks with a line of buttons below, and
 * plays either the model sound or the member's own voice. build() makes a block for each
 * commentary entry that is present, stacks them and wires the buttons. A report from the sound bar
 * goes to the board's callback first and then replaces the process-wide shared bar. That pointer
 * owns nothing, so a row has to clear it before its bar goes away.
 */
#include "scenes/speakingPart/results/ScenePronounceResultChartTypeBaseParts.h"

#include <utility>

#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/manager/ResourcesSplitSpriteManager.h"
#include "content/manager/ResourcesSplitStageCarpenter.h"
#include "content/sound/PronounceSoundManager.h"
#include "content/sound/SoundManager.h"
#include "scenes/speakingPart/shared/PronounceJudgeCommon.h"

namespace lexoria {

using platform::Value;
using Row = ScenePronounceResultChartTypeBaseParts;

namespace {
// Returned by reference so that callers can assign to it as well as read it.
CommonSeekBarControl*& sharedBar() {
  static CommonSeekBarControl* bar = nullptr;
  return bar;
}
constexpr double kBlockGap = 60;
// The sound bar in its block, and the centres of the buttons on the line below the blocks (the
// retry mark stands on the retry button's middle line).
constexpr struct {
  Placement seekBar{100, 80};
  double playCentreX = 800, retryCentreX = 1057, retryMarkCentreX = 1170;
} AT;

}  // namespace

CommonSeekBarControl* Row::activeSeekBarControl() { return sharedBar(); }

Row::ScenePronounceResultChartTypeBaseParts(std::shared_ptr<ScenePronounceResultBaseModel> record,
                                            RetryCallback onRetry)
    : record_(std::move(record)), onRetry_(std::move(onRetry)) {}

// Covers a row destroyed without dispose(), which would otherwise leave the shared pointer
// dangling.
Row::~ScenePronounceResultChartTypeBaseParts() {
  if (seekBar_ && sharedBar() == seekBar_.get()) sharedBar() = nullptr;
}

platform::ImagePtr Row::takeImage(const std::string& name) {
  // One entry per take, so dispose() hands a name back as often as it was taken here.
  textureNames_.push_back(name);
  return ResourcesSplitSpriteManager::getImage(name);
}

platform::DisplayObjectPtr Row::textBlock(const char* heading, const std::string& text) {
  auto block = platform::make<platform::Sprite>();
  auto head = takeImage(heading);
  block->addChild(head);
  auto field = UIFactory::label(text, {.style = &TypeWriter::STYLE_PRONOUNCIATION_TEACHING_REGULAR_VERTICAL, .size = 46},
                                {CONTENTS_MAX_WIDTH, 10}, Fit::Wrap);
  field->setY(head->height());
  block->addChild(field);
  return block;
}

platform::DisplayObjectPtr Row::seekBarBlock(const std::string& soundFile) {
  // Reduces a path to its bare name: "a/b/q1.mp3" becomes "q1". A name without a slash is kept
  // from its start, and only a lower-case ".mp3" with something before it is cut off.
  std::string name = soundFile.substr(soundFile.find_last_of('/') == std::string::npos ? 0 : soundFile.find_last_of('/') + 1);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".mp3") == 0) name.resize(name.size() - 4);
  auto player = SoundManager::createPronounceSeekableSpeechPlayerSetForSound(name, ResourcesSplitSpriteManager::getSound(name));
  seekBar_ = platform::make<PronounceSeekBarControl>(CONTENTS_MAX_WIDTH - 25, player, guard([this](CommonSeekBarControl* bar) {
    onSeekBarReport(bar);
  }));
  seekBar_->seekBarBGTextureName = "sound_indi_base_co";
  seekBar_->seekBarPlayedTextureName = "sound_indi_co";
  seekBar_->buttonPlayTextureName = "btn_question_play_n227_n230";
  seekBar_->buttonStopTextureName = "btn_question_stop_n227_n230";
  seekBar_->seekBarCursorTextureName = "sound_indi_grip";
  seekBar_->font = "PronunciationTeachingFontRegular";
  seekBar_->fontSize = 50;
  seekBar_->color = 0x0077CC;  // the time reads on the cream ground
  ResourcesSplitStageCarpenter::withSplitLookups([this] { seekBar_->createUI(); });
  seekBar_->activate();
  lexoria::place(*seekBar_, AT.seekBar);
  // The bar keeps its offset inside this wrapper, since build() moves only the block itself.
  auto block = platform::make<platform::Sprite>();
  block->addChild(seekBar_);
  return block;
}

void Row::build(const Value& commentary) {
  judgeAgent = PronounceJudgeCommon::instance()->judgeAgent();
  // Sets later questions apart from the row above. The invisible spacer counts as a block, so it
  // adds its 100 plus the gap of 60, 160 in all.
  if (record_ && record_->questionNum() != 1) {
    auto spacer = platform::make<platform::Quad>(10, 100, 0xFFFFFF);
    spacer->setAlpha(0);
    blocks_.push_back(spacer);
  }
  // The order of these checks is the order on the screen. Entries that are missing or not strings
  // are skipped, while an empty string still gets its heading.
  if (commentary["questionText"].isString())
    blocks_.push_back(textBlock("result_t_question", commentary["questionText"].asString()));
  if (commentary["imageFile"].isString()) {
    auto picture = takeImage(SpriteManager::resourceNameFromPath(commentary["imageFile"].asString()));
    picture->setX((CONTENTS_MAX_WIDTH - picture->width()) / 2);
    auto block = platform::make<platform::Sprite>();
    block->addChild(picture);
    blocks_.push_back(block);
  }
  if (commentary["soundFile"].isString()) blocks_.push_back(seekBarBlock(commentary["soundFile"].asString()));
  if (commentary["explanationText"].isString())
    blocks_.push_back(textBlock("result_t_comment", commentary["explanationText"].asString()));
  const Value& script = commentary["script"];
  if (script["enText"].isString()) blocks_.push_back(textBlock("result_t_eng", script["enText"].asString()));
  if (script["jpText"].isString()) blocks_.push_back(textBlock("result_t_ip", script["jpText"].asString()));

  // Blocks of 200 and 300 stand at 0 and 260 and leave y at 620, which puts the button line at
  // 680. Without blocks the line is at 60.
  double y = 0;
  for (const auto& block : blocks_) {
    block->setY(y);
    addChild(block);
    y += block->height() + kBlockGap;
  }

  const double line = y + kBlockGap;
  auto place = [line](const ActivatableButtonPtr& b, double cx) { b->setPosition(cx - b->width() / 2, line); };
  // The buttons do not go through takeImage(), so their textures are listed by hand for dispose()
  // to release.
  textureNames_.insert(textureNames_.end(), {"btn_play_on_hatsuon_result", "btn_play_stop_on_hatsuon_result", "btn_retry_on"});
  btnPlay_ = ResourcesSplitStageCarpenter::newButton(this, "", "btn_play_on_hatsuon_result", "", guard([this] {
    stopSharedBar();
    // Swapped before playback starts, because the end callback goes by whether the stop button is
    // visible.
    btnPlay_->setVisible(false);
    btnStop_->setVisible(true);
    judgeAgent->playVoiceWithSound(
        guard([this](bool) {
          // Once a tap on stop has hidden the button, a later end report does nothing.
          if (btnStop_->visible()) ownVoiceStop();
        }),
        _recVoice);
  }));
  btnStop_ = ResourcesSplitStageCarpenter::newButton(this, "", "btn_play_stop_on_hatsuon_result", "", guard([this] {
    ownVoiceStop();
  }));
  // Sound is stopped before the retry is passed on. Without a record the tap only silences the
  // row.
  btnRetry_ = ResourcesSplitStageCarpenter::newButton(this, "", "btn_retry_on", "", UIFactory::tapped(guard([this] {
    stopSharedBar();
    SoundManager::stopSpeech();
    SoundManager::resetSpeeches(true);
    if (onRetry_ && record_) onRetry_(record_->partNum(), record_->questionNum());
  })));
  place(btnPlay_, AT.playCentreX);
  // On the same centre as the play button, so the two change places without a shift.
  place(btnStop_, AT.playCentreX);
  place(btnRetry_, AT.retryCentreX);
  for (const auto& b : {btnPlay_, btnStop_, btnRetry_}) b->activate();
  btnStop_->setVisible(false);

  if (showsRetryMark()) {
    retryMark_ = takeImage("icon_retry");
    // The mark's bottom edge meets the button's middle: with the line at 680, a button 120 high
    // and a mark 40 high, y is 700 and the bottom 740.
    retryMark_->setPosition(AT.retryMarkCentreX - retryMark_->width() / 2, line + btnRetry_->height() / 2 - retryMark_->height());
    retryMark_->setVisible(record_ && record_->retryFlg());
    addChild(retryMark_);
  }
  _recVoice = record_ ? record_->recVoice() : nullptr;
  // Without a recording both voice buttons stay inactive, while retry still works.
  if (!_recVoice) {
    btnPlay_->deactivate();
    btnStop_->deactivate();
  }
}

// Acts on whichever row's bar is shared, not just this row's own.
void Row::stopSharedBar() {
  if (auto* bar = sharedBar()) bar->stop();
}

// Serves both the stop button and the natural end of playback, and returns the pair to its play
// state.
void Row::ownVoiceStop() {
  stopSharedBar();
  PronouncingJudgeAgent::stopPlayingVoice();
  btnStop_->setVisible(false);
  btnPlay_->setVisible(true);
}

void Row::onSeekBarReport(CommonSeekBarControl* bar) {
  // Without a board callback the bar is never recorded as shared, so setActivateCallBack() is
  // needed for bars to stop one another. After dispose() reports end here too.
  if (!activateCallBack) return;
  activateCallBack(bar);
  // Cleared first: rewinding the bar reports it stopped, which reaches this again.
  if (auto* shared = sharedBar(); shared && shared != bar) {
    sharedBar() = nullptr;
    shared->reset();
  }
  // Comes last so that it overrides anything a nested report stored during the rewind.
  sharedBar() = bar;
}

void Row::resume() {
  try {
    PronounceSoundManager::resumeSpeech();
  } catch (const std::exception&) {
  }
  _isPaused = false;
}

void Row::dispose() {
  // Done while the bar still exists, as disposing the blocks below takes it down.
  if (seekBar_ && sharedBar() == seekBar_.get()) sharedBar() = nullptr;
  removeFromParent(false);
  for (const auto& block : blocks_) block->dispose();
  blocks_.clear();
  removeChildren(0, -1, true);
  // Textures are released only after the blocks and the remaining children that show them are
  // gone.
  for (const auto& name : textureNames_) ResourcesSplitSpriteManager::disposeTexture(name);
  textureNames_.clear();
  onRetry_ = {};
  activateCallBack = {};
  Sprite::dispose();
}

}  // namespace lexoria
