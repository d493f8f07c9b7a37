/*
 * Builds a layered microphone dial from a stage plan and redraws it from a few stored numbers. The
 * constructor has a StageCarpenter make the layers, takes them over as its own children and keeps
 * pointers to the moving ones. setStatus, setResult and the reset call switch layers on and off at
 * once. The setters for time and level store values, and the sector and bar follow at the next
 * enterFrame, so the owner must keep calling it. The rank table feeds both the plan and the symbol
 * lookup.
 */
#include "control/speaking/SpeakingMicIndicator.h"

#include <algorithm>

#include "WyPlatform/AssetLookup.h"
#include "control/ChromeArt.h"
#include "platform/display/Engine.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Shape.h"

namespace lexoria {

using namespace platform;

namespace {

// Each rank is paired with the art name of its symbol, which is also the symbol's id in the plan.
// A rank added here therefore gets both its picture and its place in _ranks.
const std::pair<const char*, const char*> kRanks[] = {
    {"SpeakingJudgeUtility.Rank.TooLoud", "Pt_Speaking_ReviewLoud"},
    {"SpeakingJudgeUtility.Rank.TooSmall", "Pt_Speaking_ReviewSmall"},
    {"SpeakingJudgeUtility.Rank.NotGood", "Pt_Speaking_ReviewNotGood"},
    {"SpeakingJudgeUtility.Rank.Ok", "Pt_Speaking_ReviewOk"},
    {"SpeakingJudgeUtility.Rank.Good", "Pt_Speaking_ReviewGood"},
    {"SpeakingJudgeUtility.Rank.Super", "Pt_Speaking_ReviewSuper"},
};

// A picture of the asset groups, or a plain disc or block of the given size when it is missing.
Value picture(const char* name, double w, double h, std::uint32_t color, bool round, double pivotX = -1,
              double pivotY = -1) {
  // The lambda copies the name pointer, not the characters, and runs after picture has returned.
  // Pass string literals or other static text, as the calls here do.
  return Value::function([=](const std::vector<Value>&) -> Value {
    DisplayObjectPtr o;
    if (auto tex = ChromeArt::find(name)) {
      o = make<Image>(tex);
    } else if (round) {
      auto s = make<Shape>();
      s->beginFill(color);
      s->drawEllipse(0, 0, w, h);
      o = s;
    } else {
      o = make<Quad>(w, h, color);
    }
    // A negative pivot means the middle of the object. With the default position 0, 0 of entry,
    // such pictures all share one centre, whatever the size of the art found.
    o->setPivot(pivotX < 0 ? o->width() / 2 : pivotX, pivotY < 0 ? o->height() / 2 : pivotY);
    return Value::reference(o);
  });
}

Value entry(const char* id, Value creator, double x = 0, double y = 0) {
  return Value{{"id", id}, {"creator", std::move(creator)}, {"x", x}, {"y", y}};
}

}  // namespace

// The order of the pushes is the stacking order: the dial lies under the timer sector, the level
// bar over its background, and the rank symbols on top of the microphone.
Value SpeakingMicIndicator::plan() {
  Value p = Value::array();
  p.push(entry("Pt_Speaking_TimerBackground", picture("Pt_Speaking_TimerBackground", 460, 460, 0x5A5A5A, true)));
  p.push(entry("dial", Value::function([](const std::vector<Value>&) -> Value {
                 return Value::reference(Polygon::regular(60, 216, 0x747474));
               })));
  // The sector takes the same 60 and 216 as the dial, so that it covers it; change both together.
  // It starts with no sweep, and the negative scale mirrors it so that it turns the other way
  // round.
  p.push(entry("Pt_Speaking_TimerHandUpper", Value::function([](const std::vector<Value>&) -> Value {
                 auto sector = make<PolygonSector>(60, 216, 0, 0, 0, 0xA2A2A2);
                 sector->setScaleX(-1);
                 return Value::reference(sector);
               })));
  p.push(entry("Pt_Speaking_TimerHand", picture("Pt_Speaking_TimerHand", 12, 40, 0xFFFFFF, false), -1, -197));
  p.push(entry("Pt_Speaking_LevelBackground", picture("Pt_Speaking_LevelBackground", 330, 330, 0x3F3430, true)));
  p.push(entry("Pt_Speaking_LevelBackgroundAlert",
               picture("Pt_Speaking_LevelBackgroundAlert", 350, 350, 0xFB7765, true)));
  // Pivoted at the middle of its bottom edge, so it grows upward.
  p.push(Value{{"id", "Pt_Speaking_LevelForeground"},
               {"creator", Value::function([](const std::vector<Value>&) -> Value {
                  // The substitute is an Image and not a Quad, because enterFrame crops the bar
                  // through its texture coordinates and needs an Image for that.
                  DisplayObjectPtr o;
                  if (auto tex = ChromeArt::find("Pt_Speaking_LevelForeground"))
                    o = make<Image>(tex);
                  else
                    o = make<Image>(Texture::fromColor(300, 324, 0xFF8CC63F));
                  // With the bottom edge at y 162, the substitute of height 324 reaches from -162
                  // to 162 at full level, centred on the dial.
                  o->setPivot(o->width() / 2, o->height());
                  return Value::reference(o);
                })},
               {"x", 0},
               {"y", 162}});
  p.push(entry("Pt_Speaking_Processing", Value::function([](const std::vector<Value>&) -> Value {
                 auto frames = std::vector<TexturePtr>{};
                 // Both a thrown lookup and an empty result end in the two plain frames below, so
                 // the clip has frames to play in either case.
                 try {
                   frames = AssetLookup::getTexturesVector("Pt_Speaking_Processing");
                 } catch (const std::exception&) {
                 }
                 if (frames.empty()) frames = {Texture::fromColor(96, 24, 0xFFFFFFFF), Texture::fromColor(96, 24, 0x80FFFFFF)};
                 auto clip = make<MovieClip>(frames, 8);
                 clip->setPivot(clip->width() / 2, clip->height() / 2);
                 return Value::reference(clip);
               })));
  p.push(entry("Pt_Speaking_MicrophoneOn", picture("Pt_Speaking_MicrophoneOn", 120, 200, 0xFFFFFF, false), 2.5, 1));
  for (const auto& [rank, name] : kRanks) p.push(entry(name, picture(name, 300, 300, 0xFED350, true)));
  return p;
}

// The carpenter builds into a temporary holder and is started before its objects are moved to this
// sprite. It stays a member, as the lookups by id that follow go through it.
SpeakingMicIndicator::SpeakingMicIndicator(Scene* scene) : _carpenter(std::make_unique<StageCarpenter>(plan())) {
  auto holder = make<Sprite>();
  _carpenter->create(holder, scene);
  _carpenter->start();
  // The plan's objects become the indicator's own children, bottom to top.
  for (const auto& record : _carpenter->records()) {
    record->object->setTouchable(false);
    addChild(record->object);
  }
  setTouchable(false);
  _sector = std::dynamic_pointer_cast<PolygonSector>(_carpenter->getById("Pt_Speaking_TimerHandUpper"));
  _levelBar = _carpenter->getById("Pt_Speaking_LevelForeground");
  _alert = _carpenter->getById("Pt_Speaking_LevelBackgroundAlert");
  _processing = _carpenter->getById("Pt_Speaking_Processing");
  _microphone = _carpenter->getById("Pt_Speaking_MicrophoneOn");
  // The plan has an entry under each of these names, so the lookups rely on plan and table staying
  // in step. Symbols start hidden and wait for setResult.
  for (const auto& [rank, name] : kRanks) {
    _ranks[rank] = _carpenter->getById(name);
    _ranks[rank]->setVisible(false);
  }
  _alert->setVisible(false);
  _levelBar->setVisible(false);
  _processing->setVisible(false);
  // Measured before enterFrame first changes the height. Later heights are fractions of this
  // value, so reading it from the bar afterwards would give a shrunken base.
  _levelFullHeight = _levelBar->height();
  // The juggler advances the clip even while it is hidden; setStatus changes just its visibility.
  // dispose has to take it out again.
  if (Engine* e = Engine::current())
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(_processing)) e->juggler().add(clip);
  reset();
}

