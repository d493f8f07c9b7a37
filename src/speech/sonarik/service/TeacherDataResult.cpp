/*
 * Normalises line ends before parsing and keeps the outcome, including none, in datas_.
 */
#include "speech/sonarik/service/TeacherDataResult.h"

namespace lexoria::sonarik {

void TeacherDataResult::loadDataParse(std::string_view text) {
  datas_ = RecognizeResultParser().teacherDataParase(normaliseLineEnds(text));
}

}  // namespace lexoria::sonarik
