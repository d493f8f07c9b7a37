#pragma once
// The result of one read-aloud part, stored by display number. At most one content is set; a
// record without any counts as one unjudged item when posted.
#include <memory>
#include <utility>
#include <vector>

#include "lesson/speakingResult/ReadAloudResultConstructionCheckModel.h"
#include "lesson/speakingResult/ReadAloudResultEmphasisModel.h"
#include "lesson/speakingResult/ReadAloudResultPronunciationModel.h"

namespace lexoria {

class ReadAloudResultModel {
public:
  using PronunciationList = std::vector<std::shared_ptr<ReadAloudResultPronunciationModel>>;

  ReadAloudResultModel(int partNo, int partType) : partNo_(partNo), partType_(partType) {}

  int partNo() const { return partNo_; }
  int partType() const { return partType_; }
  // Null when the part had no pronunciation rows.
  const std::shared_ptr<PronunciationList>& pronunciationModelList() const { return pronunciation_; }
  const std::shared_ptr<ReadAloudResultEmphasisModel>& emphasisModel() const { return emphasis_; }
  const std::shared_ptr<ReadAloudResultConstructionCheckModel>& constructionCheckModel() const { return check_; }

  void setPronunciationModel(std::shared_ptr<PronunciationList> list) { pronunciation_ = std::move(list); }
  void setEmphasisModel(std::shared_ptr<ReadAloudResultEmphasisModel> m) { emphasis_ = std::move(m); }
  void setConstructionCheckModel(std::shared_ptr<ReadAloudResultConstructionCheckModel> m) { check_ = std::move(m); }

private:
  int partNo_;
  int partType_;
  std::shared_ptr<PronunciationList> pronunciation_;
  std::shared_ptr<ReadAloudResultEmphasisModel> emphasis_;
  std::shared_ptr<ReadAloudResultConstructionCheckModel> check_;
};

}  // namespace lexoria
