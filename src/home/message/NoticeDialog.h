#pragma once
// One notice of the member server: its text with an optional link to a member page, or its
// picture. It posts nothing itself: `onReadNotice` tells the opener when the member has seen the
// notice (after a link hand-over, and at the close), and the opener posts the receipt.
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "WyPlatform/scene/OwnedCallbacks.h"
#include "control/ScrollField.h"
#include "dialog/ModalDialog.h"
#include "memberapi/definitions/Summary.h"
#include "platform/display/text/TextField.h"

namespace lexoria {

class NoticeDialog : public ModalDialog, public OwnedCallbacks<NoticeDialog> {
public:
  static constexpr const char* NOTICE_ASSET_NAME = "NoticeDialog";
  static constexpr const char* DEF_IMAGE_PATH = "images/qv_pela/QV_APP_N511/def_notice.png";
  static constexpr const char* DEF_IMAGE_NAME = "def_notice";
  static constexpr const char* ERROR_CODE_FAILED_DEFAULT_LEVEL_CHANGE_NOTICE = "QV01E-0025-0001";

  using ReadHandler = std::function<void(bool closeFlg, bool isSent)>;
  using Notify = std::function<void()>;

  // Builds the dialog; the picture form starts fetching its picture at once.
  static std::shared_ptr<NoticeDialog> create(const Notice& notice);
  explicit NoticeDialog(const Notice& notice);
  ~NoticeDialog() override;
  // The dialog made last, while it lives (tests and the screens tour).
  static std::shared_ptr<NoticeDialog> lastMade();

  void setOnReadNotice(ReadHandler h) { onReadNotice_ = std::move(h); }
  void setOnClose(Notify h) { onClose_ = std::move(h); }
  void setOnError(Notify h) { onError_ = std::move(h); }
  void dismiss() override;

  // The link hand-over: a member page through the device, else the sign-on page with a one-time
  // key in the browser.
  void onLinkTap();

  const Notice& noticeInfo() const { return noticeInfo_; }
  bool isSent() const { return isSent_; }
  bool isPictureForm() const { return pictureForm_; }
  const std::shared_ptr<ScrollField>& scrollField() const { return scrollField_; }
  const platform::TextFieldPtr& messageField() const { return messageField_; }
  const ActivatableButtonPtr& linkButton() const { return linkButton_; }
  const std::shared_ptr<platform::Sprite>& noticeSprite() const { return noticeSprite_; }
  // The name of the picture shown, empty before one shows.
  const std::string& shownPicture() const { return shownPicture_; }

private:
  void init();
  void buildText();
  void downloadResource();
  // The notice's picture has arrived; true while the default picture is still on its way.
  bool pictureArrived(const std::string& path);
  void defaultPictureArrived();
  bool setNoticeImg(const std::string& name);
  void loadDefaultPicture();
  void onReadAction();
  void oneTimeKeyArrived(const std::string& url, const std::optional<std::string>& key, std::uint32_t code);
  void linkFailed(std::uint32_t resultCode);
  void releasePicture();

  Notice noticeInfo_;
  bool pictureForm_ = false;
  bool isSent_ = false;
  bool released_ = false;
  ReadHandler onReadNotice_;
  Notify onClose_, onError_;
  std::shared_ptr<ScrollField> scrollField_;
  platform::TextFieldPtr messageField_;
  ActivatableButtonPtr linkButton_;
  std::shared_ptr<platform::Sprite> noticeSprite_;
  std::string shownPicture_;
};

using NoticeDialogPtr = std::shared_ptr<NoticeDialog>;

}  // namespace lexoria
