/*
 * Builds display objects from plan entries and moves them between the states those entries
 * describe. create walks the plan depth first: makeObject picks the kind of object, placeObject
 * attaches it and stores a record pairing it with its entry, and ids index the same records.
 * Positions and start states are not applied until start runs, so create comes first and start
 * second; dismiss and the ById calls then work from the records. Whole-stage and single moves both
 * end in move, which either sets the state at once or hands a tween to the engine's juggler.
 */
#include "WyPlatform/stage/StageCarpenter.h"

#include "WyPlatform/Util.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/stage/UIFactory.h"
#include "WyPlatform/text/TypeWriter.h"
#include "WyPlatform/button/StandardButton.h"
#include "platform/data/Error.h"
#include "platform/display/Engine.h"
#include "platform/display/objects/MovieClip.h"
#include "platform/display/objects/Quad.h"
#include "platform/display/objects/Sprite.h"
#include "platform/uikit/Scale9Image.h"
#include "platform/uikit/TiledImage.h"

namespace lexoria {

using namespace platform;

namespace {

std::string str(const Value& v) { return v.isString() ? v.asString() : (v.isNullish() ? std::string() : v.toString()); }

std::function<void()> callback(const Value& fn) {
  if (!fn.isFunction()) return nullptr;
  return [fn] { fn.call({}); };
}

bool isPositive(const Value& v) { return v.isNumber() && v.asNumber() > 0; }

Value withKeys(const Value& style, const Value& entry, std::initializer_list<std::pair<const char*, const char*>> keys) {
  Value s = style.isObject() ? style : Value::object();
  for (auto [from, to] : keys)
    if (entry.has(from)) s.set(to, entry[from]);
  return s;
}

}  // namespace

StageCarpenter::StageCarpenter(Value plans) : stagePlans(std::move(plans)) {}

StageCarpenter::~StageCarpenter() = default;

void StageCarpenter::create(const std::shared_ptr<DisplayObjectContainer>& parent, Scene* scene) {
  create_rec(parent, stagePlans, scene);
}

// An inner plan is built while makeObject is still making its container, so inner records come
// before the container's in stageObjects. makeObject recurses through this virtual method, so an
// override also handles nested plans.
void StageCarpenter::create_rec(const std::shared_ptr<DisplayObjectContainer>& parent, const Value& plans,
                                Scene* scene) {
  for (const Value& entry : plans.arr()) {
    DisplayObjectPtr object = makeObject(parent, entry, scene);
    if (object) placeObject(parent, object, entry);
  }
}

// The first kind that matches wins, so the order of the tests matters. Buttons use text and name
// as well and must be tested before plain text and images; fps comes before the bare name for the
// same reason; and the width and height test is last, so that an image with a size does not become
// a rectangle.
DisplayObjectPtr StageCarpenter::makeObject(const std::shared_ptr<DisplayObjectContainer>& parent,
                                            const Value& entry, Scene* scene) {
  if ((entry["valid"].isBool() && !entry["valid"].asBool()) || entry["ignore"].truthy()) return nullptr;
  const std::string atlas = str(entry["atlasName"]);
  DisplayObjectPtr object;
  ActivatableButtonPtr button;
  if (entry["creator"].truthy()) {
    object = entry["creator"].call({Value::reference(parent)}).refAs<DisplayObject>();
    if (!object) throw Error("[StageCarpenter] a creator gave no display object");
    object->setTouchable(false);
  } else if (entry["inner"].truthy()) {
    auto container = make<Sprite>();
    // Cleared before the inner plan is built, because placing a touchable descendant turns the
    // container on again. Clearing it afterwards would cut that descendant off from touches.
    container->setTouchable(false);
    create_rec(container, entry["inner"], scene);
    object = container;
  } else if (entry["debugButton"].truthy()) {
    button = UIFactory::newDebugButton(parent.get(), str(entry["text"]), callback(entry["debugButton"]));
  } else if (entry["textButton"].truthy()) {
    const Value& style = entry["style"].isObject() ? entry["style"] : StandardButton::STYLE_STANDARD;
    auto b = make<StandardButton>(str(entry["text"]), callback(entry["textButton"]), entry["highLighted"].truthy(),
                                  style);
    if (entry["avoidFilter"].truthy()) b->setAvoidFilter(true);
    button = b;
  } else if (entry["button"].truthy()) {
    button = UIFactory::newButton(parent.get(), atlas, str(entry["name"]), str(entry["down"]),
                                  callback(entry["button"]), entry["over"], entry["avoidFilter"].truthy());
  } else if (entry["scale9Grid"].truthy()) {
    const Value& g = entry["scale9Grid"];
    auto textures = std::make_shared<Scale9Textures>(
        AssetLookup::getTexture(str(entry["name"]), atlas),
        Rectangle{g["x"].toNumber(), g["y"].toNumber(), g["width"].toNumber(), g["height"].toNumber()});
    auto image = make<Scale9Image>(textures);
    image->setSize(entry["width"].toNumber(), entry["height"].toNumber());
    image->setTouchable(false);
    object = image;
  } else if (entry["tiledImage"].truthy()) {
    object = make<TiledImage>(AssetLookup::getTexture(str(entry["tiledImage"]), atlas));
    object->setTouchable(false);
  } else if (entry["text"].truthy()) {
    Value style = entry["style"];
    if (entry.has("fontSize") || entry.has("color"))
      style = withKeys(style, entry, {{"fontSize", "size"}, {"color", "color"}});
    double h = entry.has("maxHeight") ? entry["maxHeight"].toNumber() : 20;
    double w = entry.has("maxWidth") ? entry["maxWidth"].toNumber() : 500;
    object = TypeWriter::textField(str(entry["text"]), entry["baseStyle"], style, w, h);
    object->setTouchable(false);
  } else if (entry["longText"].truthy()) {
    Value style = withKeys(entry["style"], entry, {{"fontSize", "size"}, {"color", "color"}, {"leading", "leading"}});
    if (!style.has("autoSize")) style.set("autoSize", "vertical");
    double h = entry.has("maxHeight") ? entry["maxHeight"].toNumber() : 300;
    double w = entry.has("maxWidth") ? entry["maxWidth"].toNumber() : 500;
    object = TypeWriter::textField(str(entry["longText"]), entry["baseStyle"], style, w, h);
    object->setTouchable(false);
  } else if (entry["fps"].truthy() && entry["name"].truthy()) {
    // Not started: the owner adds it to a juggler when it should play.
    object = make<MovieClip>(AssetLookup::getTexturesVector(str(entry["name"]), atlas), entry["fps"].toNumber());
    object->setTouchable(false);
  } else if (entry["name"].truthy()) {
    object = AssetLookup::getImage(str(entry["name"]), atlas);
    object->setTouchable(false);
  } else if (isPositive(entry["width"]) && isPositive(entry["height"])) {
    std::uint32_t color = entry.has("color") ? colorFromNumber(entry["color"].toNumber()) : 0;
    object = make<Quad>(entry["width"].asNumber(), entry["height"].asNumber(), color);
    object->setTouchable(false);
  } else {
    std::string id = entry["id"].isString() ? " \"" + entry["id"].asString() + "\"" : std::string();
    throw Error("[StageCarpenter] the plan entry" + id + " names nothing to make");
  }
  if (button) {
    if (scene) scene->registerButtons(button);
    object = button;
  }
  return object;
}

void StageCarpenter::placeObject(const std::shared_ptr<DisplayObjectContainer>& parent, const DisplayObjectPtr& object,
                                 const Value& entry) {
  if (entry.has("pivotX")) Util::setPivotX(*object, entry["pivotX"]);
  if (entry.has("pivotY")) Util::setPivotY(*object, entry["pivotY"]);
  if (entry["touchable"].truthy()) object->setTouchable(true);
  // The record shares ownership of the object, so it lives on for getById and later moves even
  // after it has been taken off the stage.
  auto record = std::make_shared<Record>(Record{object, entry});
  stageObjects.push_back(record);
  parent->addChild(object);
  // A repeated id points at the newest object; the earlier one can no longer be found by id but
  // still takes part in start, dismiss and enterFrame.
  if (entry["id"].isString()) accessers[entry["id"].asString()] = record;
  // An inner container has no parent yet while its own children are placed, so the climb ends
  // there. Once the container is placed in turn, it is touchable itself and the climb goes on from
  // its parent. The loop stops at the first touchable ancestor and takes those above it to be
  // touchable already.
  if (object->touchable()) {
    // Touches reach the object only through touchable containers.
    for (DisplayObject* p = parent.get(); p && !p->touchable(); p = p->parent()) p->setTouchable(true);
  }
}

// transition and delay steer a tween and are not display properties, so they are skipped when a
// state is set directly. Pivots go through Util because they may be words such as "center" as well
// as numbers.
void StageCarpenter::applyState(DisplayObject& object, const Value& state) {
  for (const auto& [key, value] : state.obj()) {
    if (key == "transition" || key == "delay") continue;
    if (key == "pivotX") Util::setPivotX(object, value);
    else if (key == "pivotY") Util::setPivotY(object, value);
    else object.setProperty(key, value);
  }
}

void StageCarpenter::move(const std::shared_ptr<Record>& record, const Value& state, double time,
                          const std::string& easing, Completion onComplete) {
  Engine* engine = Engine::current();
  // Written as a negation so that NaN also lands here, along with zero and negative times.
  // onComplete then runs before move returns, so callers must be ready for it at once.
  if (!(time > 0) || !engine) {
    applyState(*record->object, state);
    if (onComplete) onComplete();
    return;
  }
  // Numbers are tweened; other values (visible, …) are set when the tween ends.
  Value props = Value::object();
  Value atEnd = Value::object();
  // With {x: 100, visible: false} and a time above 0, x is tweened and visible changes only when
  // the tween ends, so the object can be seen moving until then. transition and delay stay with
  // the numbers, since they steer the tween.
  for (const auto& [key, value] : state.obj()) {
    if (key == "transition" || key == "delay" || value.isNumber()) props.set(key, value);
    else atEnd.set(key, value);
  }
  if (!easing.empty()) props.set("transition", easing);
  std::weak_ptr<DisplayObject> weak = record->object;
  props.set("onComplete", Value::function([weak, atEnd, onComplete](const std::vector<Value>&) {
              if (auto o = weak.lock()) applyState(*o, atEnd);
              if (onComplete) onComplete();
              return Value();
            }));
  engine->juggler().tween(record->object, time, props);
}

void StageCarpenter::start() {
  std::vector<std::shared_ptr<Record>> records = stageObjects;
  for (const auto& r : records) {
    const Value& e = r->entry;
    // A start object replaces the entry's own x and y, which are then not read: x 10 with start
    // {alpha: 0} leaves the object's x as it was.
    if (e["start"].isObject()) {
      applyState(*r->object, e["start"]);
    } else {
      if (e["x"].isNumber()) r->object->setX(e["x"].asNumber());
      if (e["y"].isNumber()) r->object->setY(e["y"].asNumber());
    }
    // Follows the start state, so start {x: -200} with transition {x: 40} slides in from -200.
    // With lazyStart the object waits at its start state for startById.
    if (e["transition"].isObject() && !e["lazyStart"].truthy()) move(r, e["transition"], e["time"].toNumber(), {}, {});
  }
}

void StageCarpenter::dismiss(bool emptyRemovePool) {
  std::vector<std::shared_ptr<Record>> records = stageObjects;
  for (const auto& r : records)
    if (r->entry["dismiss"].isObject()) move(r, r->entry["dismiss"], r->entry["dismissTime"].toNumber(), {}, {});
  if (emptyRemovePool) removeRemovePool();
}

DisplayObjectPtr StageCarpenter::getById(const std::string& id) const {
  auto it = accessers.find(id);
  return it == accessers.end() ? nullptr : it->second->object;
}

void StageCarpenter::moveById(const std::string& id, Target target, std::optional<double> time,
                              const std::string& easing, Completion onComplete) {
  auto it = accessers.find(id);
  // onComplete is not called for an unknown id, so a sequence may depend on it only when the id is
  // known to exist.
  if (it == accessers.end()) return;
  std::shared_ptr<Record> r = it->second;
  const Value& e = r->entry;
  Value state;
  double entryTime = 0;
  switch (target) {
    case Target::Transition:
      state = e["transition"];
      entryTime = e["time"].toNumber();
      break;
    case Target::Start:
      state = e["start"];
      entryTime = e["time"].toNumber();
      break;
    case Target::Dismiss:
      state = e["dismiss"];
      entryTime = e["dismissTime"].toNumber();
      break;
    // Goes back to the settled state: start's values with the transition's laid over them. start
    // {x: -200, y: 60} and transition {x: 40} give {x: 40, y: 60}, reached over dismissTime.
    case Target::Undismiss:
      state = e["start"].isObject() ? e["start"] : Value::object();
      for (const auto& [k, v] : e["transition"].obj()) state.set(k, v);
      entryTime = e["dismissTime"].toNumber();
      break;
  }
  if (!state.isObject()) state = Value::object();
  // A given time of 0 counts as given and sets the state at once; only an absent one falls back to
  // the entry's.
  move(r, state, time ? *time : entryTime, easing, std::move(onComplete));
}

void StageCarpenter::startById(const std::string& id, std::optional<double> time, const std::string& easing,
                               Completion onComplete) {
  moveById(id, Target::Transition, time, easing, std::move(onComplete));
}
void StageCarpenter::dismissById(const std::string& id, std::optional<double> time, const std::string& easing,
                                 Completion onComplete) {
  moveById(id, Target::Dismiss, time, easing, std::move(onComplete));
}
void StageCarpenter::unstartById(const std::string& id, std::optional<double> time, const std::string& easing,
                                 Completion onComplete) {
  moveById(id, Target::Start, time, easing, std::move(onComplete));
}
void StageCarpenter::undismissById(const std::string& id, std::optional<double> time, const std::string& easing,
                                   Completion onComplete) {
  moveById(id, Target::Undismiss, time, easing, std::move(onComplete));
}

void StageCarpenter::setPropertiesByIds(Object& target) {
  for (const auto& [id, record] : accessers) target.setProperty(id, Value::reference(record->object));
}

void StageCarpenter::enterFrame(const std::vector<Value>& args) {
  // Works on a copy, because an enterFrame function may call create and grow stageObjects during
  // the loop. Objects added that way get their first call on the next pass.
  std::vector<std::shared_ptr<Record>> records = stageObjects;
  for (const auto& r : records) {
    const Value& fn = r->entry["enterFrame"];
    if (!fn.isFunction()) continue;
    std::vector<Value> callArgs;
    callArgs.reserve(args.size() + 1);
    callArgs.push_back(Value::reference(r->object));
    callArgs.insert(callArgs.end(), args.begin(), args.end());
    fn.call(callArgs);
  }
}

void StageCarpenter::addRemovePool(const DisplayObjectPtr& object) {
  if (object) removePool.push_back(object);
}

void StageCarpenter::removeRemovePool() {
  std::vector<DisplayObjectPtr> pool;
  // Swapped out first, so anything added to the pool during disposal lands in a fresh list and
  // waits for the next call.
  pool.swap(removePool);
  for (auto& o : pool) {
    o->removeFromParent();
    o->dispose();
  }
}

}  // namespace lexoria