SpeakingMicIndicator::~SpeakingMicIndicator() = default;

DisplayObjectPtr SpeakingMicIndicator::rankSymbol(const std::string& rank) const {
  auto it = _ranks.find(rank);
  return it == _ranks.end() ? nullptr : it->second;
}

// _timeMax is kept, so a later setTime still divides by the last maximum until setTimeMax gives
// another.
void SpeakingMicIndicator::reset() {
  _timer = 0;
  _remaining = 0;
  _level = 0;
  setStatus(STATUS_INACTIVE);
}

// Shows the layers that belong to the status. Starting resets the blink and the alpha to 0, so the
// alert ring rises from nothing and not from the middle of an old cycle. Rank symbols are hidden
// in every status but STATUS_RESULT, which by itself shows none: setResult does that.
void SpeakingMicIndicator::setStatus(const std::string& status) {
  _status = status;
  if (auto q = std::dynamic_pointer_cast<Quad>(_microphone)) q->setColor(status == STATUS_INACTIVE ? 0x666666 : 0xFFFFFF);
  if (status == STATUS_STARTED) {
    _blink = 0;
    _alert->setAlpha(0);
    _alert->setVisible(true);
  } else {
    _alert->setVisible(false);
  }
  _processing->setVisible(status == STATUS_PROCESSING);
  _levelBar->setVisible(status == STATUS_STARTED || status == STATUS_LISTENING);
  if (status != STATUS_RESULT)
    for (auto& [rank, symbol] : _ranks) symbol->setVisible(false);
}

