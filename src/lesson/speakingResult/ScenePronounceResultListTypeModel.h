#pragma once
// Question record of a list-kind part (types 5, 6, 8).
#include "lesson/speakingResult/ScenePronounceResultBaseModel.h"

namespace lexoria {

class ScenePronounceResultListTypeModel : public ScenePronounceResultBaseModel {
public:
  using ScenePronounceResultBaseModel::ScenePronounceResultBaseModel;
};

}  // namespace lexoria
