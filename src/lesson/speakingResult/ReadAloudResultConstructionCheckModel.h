#pragma once
// The result of a read-aloud construction part: the check-up display's retry flag when the
// record was made.
namespace lexoria {

class ReadAloudResultConstructionCheckModel {
public:
  explicit ReadAloudResultConstructionCheckModel(bool retryFlg) : retryFlg_(retryFlg) {}
  bool retryFlg() const { return retryFlg_; }

private:
  bool retryFlg_;
};

}  // namespace lexoria
