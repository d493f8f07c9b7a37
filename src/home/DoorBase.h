#pragma once
// What the regular and short-term doors decide alike: the stage shown first, which rows take
// taps, the state of the stage arrows, the lesson scene of a lesson id, the stale-cache test of a
// row, and how a failed history fetch is shown.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lexoria {

class DoorBase {
public:
  static constexpr std::uint32_t KIND_SPEAKING = 1;
  static constexpr std::uint32_t KIND_LISTENING = 6;
  static constexpr std::uint32_t KIND_READING = 8;
  static constexpr std::uint32_t KIND_WRITING = 9;
  static constexpr std::uint32_t KIND_VOCABULARY = 10;
  static constexpr std::uint32_t KIND_GRAMMAR = 11;

  struct StageInputs {
    bool lessonCanceled = false;
    std::uint32_t selectedStage = 0;
    std::uint32_t initStageFlag = 0;
    std::uint32_t effectStage = 0;
    bool lessonFinished = false;
    std::uint32_t stage = 1;
  };
  // The first rule that holds: a cancelled lesson's stage, stage 1 on the server's word, the
  // finished lesson's stage, the server's stage.
  static std::uint32_t decisionStage(const StageInputs& in);

  // Writing lessons unlock one after another; every other kind takes taps on every row.
  static std::vector<bool> rowsEnabled(std::uint32_t kind, const std::vector<std::uint32_t>& playFlags);

  // The arrow towards stage on show -1 (back) or +1 (next), in unsigned arithmetic. `rowsOf`
  // gives the play flags of a stage's rows.
  using RowsOf = std::function<std::vector<std::uint32_t>(std::uint32_t stage)>;
  static bool arrowActive(bool next, std::uint32_t stageOnShow, const RowsOf& rowsOf);

  // A row's accuracy as shown: none on a lesson never done nor begun, where a bare "0" would read
  // as a score.
  static std::string answerText(std::uint32_t playFlag, std::uint32_t answer);

  static bool isStageKind(std::uint32_t kind) { return kind == KIND_VOCABULARY || kind == KIND_GRAMMAR; }

  // The lesson scene's qualified name for a lesson id; nullopt for a type without one. Throws
  // LessonID::Error for an id that does not parse.
  static std::optional<std::string> getTransitionScene(const std::string& lessonId);

  enum class CacheCheck { NotCached, Kept, Deleted, Failed };
  // Deletes the cached lesson folder when the server's time (ms) is later than the cached data
  // document's modification time. A cached row without a server time, an id that does not parse
  // or a folder that cannot be deleted is a failure.
  static CacheCheck checkLessonUpdatedAt(const std::string& lessonId, std::optional<double> modifiedMs);

  // How a failed history fetch is told: the simple dialog for 500 and 501, otherwise the retry
  // dialog with the API error code of `place`.
  struct FailureDialog {
    bool simple = false;
    std::string message;
    std::string errorCode;  // empty for the simple dialog
  };
  static FailureDialog historyFailure(std::uint32_t resultCode, const std::string& message, const std::string& place);
};

}  // namespace lexoria
