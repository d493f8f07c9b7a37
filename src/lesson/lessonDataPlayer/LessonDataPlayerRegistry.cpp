/*
 * Keeps one table from bare class name to factory and makes players without a scene from it.
 * Adding and looking up both reduce the given name with classNameOf(), so a name with its package
 * and the bare name reach the same entry. registerLessonDataPlayers() fills the table and has to
 * run before create() or resourcesFor() can find these players. The table takes no lock, so
 * registration belongs before lookups from other threads.
 */
#include "lesson/lessonDataPlayer/LessonDataPlayerRegistry.h"

#include <map>
#include <stdexcept>

#include "lesson/lessonDataPlayer/LessonDataPlayerDescription.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerInfo.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerListening.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerListeningTest.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerPatternPractice.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerReadAloud.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerReading.h"
#include "lesson/lessonDataPlayer/LessonDataPlayerRoleplay.h"

namespace lexoria {

namespace {
// A function-local static is built on the first call, so add() works even from another file's
// static initializer.
std::map<std::string, LessonDataPlayerRegistry::Factory>& factories() {
  static std::map<std::string, LessonDataPlayerRegistry::Factory> f;
  return f;
}
}  // namespace

// Cuts after the last colon or dot, whichever comes later: in "a.b::C" that is the second colon at
// index 4, and substr(5) gives "C". A name without either comes back whole, and one that ends in a
// separator gives an empty name.
std::string LessonDataPlayerRegistry::classNameOf(const std::string& qualifiedName) {
  const auto cut = qualifiedName.find_last_of(":.");
  return cut == std::string::npos ? qualifiedName : qualifiedName.substr(cut + 1);
}

// A second factory for the same bare name replaces the first, even if the packages differ.
void LessonDataPlayerRegistry::add(const std::string& className, Factory factory) {
  factories()[classNameOf(className)] = std::move(factory);
}

bool LessonDataPlayerRegistry::has(const std::string& className) {
  return factories().count(classNameOf(className)) != 0;
}

std::shared_ptr<LessonDataPlayer> LessonDataPlayerRegistry::create(const std::string& className,
                                                                   platform::Value document,
                                                                   const std::string& lessonId) {
  // find() rather than operator[], which would insert an empty factory and make has() answer true
  // for an unknown name.
  auto it = factories().find(classNameOf(className));
  if (it == factories().end()) return nullptr;
  return it->second(std::move(document), lessonId);
}

std::vector<std::string> LessonDataPlayerRegistry::resourcesFor(const std::string& className, platform::Value document,
                                                                const std::string& lessonId) {
  auto player = create(className, std::move(document), lessonId);
  if (!player) throw std::runtime_error("[LessonDataPlayerRegistry] unknown data player class: " + className);
  auto list = player->getResourcesList();
  // The list is a value of its own, so it outlives the disposed player.
  player->dispose();
  return list;
}

// Calling this again just puts equal factories in place of the earlier ones.
void registerLessonDataPlayers() {
  LessonDataPlayerRegistry::add("LessonDataPlayerListening", [](platform::Value d, const std::string& id) {
    return LessonDataPlayerListening::create(nullptr, std::move(d), id);
  });
  LessonDataPlayerRegistry::add("LessonDataPlayerListeningTest", [](platform::Value d, const std::string& id) {
    return LessonDataPlayerListeningTest::create(nullptr, std::move(d), id);
  });
  LessonDataPlayerRegistry::add("LessonDataPlayerRoleplay", [](platform::Value d, const std::string& id) {
    return LessonDataPlayerRoleplay::create(nullptr, std::move(d), id);
  });
  LessonDataPlayerRegistry::add("LessonDataPlayerInfo", [](platform::Value d, const std::string& id) {
    // The empty braces stand for an empty step callback, the counterpart of the null scene given
    // to the scene-driven players.
    return LessonDataPlayerTimedSpeaking::create<LessonDataPlayerInfo>(std::move(d), id, {});
  });
  LessonDataPlayerRegistry::add("LessonDataPlayerDescription", [](platform::Value d, const std::string& id) {
    return LessonDataPlayerTimedSpeaking::create<LessonDataPlayerDescription>(std::move(d), id, {});
  });
  LessonDataPlayerRegistry::add("LessonDataPlayerReadAloud", [](platform::Value d, const std::string& id) {
    return LessonDataPlayerReadAloud::create(std::move(d), id, {});
  });
  LessonDataPlayerRegistry::add("LessonDataPlayerReading", [](platform::Value d, const std::string& id) {
    return LessonDataPlayerReading::create(nullptr, std::move(d), id);
  });
  LessonDataPlayerRegistry::add("LessonDataPlayerPatternPractice", [](platform::Value d, const std::string& id) {
    return LessonDataPlayerPatternPractice::create(nullptr, std::move(d), id);
  });
}

}  // namespace lexoria
