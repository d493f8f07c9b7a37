#pragma once
// What the member did in one question of a timed speaking part. Kept in memory for the life of the
// task scene; a single-question retry changes only the recording and the retry mark.
#include <memory>

namespace platform {
class Sound;
}

namespace lexoria {

class ScenePronounceResultBaseModel {
public:
  // A confidence of -1 marks a question that is not judged (free answers).
  ScenePronounceResultBaseModel(int partNum, int questionNum, std::shared_ptr<platform::Sound> recVoice, bool retryFlg,
                                int scorePoint, int addScorePoint, int responseTime, int speechNum,
                                double confidense = -1);
  virtual ~ScenePronounceResultBaseModel() = default;

  int partNum() const { return partNum_; }
  int questionNum() const { return questionNum_; }
  const std::shared_ptr<platform::Sound>& recVoice() const { return recVoice_; }
  void setRecVoice(std::shared_ptr<platform::Sound> voice) { recVoice_ = std::move(voice); }
  bool retryFlg() const { return retryFlg_; }
  void setRetryFlg(bool flag) { retryFlg_ = flag; }
  int scorePoint() const { return scorePoint_; }
  int addScorePoint() const { return addScorePoint_; }
  int responseTime() const { return responseTime_; }
  int speechNum() const { return speechNum_; }
  double confidense() const { return confidense_; }

private:
  int partNum_;
  int questionNum_;
  std::shared_ptr<platform::Sound> recVoice_;
  bool retryFlg_;
  int scorePoint_;
  int addScorePoint_;
  int responseTime_;
  int speechNum_;
  double confidense_;
};

}  // namespace lexoria
