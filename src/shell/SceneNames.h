/*
 * Holds the scene names as string constants, so that a scene's className() and the StoryBoard
 * calls that lead to it use the same spelling. A name is a key as well as a label: changing one
 * affects the calls, the comparison with the current scene and the debug lists together. The
 * constants need no object and keep no state.
 */
#pragma once
// Qualified class names of the scenes the shell enters by name. The scenes of other subsystems
// register themselves under these names.
namespace lexoria {

class SceneNames {
public:
  static constexpr const char* LOGIN = "LexoriaPackage::SceneLogin";
  // ScenesPreference::gotoHome() picks this one for mode 1 and the short-term one for mode 2.
  static constexpr const char* APP_TOP = "LexoriaPackage::SceneAppTop";
  static constexpr const char* SHORT_TERM_APP_TOP = "LexoriaPackage.shortTerm::SceneShortTermAppTop";
  static constexpr const char* MAINTENANCE = "LexoriaPackage::SceneMaintenance";
  static constexpr const char* FORCE_UPDATE = "LexoriaPackage::SceneForceUpdate";
  // Entered in place of FORCE_UPDATE on tablets, with no parameters.
  static constexpr const char* FORCE_UPDATE_OV = "LexoriaPackage::SceneForceUpdateOV";
  static constexpr const char* DOOR = "LexoriaPackage.scenes::SceneDoor";
  static constexpr const char* SHORT_TERM_DOOR = "LexoriaPackage.shortTerm::SceneShortTermDoor";
  static constexpr const char* WRITING_TOP = "LexoriaPackage.shortTerm::SceneWritingTop";
  static constexpr const char* SPEAKING_DOOR = "LexoriaPackage.shortTerm::SceneSpeakingDoor";
  static constexpr const char* SPEAKING_PART_DOOR = "LexoriaPackage.shortTerm::SceneSpeakingPartDoor";
  static constexpr const char* PRONOUNCE_READ_ALOUD = "LexoriaPackage.scenes::ScenePronounceReadAloud";
  static constexpr const char* RESPONSE = "LexoriaPackage.scenes::SceneResponse";
  static constexpr const char* ANNOUNCEMENT = "LexoriaPackage.scenes::SceneAnnouncement";
  static constexpr const char* PRONOUNCE_DESCRIPTION = "LexoriaPackage.scenes::ScenePronounceDescription";
  static constexpr const char* ROLEPLAY = "LexoriaPackage.scenes::SceneRoleplay";
  static constexpr const char* PATTERN_PRACTICE = "LexoriaPackage.scenes::ScenePatternPractice";
  static constexpr const char* LISTENING = "LexoriaPackage.scenes::SceneListening";
  static constexpr const char* LISTENING_TEST = "LexoriaPackage.scenes::SceneListeningTest";
  static constexpr const char* WORD_SORTS = "LexoriaPackage.scenes::SceneWordSortsAndFillInTheBlanks";
  static constexpr const char* WRITING = "LexoriaPackage.scenes::SceneWriting";
  static constexpr const char* READING = "LexoriaPackage.scenes::SceneReading";
  static constexpr const char* TEST_HOME = "LexoriaPackage.benches::SceneTestHome";
  // This name and the next also close the list of ScenesPreference::testScenes().
  static constexpr const char* FIRST_GOAL_SETTING = "LexoriaPackage.goalSetting::SceneFirstGoalSetting";
  static constexpr const char* MOVIE_HOW_TO_USE = "LexoriaPackage::SceneMovieHowToUse";
  // Used on the way to login: its parameters name the `next` scene and carry that scene's own
  // options in `option`.
  static constexpr const char* TRANSITION = "WyPlatform.scene::SceneTransition";
};

}  // namespace lexoria
