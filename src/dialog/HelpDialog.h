#pragma once
// The how-to-use dialog of a screen: one explanatory picture chosen by a screen type ("TYPE_"
// and a lesson-type code or a screen number). Lesson types of the role-play, pattern-practice,
// fill-in, word-sort, listening and listening-test lessons get the framed layout (a title bar
// over a grey area holding the picture); every other type a designed page that brings its own
// frame. The type strings are stored in the member's record of dialogs shown: keep them exact.
#include <memory>
#include <optional>
#include <string>

#include "dialog/ModalDialog.h"
#include "lesson/LessonID.h"
#include "platform/core/Value.h"

namespace lexoria {

class HelpDialog : public ModalDialog {
public:
  static constexpr const char* TYPE_TOP = "TYPE_TOP";
  static constexpr const char* TYPE_N130 = "TYPE_N130";
  static constexpr const char* TYPE_N141_A = "TYPE_N141_A";
  static constexpr const char* TYPE_N141_B = "TYPE_N141_B";
  static constexpr const char* TYPE_N171 = "TYPE_N171";
  static constexpr const char* TYPE_N172 = "TYPE_N172";
  static constexpr const char* TYPE_N180 = "TYPE_N180";
  static constexpr const char* TYPE_N190 = "TYPE_N190";
  static constexpr const char* TYPE_N221 = "TYPE_N221";
  static constexpr const char* TYPE_SASA = "TYPE_SASA";
  static constexpr const char* TYPE_SBSB = "TYPE_SBSB";
  static constexpr const char* TYPE_SCSC = "TYPE_SCSC";
  static constexpr const char* TYPE_SDSD = "TYPE_SDSD";
  static constexpr const char* TYPE_ACZZ = "TYPE_ACZZ";
  static constexpr const char* TYPE_LRLA = "TYPE_LRLA";
  static constexpr const char* TYPE_WRWF_SUMMARY = "TYPE_WRWF_SUMMARY";
  static constexpr const char* ATLAS_FOLDER = "images/qv_pela/QV_APP_0039/";
  static inline const platform::Value assetList = platform::Value::array(
      {"images/v1.1/v1_help_dialog_0.atf", "images/v1.1/v1_help_dialog_0.xml", "images/v1.1/v1_help_dialog_1.atf",
       "images/v1.1/v1_help_dialog_1.xml", "images/v1.1/v1_help_dialog_2.atf", "images/v1.1/v1_help_dialog_2.xml"});

  // A row of the framed layout's table.
  struct FramedRow {
    const char* picture;
    double xOffset;
    double yOffset;
  };

  // Made through create(), which lays the dialog out once constructed. Raises the asset groups'
  // error when its picture is not loaded (the dialog is then not made).
  template <class T = HelpDialog>
  static std::shared_ptr<T> create(const std::string& type) {
    auto d = std::make_shared<T>(type);
    d->init();
    return d;
  }
  explicit HelpDialog(std::string type);
  ~HelpDialog() override;

  const std::string& type() const { return _type; }
  // The picture shown, and the layout's parts (null in the picture layout).
  const platform::DisplayObjectPtr& picture() const { return _picture; }
  const platform::DisplayObjectPtr& titleBar() const { return _titleBar; }
  const platform::DisplayObjectPtr& greyArea() const { return _greyArea; }

  static std::optional<FramedRow> framedRow(const std::string& type);
  // The atlas file name of a picture-layout type, or nullopt.
  static std::optional<std::string> atlasFileName(const std::string& type);
  static platform::Value getDisplayHelpAssetsList(const std::string& type);
  static std::string typeFromLessonID(const LessonID& lessonId, int partType = -1);
  static std::optional<std::string> typeFromLessonKind(int lessonKind, int courseId = 0);

  void init();

protected:
  virtual void layoutParts(const FramedRow& row);
  virtual void layoutNewParts(const std::string& type);
  // Pictures by asset name; the speaking-task dialog looks in its own groups first.
  virtual platform::DisplayObjectPtr getImage(const std::string& name);

private:
  std::string _type;
  platform::DisplayObjectPtr _picture, _titleBar, _greyArea;
};

using HelpDialogPtr = std::shared_ptr<HelpDialog>;

}  // namespace lexoria
