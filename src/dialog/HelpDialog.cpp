/*
 * Shows one explanatory picture, in a framed layout or as a full page, according to a type string.
 * create() constructs the dialog and then calls init(), which looks the type up in the framed
 * table and runs one of the two layouts; both fetch their pictures through the virtual getImage().
 * The static functions serve the step before: they turn a lesson id or lesson kind into a type,
 * and a type into the asset files to load. Those assets have to be loaded before create(), since
 * the layouts use the picture at once.
 */
#include "dialog/HelpDialog.h"

#include <map>

#include "WyPlatform/Util.h"
#include "WyPlatform/AssetLookup.h"
#include "WyPlatform/stage/UIFactory.h"
#include "control/ColoredSprite.h"
#include "platform/core/Trace.h"

namespace lexoria {

using namespace platform;

namespace {

// Passed as the caller's options rather than as defaults, so they win over the base's values, and
// setCloseButton gives every help dialog a close button.
const Value& fixedOptions() {
  static const Value v{{"width", 1988}, {"height", 990}, {"x", 0}, {"y", 0}, {"setCloseButton", true},
                       {"zoomScale", 1.05}};
  return v;
}

// Being listed here is what selects the framed layout. The offsets are subtracted from the
// picture's position, so a negative one moves it down: yOffset -60 gives y 40 + 60 = 100, while 20
// gives y 20.
const std::map<std::string, HelpDialog::FramedRow, std::less<>>& framedTable() {
  static const std::map<std::string, HelpDialog::FramedRow, std::less<>> t{
      {"TYPE_RP", {"RP_BG", 45, 20}},    {"TYPE_PP", {"PP_BG", 45, 20}},    {"TYPE_FIZA", {"FI_BG", 45, 0}},
      {"TYPE_FIZB", {"FI_BG", 45, 0}},   {"TYPE_LRIA", {"LRI_BG", 45, -60}}, {"TYPE_LRIB", {"LRI_BG", 45, -60}},
      {"TYPE_LRIC", {"LRI_BG", 45, -60}}, {"TYPE_LRLA", {"LRL_BG", 45, 0}},  {"TYPE_LRLB", {"LRL_BG", 45, 0}},
      {"TYPE_LRLC", {"LRL_BG", 45, 0}},  {"TYPE_LRTA", {"LRT_BG", 45, 0}},  {"TYPE_LRTB", {"LRT_BG", 45, 0}},
      {"TYPE_LRTC", {"LRT_BG", 45, 0}},  {"TYPE_ACZZ", {"ACZZ_BG", 45, 0}},
  };
  return t;
}

// Base names without folder or extension. Types may share an atlas, as TYPE_N171 and TYPE_N172 do.
const std::map<std::string, std::string, std::less<>>& atlasTable() {
  static const std::map<std::string, std::string, std::less<>> t{
      {"TYPE_TOP", "how_to_use_top"},
      {"TYPE_N130", "how_to_use_reading"},
      {"TYPE_N141_A", "about_writinga"},
      {"TYPE_N141_B", "about_writingb"},
      {"TYPE_N171", "how_to_use_goi"},
      {"TYPE_N172", "how_to_use_goi"},
      {"TYPE_N180", "how_to_use_listening"},
      {"TYPE_N190", "how_to_use_speaking"},
      {"TYPE_RERA", "how_to_use_reading_a"},
      {"TYPE_RERB", "how_to_use_reading_b"},
      {"TYPE_RERC", "how_to_use_reading_c"},
      {"TYPE_WRWA", "how_to_use_writinga-1"},
      {"TYPE_WRWB", "how_to_use_writinga-2"},
      {"TYPE_WRWC", "how_to_use_writinga-3"},
      {"TYPE_WRWD", "how_to_use_writingb-1"},
      {"TYPE_WRWE", "how_to_use_writingb-summary"},
      {"TYPE_WRWF", "how_to_use_writingb-summary"},
      {"TYPE_SASA", "how_to_use_part_top_sa"},
      {"TYPE_SBSB", "how_to_use_part_top_sb"},
      {"TYPE_SCSC", "how_to_use_part_top_sc"},
      {"TYPE_SDSD", "how_to_use_part_top_sd"},
      {"TYPE_N221", "how_to_use_short_term_speaking_top"},
  };
  return t;
}

}  // namespace

HelpDialog::HelpDialog(std::string type) : ModalDialog(Value::object(), fixedOptions()), _type(std::move(type)) {}

HelpDialog::~HelpDialog() = default;

std::optional<HelpDialog::FramedRow> HelpDialog::framedRow(const std::string& type) {
  auto it = framedTable().find(type);
  if (it == framedTable().end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> HelpDialog::atlasFileName(const std::string& type) {
  auto it = atlasTable().find(type);
  if (it == atlasTable().end()) return std::nullopt;
  return it->second;
}

// Kept out of the constructor because it calls virtual methods: during construction a subclass's
// getImage() or layout would not be reached. Run it once per dialog, as each run adds the layout's
// children again.
void HelpDialog::init() {
  trace("help dialog type:" + _type);
  if (auto row = framedRow(_type))
    layoutParts(*row);
  else
    layoutNewParts(_type);
}

DisplayObjectPtr HelpDialog::getImage(const std::string& name) { return AssetLookup::getImage(name); }

// The bar spans the panel's full width from its top edge: 1988 / 2 = 994 and 990 / 2 = 495. Its
// children are placed from the bar's own corner, where y 56 is half of its height of 112.
void HelpDialog::layoutParts(const FramedRow& row) {
  auto panel = contents();
  auto bar = make<ColoredSprite>(0x9ABD40, 1988, 112);
  bar->setPosition(-994, -495);
  panel->addChild(bar);
  auto label = getImage("label_help_dialog_title");
  Util::setPivot(*label, "left", "center");
  label->setPosition(35, 56);
  bar->addChild(label);
  auto title = UIFactory::label(
      "つかいかた",
      {.size = 50, .color = 0xFFFFFF, .bold = true, .hAlign = "left", .vAlign = "center", .touchable = true},
      {1500, 110}, Fit::Clip);
  title->setPivot(0, 55);
  title->setPosition(445, 56);
  bar->addChild(title);
  _titleBar = bar;

  // Centred across the panel, from y 56 - 392.5 = -336.5 down to 448.5, which leaves a gap below
  // the title bar (ending at -383) and above the panel's edge at 495.
  auto grey = make<ColoredSprite>(0xF2F2F2, 1882, 785);
  grey->setPosition(-1882.0 / 2, 56 - 785.0 / 2);
  panel->addChild(grey);
  _greyArea = grey;
  _picture = getImage(row.picture);
  Util::setPivot(*_picture, "center", "top");
  // Coordinates within the grey area. With the pivot at the picture's top centre, offsets 45 and
  // 20 put that point at x 946, y 20.
  _picture->setPosition(991 - row.xOffset, 40 - row.yOffset);
  grey->addChild(_picture);
}

void HelpDialog::layoutNewParts(const std::string& type) {
  auto panel = contents();
  // The page brings its own frame.
  if (auto f = frame()) f->removeFromParent(true);
  // Apart from the summary, every type asks for the same picture name, so the loaded atlas decides
  // which page appears.
  _picture = getImage(type == TYPE_WRWF_SUMMARY ? "how_to_use_summary" : "how_to_use");
  Util::setPivot(*_picture, "center", "top");
  // The page starts just below the panel's top edge; the close button lies over its corner.
  _picture->setPosition(1105 - panel->x(), -options()["height"].toNumber() / 2 + 20);
  // Index 0 puts the page beneath the close button, which the base constructor has already added.
  panel->addChildAt(_picture, 0);
}

// Gives a texture and its description file with the same base name: TYPE_N180 yields
// how_to_use_listening.atf and how_to_use_listening.xml in the atlas folder.
Value HelpDialog::getDisplayHelpAssetsList(const std::string& type) {
  auto name = atlasFileName(type);
  // Screens ask only for types with an atlas; others get the vocabulary door's, as its default.
  std::string base = std::string(ATLAS_FOLDER) + name.value_or("how_to_use_goi");
  return Value::array({base + ".atf", base + ".xml"});
}

// The lesson type is tested before the code, so pattern practice and role play use the code alone,
// without the subtype. FI with subtype ZA gives TYPE_FIZA. A code that matches nothing falls back
// to TYPE_LRLA, so the result is never empty.
std::string HelpDialog::typeFromLessonID(const LessonID& lessonId, int partType) {
  const std::string type = lessonId.type();
  const std::string& code = lessonId.typecode();
  const std::string& sub = lessonId.subtypecode();
  if (type == LessonID::TYPE_PATTERNPRACTICE || type == LessonID::TYPE_ROLEPLAY) return "TYPE_" + code;
  if (code == "FI") return "TYPE_FI" + sub;
  if (code == "LR" || code == "RE" || code == "WR" || code == "SA" || code == "SB" || code == "SC" || code == "SD") {
    trace("typecode:" + code + sub);
    std::string result = "TYPE_" + code + sub;
    // Part type 6 means a summary for each WR subtype, part type 9 only for WF: WF with 9 gives
    // TYPE_WRWF_SUMMARY, but WA with 9 stays TYPE_WRWA.
    if (code == "WR" && (partType == 6 || (sub == "WF" && partType == 9))) {
      result += "_SUMMARY";
      trace("typecode:" + code + sub + "_SUMMARY");
    }
    return result;
  }
  return TYPE_LRLA;
}

// The course id matters only for kind 9: course 2 gives TYPE_N141_A and course 3 TYPE_N141_B. An
// unlisted kind gives nullopt, which callers must handle as having no help type.
std::optional<std::string> HelpDialog::typeFromLessonKind(int lessonKind, int courseId) {
  switch (lessonKind) {
    case 1: return TYPE_N190;
    case 6: return TYPE_N180;
    case 8: return TYPE_N130;
    case 9:
      if (courseId == 1 || courseId == 2) return TYPE_N141_A;
      if (courseId >= 3 && courseId <= 6) return TYPE_N141_B;
      return TYPE_N171;  // course ids outside 1 to 6 do not occur
    case 10: return TYPE_N171;
    case 11: return TYPE_N172;
    case 12: return TYPE_SASA;
    case 13: return TYPE_SBSB;
    case 14: return TYPE_SCSC;
    case 15: return TYPE_SDSD;
    default: return std::nullopt;
  }
}

}  // namespace lexoria
