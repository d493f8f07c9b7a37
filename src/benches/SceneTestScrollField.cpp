/*
 * Builds two scroll fields and lets a row of debug buttons move, resize and dispose them. The
 * fields are created on entry if they do not exist yet and destroyed on exit or by the dispose
 * button, so each button action first checks that its field is still there. The first field is
 * used for scrolling, by a jump or a tween, and the second for changes of frame and contents size.
 * The tween works through a small adapter object that exposes the scroll position as a property.
 */
#include "benches/SceneTestScrollField.h"

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/text/TypeWriter.h"
#include "content/sound/SoundManager.h"
#include "platform/core/Trace.h"

namespace lexoria {

using namespace platform;

namespace {

// Tweens the scroll position of a field, which has no animatable property of its own.
class ScrollTweenTarget : public Object {
public:
  explicit ScrollTweenTarget(std::weak_ptr<ScrollField> field) : field_(std::move(field)) {}
  // The current position is readable as well as writable, so a tween can start from wherever the
  // field stands.
  Value getProperty(std::string_view name) const override {
    auto f = field_.lock();
    if (name == "scrollY" && f) return Value(f->scrollY());
    return Object::getProperty(name);
  }
  bool setProperty(std::string_view name, const Value& value) override {
    auto f = field_.lock();
    if (name != "scrollY" || !f) return false;
    f->setScrollY(value.toNumber());
    return true;
  }

private:
  std::weak_ptr<ScrollField> field_;
};

// Clears the caller's pointer too, so a second call finds null and does nothing.
void disposeField(std::shared_ptr<ScrollField>& field) {
  if (!field) return;
  field->removeFromParent();
  field->dispose();
  field.reset();
}

}  // namespace

void SceneTestScrollField::registerClass() { registerBench<SceneTestScrollField>(NAME); }

// The length is tested before each word, so the last word may run past it: for 550 the result has
// 551 to 559 characters. A length of 0 gives just ".".
std::string SceneTestScrollField::dummyText(std::size_t length, std::minstd_rand& random) {
  std::uniform_int_distribution<int> letters(1, 8), letter(0, 25);
  std::string text;
  while (text.size() < length) {
    const int n = letters(random);
    for (int i = 0; i < n; ++i) text.push_back(static_cast<char>('a' + letter(random)));
    text.push_back(' ');
  }
  text.push_back('.');
  return text;
}

Value SceneTestScrollField::getSceneSprites() {
  return Value::array({debugButtonsPlan("buttons", {{"Jump Top", [this] { jumpTop(); }},
                                                    {"Move Bottom", [this] { moveBottom(); }},
                                                    {"Big Frame Size", [this] { setBigFrame(true); }},
                                                    {"Initial Frame Size", [this] { setBigFrame(false); }},
                                                    {"Small Content Size", [this] { setSmallContent(true); }},
                                                    {"Initial Content Size", [this] { setSmallContent(false); }},
                                                    {"dispose", [this] { disposeFields(); }}})});
}

void SceneTestScrollField::willEnterScene(Event& e) {
  SceneTest::willEnterScene(e);
  // Seven in one row above the fields.
  layOutButtons("buttons", ApplicationView::kLogicalWidth, 200, 0, 84, 0.8);
  if (field1_ || field2_) return;
  // A fixed seed, so the fields show the same text on each visit.
  std::minstd_rand random(20150101);
  // The sizes are frame width and height, then contents width and height.
  field1_ = ScrollField::create(600, 600, 600, 1800, 0xF2F2F2, 1, juggler);
  field1_->setPosition(200, 200);
  auto text1 = TypeWriter::textField(dummyText(550, random), Value(), TypeWriter::STYLE_LONGTEXT, 600, 1400);
  text1->setPosition(0, 50);
  field1_->content()->addChild(text1);
  addChild(field1_);

  field2_ = ScrollField::create(600, 800, 1600, 1600, 0xFFBBFF, 0.3, juggler);
  field2_->setPosition(1000, 200);
  field2_->setKnobColor(0xFF77BB);
  field2_->setKnobAlpha(0.5);
  field2_->setKnobSize(20);
  field2_->setKnobMargin(-5);
  auto text2 = TypeWriter::textField(dummyText(1400, random), Value(), TypeWriter::STYLE_LONGTEXT, 1400, 1400);
  text2->setPosition(200, 200);
  field2_->content()->addChild(text2);
  testButton_ = make<StandardButton>("Test", [] {
    SoundManager::commonButtonTapped();
    trace("Button Pushed.");
  });
  testButton_->setPosition(100, 500);
  field2_->content()->addChild(testButton_);
  testButton_->activate();
  field2_->addCancelTargetOnScroll(testButton_);
  addChild(field2_);
}

void SceneTestScrollField::enterScene(Event& e) {
  SceneTest::enterScene(e);
  activateButtons();
}

// The tween is taken off the juggler before the field it scrolls is disposed.
void SceneTestScrollField::exitScene(Event& e) {
  deactivateButtons();
  if (move_) juggler->remove(move_.get());
  move_.reset();
  disposeFields();
  SceneTest::exitScene(e);
}

// A tween still running would overwrite the jump at its next step, so it is removed first.
void SceneTestScrollField::jumpTop() {
  if (!field1_) return;
  if (move_) juggler->remove(move_.get());
  move_.reset();
  field1_->setScrollY(0);
}

// The target is contents height minus frame height, 1800 - 600 = 1200 with the initial sizes. An
// earlier tween is removed so that two never pull at the same field.
void SceneTestScrollField::moveBottom() {
  if (!field1_) return;
  if (move_) juggler->remove(move_.get());
  // The tween holds its target weakly.
  moveTarget_ = std::make_shared<ScrollTweenTarget>(field1_);
  move_ = juggler->tween(moveTarget_, MOVE_TIME, Value::object({{"scrollY", field1_->contentsHeight() - field1_->frameHeight()}}));
}

// The values for false repeat those given at creation and must change with them.
void SceneTestScrollField::setBigFrame(bool big) {
  if (!field2_) return;
  field2_->setWidth(big ? 840 : 600);
  field2_->setHeight(big ? 1000 : 800);
}

// At 800 by 800 the contents just match the initial frame's height but are still 200 wider than
// it. With the big frame they are smaller in both directions.
void SceneTestScrollField::setSmallContent(bool small) {
  if (!field2_) return;
  field2_->setContentsWidth(small ? 800 : 1600);
  field2_->setContentsHeight(small ? 800 : 1600);
}

// The button is deactivated before the field that contains it goes away. Calling this again is
// harmless, since the pointers are null by then.
void SceneTestScrollField::disposeFields() {
  if (testButton_) testButton_->deactivate();
  testButton_.reset();
  disposeField(field1_);
  disposeField(field2_);
}

}  // namespace lexoria
