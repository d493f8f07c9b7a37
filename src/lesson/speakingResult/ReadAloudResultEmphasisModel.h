#pragma once
// The result of a read-aloud emphasis part: the member's recording, or none.
#include <memory>
#include <utility>

namespace platform {
class Sound;
}

namespace lexoria {

class ReadAloudResultEmphasisModel {
public:
  explicit ReadAloudResultEmphasisModel(std::shared_ptr<platform::Sound> recVoice) : recVoice_(std::move(recVoice)) {}
  const std::shared_ptr<platform::Sound>& recVoice() const { return recVoice_; }

private:
  std::shared_ptr<platform::Sound> recVoice_;
};

}  // namespace lexoria