// Timer and level are zeroed so that the next enterFrame hides the sector and flattens the bar.
// The symbol is shown after the status change; a rank without a symbol is passed over.
void SpeakingMicIndicator::setResult(const std::string& rank) {
  _timer = 0;
  _remaining = 0;
  _level = 0;
  setStatus(STATUS_RESULT);
  if (auto symbol = rankSymbol(rank)) symbol->setVisible(true);
}

// The timer goes to 1 at once, so the sector is full even before the first setTime.
void SpeakingMicIndicator::setTimeMax(double seconds) {
  _timeMax = seconds;
  _timer = 1;
}

// Stores the share of time left: 4 seconds of a maximum of 10 give 0.4, which enterFrame draws as
// a sector of 144 degrees. Without a maximum the share is 0 and the sector stays hidden.
void SpeakingMicIndicator::setTime(double secondsLeft) {
  _remaining = secondsLeft;
  _timer = _timeMax > 0 ? secondsLeft / _timeMax : 0;
}

// Keeps the higher value, so a quiet sample cannot cut short the fall from a louder one.
void SpeakingMicIndicator::setMicrophoneLevel(double level) { _level = std::max(_level, level); }

// Draws the stored level first and lowers it afterwards, so a new peak is seen at its full height
// for one frame. The fall counts calls, not seconds: a level of 1 needs about 15 frames to reach
// 0. Only the alert ring uses the elapsed time.
void SpeakingMicIndicator::enterFrame(double seconds) {
  if (_timer > 0) {
    _sector->setVisible(true);
    _sector->setEndAngle(360 * _timer);
  } else {
    _sector->setVisible(false);
  }
  if (_level > 0) {
    _levelBar->setHeight(_levelFullHeight * _level);
    // At level 0.25 the bar is a quarter of its full height and its top corners read the texture
    // at 0.75, so the lowest quarter of the art shows at its natural scale.
    if (auto img = std::dynamic_pointer_cast<Image>(_levelBar)) {
      // The lower part of the picture, unstretched.
      img->setTexCoords(0, {0, 1 - _level});
      img->setTexCoords(1, {1, 1 - _level});
    }
    _level = std::max(0.0, _level - LEVEL_FALL_PER_FRAME);
  } else {
    _levelBar->setHeight(0);
  }
  if (_alert->visible()) {
    _blink += seconds;
    if (_blink > ALERT_CYCLE) _blink -= ALERT_CYCLE;
    // Rises for 0.3 seconds and falls for 0.7: a blink time of 0.15 gives alpha 0.5, 0.3 gives 1,
    // and 0.65 gives 0.5 again.
    _alert->setAlpha(_blink < ALERT_RISE ? _blink / ALERT_RISE : (1 - _blink) / ALERT_FALL);
  }
}

// The clip leaves the juggler before the children are disposed, so it is not advanced afterwards.
// The flag makes a second call do nothing.
void SpeakingMicIndicator::dispose() {
  if (_disposed) return;
  _disposed = true;
  if (Engine* e = Engine::current())
    if (_processing) e->juggler().remove(dynamic_cast<IAnimatable*>(_processing.get()));
  Sprite::dispose();
}

}  // namespace lexoria
