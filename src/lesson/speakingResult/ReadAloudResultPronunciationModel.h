#pragma once
// The result of one sentence row of a read-aloud pronunciation part.
#include <memory>
#include <utility>
#include <vector>

namespace platform {
class Sound;
}

namespace lexoria {

class ReadAloudResultPronunciationModel {
public:
  // One confidence per phrase of the sentence: -1 for an ordinary phrase and for a key phrase
  // not judged yet.
  ReadAloudResultPronunciationModel(std::shared_ptr<platform::Sound> recVoice, std::vector<double> confidenceList,
                                    bool retryFlg)
      : recVoice_(std::move(recVoice)), confidences_(std::move(confidenceList)), retryFlg_(retryFlg) {}

  const std::shared_ptr<platform::Sound>& recVoice() const { return recVoice_; }
  const std::vector<double>& kotubuttonConfidenceList() const { return confidences_; }
  // The sentence still needs practice; posted as not cleared.
  bool retryFlg() const { return retryFlg_; }

private:
  std::shared_ptr<platform::Sound> recVoice_;
  std::vector<double> confidences_;
  bool retryFlg_;
};

}  // namespace lexoria
