/*
 * Shows one notice in one of two forms, chosen once in the constructor: a picture if the notice
 * has a picture address, otherwise scrolling text with an optional link line. The picture form
 * loads in steps, falling back from the notice's picture to the default one and then to an error
 * dialog, and released_ stops late arrivals from touching a released dialog. The link goes either
 * to the device's home loading or, through a one-time key, to the browser. Both the link and the
 * close report through onReadNotice_, and isSent_ tells the opener whether an earlier report was
 * already made.
 */
#include "home/message/NoticeDialog.h"

#include <algorithm>
#include <cctype>

#include "WyPlatform/Util.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/stage/UIFactory.h"
#include "config/Preference.h"
#include "home/SceneLoginBase.h"
#include "home/message/HomeMessageErrors.h"
#include "home/message/NoticeContent.h"
#include "home/message/UnderlinedText.h"
#include "memberapi/LXQVServerAPIClient.h"
#include "platform/core/Trace.h"
#include "platform/display/textures/Texture.h"
#include "shell/ContentsFWWrapper.h"
#include "shell/GlobalErrorHandler.h"
#include "shell/SceneNames.h"
#include "shell/ScenesPreference.h"

namespace lexoria {

using namespace platform;

namespace {

// A weak reference, so remembering the last dialog does not keep it alive; lastMade gives null
// once it is gone.
std::weak_ptr<NoticeDialog>& lastMadeRef() {
  static std::weak_ptr<NoticeDialog> last;
  return last;
}

// The dialog's numbers: the picture form's size; the text's room inside the margin (narrower
// when it scrolls, shorter with a link under it) and its look; the link's line, its middle
// linkMiddle below the dialog's top edge.
constexpr struct {
  Box pictureForm{2003, 964};
  double margin = 77;
  Box text{1402, 673};
  double scrollingWidth = 1372, heightWithLink = 630;
  double textSize = 35, textLeading = 20;
  double linkMiddle = 765, linkLineHeight = 70;
  std::uint32_t linkColor = 0x0000EE;
} AT;

bool hasText(const std::optional<std::string>& s) { return s && !s->empty(); }

// The text form names no width or height, so buildText relies on the base's options having them.
Value formOptions(const Notice& notice) {
  if (hasText(notice.imgUrl))
    return Value::object({{"width", AT.pictureForm.width}, {"height", AT.pictureForm.height}, {"x", 0}, {"y", 0},
                          {"setCloseButton", true}});
  return Value::object({{"x", 0}, {"y", 0}, {"setCloseButton", true}});
}

bool isHttps(const std::string& address) {
  if (address.size() < 8) return false;
  std::string scheme = address.substr(0, 8);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "https://";
}

}  // namespace

NoticeDialog::NoticeDialog(const Notice& notice)
    : ModalDialog(formOptions(notice), Value()), noticeInfo_(notice), pictureForm_(hasText(notice.imgUrl)),
      isSent_(notice.readFlg == 1) {}

NoticeDialog::~NoticeDialog() = default;

std::shared_ptr<NoticeDialog> NoticeDialog::lastMade() { return lastMadeRef().lock(); }

std::shared_ptr<NoticeDialog> NoticeDialog::create(const Notice& notice) {
  auto d = make<NoticeDialog>(notice);
  lastMadeRef() = d;
  d->init();
  return d;
}

void NoticeDialog::init() {
  // The handlers are looked up when the close is pushed, so the opener may set them after create.
  // onReadNotice_ gets isSent_ as it was before this close: after a link hand-over it is already
  // true, and the opener can tell that no second receipt is due.
  ModalDialog::setOnClosePushed(guard([this]() -> Value {
    if (onClose_) onClose_();
    if (onReadNotice_) onReadNotice_(true, isSent_);
    isSent_ = true;
    releasePicture();
    return Value();
  }));
  if (!pictureForm_) return buildText();
  noticeSprite_ = make<Sprite>();
  contents()->addChild(noticeSprite_);
  downloadResource();
}

void NoticeDialog::buildText() {
  // Positions count from the dialog's centre, so half the size is taken off to reach the top left
  // corner.
  const double left = -options()["width"].toNumber() / 2 + AT.margin;
  const double top = -options()["height"].toNumber() / 2 + AT.margin;
  messageField_ = UIFactory::label(NoticeContent::textSubset(noticeInfo_.noticeMessage.value_or("")),
                                   {.size = AT.textSize, .color = 0x000000, .hAlign = "left", .vAlign = "top",
                                    .leading = AT.textLeading},
                                   AT.text, Fit::Wrap);
  messageField_->setIsHtmlText(true);
  double width = AT.text.width;
  // Overflowing text makes room for the scroll knob; the test comes before any cut for a link.
  if (messageField_->height() > AT.text.height) {
    // A text 700 high exceeds 673 and is wrapped again at 1372, which leaves 30 points at the
    // side.
    width = AT.scrollingWidth;
    messageField_->setWidth(width);
  }
  const bool link = hasText(noticeInfo_.noticeUrl);
  const double height = link ? AT.heightWithLink : AT.text.height;
  // The height is read again here because the narrower wrap can make the text taller. The content
  // is never lower than the visible field, even for a short text.
  scrollField_ = ScrollField::create(width, height, width, std::max(height, messageField_->height()));
  scrollField_->setKnobMargin(0);
  // White corners would show on the dialog's frame.
  scrollField_->unsetRoundRect();
  scrollField_->setPosition(left, top);
  scrollField_->content()->addChild(messageField_);
  contents()->addChild(scrollField_);
  if (!link) return;

  const double lineHeight = AT.linkLineHeight;
  auto caption = make<UnderlinedText>(noticeInfo_.linkText.value_or(""),
                                      Value::object({{"size", AT.textSize}, {"color", static_cast<double>(AT.linkColor)}}));
  // The button's own face is a transparent area as wide as the text, so the whole line takes the
  // tap and not just the caption's letters.
  linkButton_ = make<ActivatableButton>(
      Texture::fromColor(static_cast<int>(AT.text.width), static_cast<int>(lineHeight), 0x00FFFFFF));
  linkButton_->disposeTexture();
  linkButton_->setScaleWhenDown(1);
  caption->setPosition(0, (lineHeight - caption->field()->height()) / 2);
  linkButton_->contents()->addChild(caption);
  // top already includes the margin, so it is taken off again to measure linkMiddle from the
  // dialog's edge.
  linkButton_->setPosition(left, top - AT.margin + AT.linkMiddle - lineHeight / 2);
  linkButton_->setListener(makeListener(guard([this](Event&) { onLinkTap(); })));
  contents()->addChild(linkButton_);
  linkButton_->activate();
}

// ---- the picture ----------------------------------------------------------------------------

void NoticeDialog::downloadResource() {
  const std::string path = noticeInfo_.imgUrl.value_or("");
  // A path that could leave the content folder or name an address is never requested.
  if (!NoticeContent::isContentPath(path)) {
    trace("[NoticeDialog] the notice picture path is refused; the default picture is shown");
    // loadDefaultPicture hides the indicator but does not show it, so each way into it has to show
    // it first.
    LoadingIndicator::show(true);
    return loadDefaultPicture();
  }
  LoadingIndicator::show(true);
  // The busy indicator goes when the picture shows or the dialog is gone or released.
  SpriteManager::loadAsset(NOTICE_ASSET_NAME, Value::array({Value(path)}), 1, Value(),
                           [arrived = bind(&NoticeDialog::pictureArrived, path)] {
                             if (!arrived()) LoadingIndicator::hide();
                           });
}

// False means that nothing more is loading, either because the picture is shown or because the
// dialog was released; the caller then hides the indicator. True leaves it up for the default
// picture's load to hide.
bool NoticeDialog::pictureArrived(const std::string& path) {
  if (released_ || setNoticeImg(SpriteManager::resourceNameFromPath(path))) return false;
  loadDefaultPicture();
  return true;
}

void NoticeDialog::loadDefaultPicture() {
  SpriteManager::loadAsset(NOTICE_ASSET_NAME, Value::array({Value(DEF_IMAGE_PATH)}), 1, Value(),
                           [arrived = bind(&NoticeDialog::defaultPictureArrived)] {
                             // Hidden before and apart from the dialog's own callback, so the
                             // indicator goes even if the dialog no longer exists.
                             LoadingIndicator::hide();
                             arrived();
                           });
}

void NoticeDialog::defaultPictureArrived() {
  if (released_ || setNoticeImg(DEF_IMAGE_NAME)) return;
  trace("[NoticeDialog] neither the notice picture nor the default picture could be shown");
  // The notice is dismissed first and the error waits for the modal layer to clear. The waiting
  // callback captures nothing, so it does not depend on this dialog.
  dismiss();
  ModalLayer::waitModalLayerDismissed(
      [] { GlobalErrorHandler::commonErrorDialog(ERROR_CODE_FAILED_DEFAULT_LEVEL_CHANGE_NOTICE); });
}

// Returns false, leaving the dialog unchanged, if the lookup throws, gives no image, or the sprite
// has already been released. The callers take that as the sign to fall back.
bool NoticeDialog::setNoticeImg(const std::string& name) {
  ImagePtr image;
  try {
    image = SpriteManager::getImage(name, "", NOTICE_ASSET_NAME);
  } catch (const std::exception&) {
    return false;
  }
  if (!image || !noticeSprite_) return false;
  Util::setPivot(*image, "center", "center");
  image->setPosition(0, 0);
  image->setTouchable(false);
  noticeSprite_->addChild(image);
  shownPicture_ = name;
  return true;
}

// Reached from both the close handler and dismiss, so released_ lets the work happen once. The
// sprite is disposed before the asset its image came from is unloaded. The notice's picture and
// the default one share one asset name, so a single unload covers both.
void NoticeDialog::releasePicture() {
  if (released_) return;
  released_ = true;
  if (!pictureForm_) return;
  if (noticeSprite_) Util::disposeObject(std::static_pointer_cast<DisplayObject>(noticeSprite_));
  noticeSprite_.reset();
  SpriteManager::unloadAsset(NOTICE_ASSET_NAME);
}

void NoticeDialog::dismiss() {
  releasePicture();
  ModalDialog::dismiss();
}

// ---- the link -------------------------------------------------------------------------------

void NoticeDialog::onReadAction() {
  // isSent_ is set before the handler runs, while the handler gets the earlier value: false on the
  // first report, true on later ones.
  const bool sent = isSent_;
  isSent_ = true;
  if (onReadNotice_) onReadNotice_(false, sent);
}

void NoticeDialog::onLinkTap() {
  const std::string url = noticeInfo_.noticeUrl.value_or("");
  if (url.empty()) return;
  auto& fw = ContentsFWWrapper::getInstance();
  // Home loading needs no key, so the notice is reported as read right before the hand-over. On
  // the browser route the report waits until the address has been opened.
  if (fw.homeLoadingAvailable()) {
    onReadAction();
    fw.callHomeLoading(url);
    return;
  }
  LoadingIndicator::show(true);
  LXQVServerAPIClient::getInstance().getOneTimeKey(
      [arrived = bind(&NoticeDialog::oneTimeKeyArrived, url)](
          bool, const LXQVServerAPIClient::Text& key, std::uint32_t code, const LXQVServerAPIClient::Text&) {
        // Comes before the dialog's callback, so that a failure dialog does not open under the
        // indicator, and the indicator goes even if this dialog has been closed meanwhile.
        LoadingIndicator::hide();
        arrived(key, code);
      });
}

void NoticeDialog::oneTimeKeyArrived(const std::string& url, const std::optional<std::string>& key,
                                     std::uint32_t code) {
  // Success is judged by the key alone. A failure leaves isSent_ as it was, so an unread notice
  // can still be reported at the close.
  if (!key || key->empty()) return linkFailed(code);
  Preference& pref = Preference::current();
  // The notice's address reaches the browser only escaped, as the sign-on page's next page.
  const std::string address = SceneLoginBase::memberPageAddress(pref.ssoUrl(), *key, pref.ssoAppId(), url);
  if (!isHttps(address)) {
    // Never handed to the browser in the clear; the member hears that the page did not open.
    trace("[NoticeDialog] the sign-on page is not an https address: not opened");
    return linkFailed(LXQVServerAPIClient::RESULTCODE_SYSTEM_ERROR);
  }
  ContentsFWWrapper::openInBrowser(address);
  onReadAction();
}

void NoticeDialog::linkFailed(std::uint32_t resultCode) {
  if (onError_) onError_();
  GlobalErrorHandler::simpleErrorDialog(HomeMessageErrors::messageFor(resultCode),
                                        [close = bind(&NoticeDialog::dismiss)](const std::string& answer) {
                                          // This answer ends the application without closing the
                                          // notice. Any other answer closes it and then goes home,
                                          // unless one of the two top scenes is already current.
                                          if (answer == StoryBoard::SCENECHANGE_IGNORE)
                                            return ScenesPreference::exitApplication();
                                          close();
                                          const std::string current = StoryBoard::getCurrentSceneName();
                                          if (current != SceneNames::APP_TOP &&
                                              current != SceneNames::SHORT_TERM_APP_TOP)
                                            ScenesPreference::gotoHome();
                                        });
}

}  // namespace lexoria
