/*
 * Checks on entry that saved settings survive from one object to the next. runChecks writes a
 * recording level, reads it back through fresh objects, then switches between two users; the order
 * matters, as each check builds on the value stored before it. The stored level is overwritten by
 * the run.
 */
#include "benches/SceneTestPreferenceSaved.h"

#include "WyPlatform/Test.h"
#include "config/PreferenceSaved.h"

namespace lexoria {

using platform::Value;

void SceneTestPreferenceSaved::registerClass() {
  registerBench<SceneTestPreferenceSaved>("LexoriaPackage.benches::SceneTestPreferenceSaved");
}

std::string SceneTestPreferenceSaved::className() const { return "LexoriaPackage.benches::SceneTestPreferenceSaved"; }

void SceneTestPreferenceSaved::enterScene(platform::Event& e) {
  SceneTest::enterScene(e);
  showTestLog();
  runChecks();
}

int SceneTestPreferenceSaved::runChecks() {
  Test t("PreferenceSaved");
  {
    PreferenceSaved p;
    p.setRecordingLevel(0.7345);
    t.eq(Value(p.recordingLevel()), Value(0.7345), "data set");
  }
  auto p = std::make_unique<PreferenceSaved>();
  t.eq(Value(p->recordingLevel()), Value(0.7345), "data loaded");
  p->initialize();
  p = std::make_unique<PreferenceSaved>();
  t.eq(Value(p->recordingLevel()), Value(0.5), "data initialized");
  p->setRecordingLevel(0.3456);
  // The new object is built before the assignment destroys the old one, so 0.3456 must have been
  // saved by the setter and not by the destructor.
  p = std::make_unique<PreferenceSaved>();
  t.eq(Value(p->recordingLevel()), Value(0.3456), "data saved and loaded");
  p->loadUserPreference(std::string(USER_1));
  t.ne(Value(p->recordingLevel()), Value(0.3456), "saved preference is now user specified.");
  p->setRecordingLevel(0.71);
  p->loadUserPreference(std::string(USER_2));
  p->setRecordingLevel(0.82);
  // Coming back to the first user after writing 0.82 for the second shows that the later write
  // left 0.71 alone.
  p->loadUserPreference(std::string(USER_1));
  t.eq(Value(p->recordingLevel()), Value(0.71), "user specified preference test(1/2).");
  p->loadUserPreference(std::string(USER_2));
  t.eq(Value(p->recordingLevel()), Value(0.82), "user specified preference test(2/2).");
  t.finish();
  return t.count() - t.passed();
}

}  // namespace lexoria
