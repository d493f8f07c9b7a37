/*
 * Draws one card for a phrase. The constructor swaps the base's scroll field for a wider one, and
 * drawPhrase then sets two centred lines and three table images below each other, each row placed
 * from the measured bottom of the one above. Numbers from the phrase go through format into the
 * row texts, while the last row shows the stored question format, which therefore has to be set
 * before drawing.
 */
#include "scenes/reading/RehearsalReadingScreen.h"

#include <algorithm>
#include <cmath>

#include "WyPlatform/ApplicationView.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/stage/Placement.h"
#include "WyPlatform/text/TypeWriter.h"

namespace lexoria {

using namespace platform;

namespace {
constexpr double kCenter = RehearsalReadingScreen::BACK_FRAME_WIDTH / 2;

// Where the card's parts stand, down its middle line: the phrase and its meaning, then the three
// table rows (their texts from left of the middle, the speed marks from right of it).
constexpr struct {
  Box line{1900, 200};
  double englishY = 60, japaneseY = 145, tableTopY = 290, tableRowGap = 30;
  double rowTextLeftOfCentre = 330, speedMarksRightOfCentre = 500, speedMarkGap = 20;
} AT;

TextFieldPtr line(const std::string& text, const Value& style, const Value& extra) {
  return TypeWriter::textField(text, style, extra, AT.line.width, AT.line.height);
}
}  // namespace

RehearsalReadingScreen::RehearsalReadingScreen(JugglerPtr scheduler) : RehearsalScreen(scheduler) {
  // The card's own field: wider than the key-phrase list, centred on the view.
  const double height = _scrollField->frameHeight();
  // Height and position are read while the old field still exists, as the new one takes them over.
  const double y = _scrollField->y();
  // The contents are taken out first so that they don't go away with the old field; they move into
  // the new one below.
  _contents->removeFromParent();
  // The index has to be found before the removal. It gives the new field the same depth among the
  // children, with 1 as the fallback when the old field isn't found.
  const int at = getChildIndex(_scrollField.get());
  _scrollField->removeFromParent(true);
  _scrollField = ScrollField::create(BACK_FRAME_WIDTH, height, BACK_FRAME_WIDTH, height, 0xFFFFFF, 0, scheduler);
  _scrollField->setPosition((ApplicationView::kLogicalWidth - BACK_FRAME_WIDTH) / 2, y);
  _scrollField->unsetRoundRect();
  _scrollField->content()->addChild(_contents);
  addChildAt(_scrollField, at < 0 ? 1 : at);
}

// A sub-type outside the reading ones gives an empty text, which leaves the card's last row blank.
std::string RehearsalReadingScreen::questionFormatOf(SubType subType) {
  switch (subType) {
    case SubType::READING_RA: return "語句補充問題";
    case SubType::READING_RB: return "大意把握問題・要点把握問題";
    case SubType::READING_RC: return "情報読み取り問題";
    default: return "";
  }
}

void RehearsalReadingScreen::setQuestionFormat(SubType subType) { questionFormat_ = questionFormatOf(subType); }

std::string RehearsalReadingScreen::format(const char* pattern, const Value& value) {
  std::string text = pattern;
  std::string v;
  if (value.isNumber()) {
    const double n = value.toNumber();
    // Whole numbers lose their decimals: 120 turns the word pattern into 約120語. The limit keeps
    // infinity and values too big for long long out of the cast; those and fractions use the
    // value's own text. A null value leaves the place empty.
    v = n == std::trunc(n) && std::fabs(n) < 1e15 ? std::to_string(static_cast<long long>(n)) : value.toString();
  } else if (!value.isNullish()) {
    v = value.toString();
  }
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, v);
  return text;
}

// Starts the text 330 left of the frame's middle. The field sizes itself to its text, so its
// height can be used to centre it in the row.
void RehearsalReadingScreen::setTextInFrame(const std::string& text, DisplayObjectContainer& container,
                                            const DisplayObject& frame) {
  auto t = line(text, TypeWriter::STYLE_REHERSAL_JAPANESE, Value{{"color", 0x000000}, {"autoSize", "bothDirections"}});
  t->setPosition(frame.x() + frame.width() / 2 - AT.rowTextLeftOfCentre, frame.y() + (frame.height() - t->height()) / 2);
  container.addChild(t);
}

// Draws all five marks, those up to level as On and the rest as Off: level 3 gives three On and
// two Off, 0 or less gives none On. The offset of 500 is the right edge of the first mark; with
// marks 60 wide, the next edges are at 580 and 660.
void RehearsalReadingScreen::setSpeedLevel(int level, DisplayObjectContainer& container, const DisplayObject& frame) {
  const double centerX = frame.x() + frame.width() / 2;
  for (int i = 1; i <= MAX_SPEED_LEVEL; ++i) {
    auto mark = AssetLookup::getImage("level" + std::to_string(i) + (level >= i ? "On" : "Off"));
    const double right = std::floor(centerX + AT.speedMarksRightOfCentre + (i - 1) * (mark->width() + AT.speedMarkGap));
    mark->setPosition(right - mark->width(), frame.y() + (frame.height() - mark->height()) / 2);
    container.addChild(mark);
  }
}

double RehearsalReadingScreen::drawPhrase(const Value& item, DisplayObjectContainer& container, double) {
  const Value& phrase = item["phrase"];
  // The base places its container 50 from the field's left edge; the card centres on the field.
  const double left = -_contents->x();
  auto en = line(phrase["enText"].toString(), TypeWriter::STYLE_REHERSAL_ENGLISH, Value{{"size", 70}});
  // Positions here are relative to the container: with that one at x 50, left is -50 and the
  // card's middle is at 975 - 50 = 925.
  place(*en, {left + kCenter, AT.englishY, Anchor::Top});
  container.addChild(en);
  auto jp = line(phrase["jpText"].toString(), TypeWriter::STYLE_REHERSAL_JAPANESE, Value{{"color", 0x000000}});
  place(*jp, {left + kCenter, AT.japaneseY, Anchor::Top});
  container.addChild(jp);

  auto top = AssetLookup::getImage("tableTop");
  place(*top, {left + kCenter, AT.tableTopY, Anchor::Top});
  container.addChild(top);
  setTextInFrame(format(FORMAT_NUMBER_OF_WORDS, phrase["numberWord"]), container, *top);

  auto center = AssetLookup::getImage("tableCenter");
  place(*center, {left + kCenter, top->y() + top->height() + AT.tableRowGap, Anchor::Top});
  container.addChild(center);
  setTextInFrame(format(FORMAT_READING_SPEED, phrase["readingSpeed"]), container, *center);
  const Value& level = phrase["speedLevel"];
  const double n = level.isNumber() ? level.toNumber() : 0;
  // Converting a double outside int's range is undefined, so the level is clamped first. The
  // limits don't change the picture, as below 1 no mark is on and from 5 upwards all are. Anything
  // that isn't a finite number counts as 0.
  setSpeedLevel(std::isfinite(n) ? static_cast<int>(std::clamp(n, -1.0, 99.0)) : 0, container, *center);

  auto bottom = AssetLookup::getImage("tableBottom");
  place(*bottom, {left + kCenter, center->y() + center->height() + AT.tableRowGap, Anchor::Top});
  container.addChild(bottom);
  setTextInFrame(questionFormat_, container, *bottom);
  return 0;
}

}  // namespace lexoria
