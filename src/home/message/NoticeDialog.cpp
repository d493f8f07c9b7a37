#include "home/message/NoticeDialog.h"

#include <algorithm>
#include <cctype>

#include "WyPlatform/Util.h"
#include "WyPlatform/asset/SpriteManager.h"
#include "WyPlatform/modal/LoadingIndicator.h"
#include "WyPlatform/scene/StoryBoard.h"
#include "WyPlatform/text/TypeWriter.h"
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

std::weak_ptr<NoticeDialog>& lastMadeRef() {
  static std::weak_ptr<NoticeDialog> last;
  return last;
}

bool hasText(const std::optional<std::string>& s) { return s && !s->empty(); }

Value formOptions(const Notice& notice) {
  if (hasText(notice.imgUrl))
    return Value::object({{"width", 2003}, {"height", 964}, {"x", 0}, {"y", 0}, {"setCloseButton", true}});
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

std::weak_ptr<NoticeDialog> NoticeDialog::weakSelf() {
  return std::static_pointer_cast<NoticeDialog>(shared_from_this());
}

void NoticeDialog::init() {
  auto weak = weakSelf();
  ModalDialog::setOnClosePushed([weak]() -> Value {
    auto s = weak.lock();
    if (!s) return Value();
    if (s->onClose_) s->onClose_();
    if (s->onReadNotice_) s->onReadNotice_(true, s->isSent_);
    s->isSent_ = true;
    s->releasePicture();
    return Value();
  });
  if (!pictureForm_) return buildText();
  noticeSprite_ = make<Sprite>();
  contents()->addChild(noticeSprite_);
  downloadResource();
}

void NoticeDialog::buildText() {
  const double left = -options()["width"].toNumber() / 2 + MARGIN;
  const double top = -options()["height"].toNumber() / 2 + MARGIN;
  messageField_ = TypeWriter::textField(NoticeContent::textSubset(noticeInfo_.noticeMessage.value_or("")),
                                        TypeWriter::STYLE_BASE,
                                        Value::object({{"size", 35},
                                                       {"color", 0x000000},
                                                       {"hAlign", "left"},
                                                       {"vAlign", "top"},
                                                       {"leading", 20},
                                                       {"autoSize", "vertical"},
                                                       {"isHtmlText", true}}),
                                        TEXT_WIDTH, TEXT_HEIGHT);
  messageField_->setWidth(TEXT_WIDTH);
  double width = TEXT_WIDTH;
  // Overflowing text makes room for the scroll knob; the test comes before any cut for a link.
  if (messageField_->height() > TEXT_HEIGHT) {
    width = TEXT_WIDTH_SCROLLING;
    messageField_->setWidth(width);
  }
  const bool link = hasText(noticeInfo_.noticeUrl);
  const double height = link ? TEXT_HEIGHT_WITH_LINK : TEXT_HEIGHT;
  messageField_->setTouchable(false);
  scrollField_ = ScrollField::create(width, height, width, std::max(height, messageField_->height()));
  scrollField_->setKnobMargin(0);
  // White corners would show on the dialog's frame.
  scrollField_->unsetRoundRect();
  scrollField_->setPosition(left, top);
  scrollField_->content()->addChild(messageField_);
  contents()->addChild(scrollField_);
  if (!link) return;

  constexpr double lineHeight = 70;
  auto caption = make<UnderlinedText>(noticeInfo_.linkText.value_or(""),
                                      Value::object({{"size", 35}, {"color", static_cast<double>(LINK_COLOR)}}));
  linkButton_ = make<ActivatableButton>(Texture::fromColor(static_cast<int>(TEXT_WIDTH), static_cast<int>(lineHeight),
                                                           0x00FFFFFF));
  linkButton_->disposeTexture();
  linkButton_->setScaleWhenDown(1);
  caption->setPosition(0, (lineHeight - caption->field()->height()) / 2);
  linkButton_->contents()->addChild(caption);
  linkButton_->setPosition(left, top - MARGIN + LINK_MIDDLE - lineHeight / 2);
  auto weak = weakSelf();
  linkButton_->setListener(makeListener([weak](Event&) {
    if (auto s = weak.lock()) s->onLinkTap();
  }));
  contents()->addChild(linkButton_);
  linkButton_->activate();
}

// ---- the picture ----------------------------------------------------------------------------

void NoticeDialog::downloadResource() {
  const std::string path = noticeInfo_.imgUrl.value_or("");
  // A path that could leave the content folder or name an address is never requested.
  if (!NoticeContent::isContentPath(path)) {
    trace("[NoticeDialog] the notice picture path is refused; the default picture is shown");
    LoadingIndicator::show(true);
    return loadDefaultPicture();
  }
  LoadingIndicator::show(true);
  auto weak = weakSelf();
  SpriteManager::loadAsset(NOTICE_ASSET_NAME, Value::array({Value(path)}), 1, Value(), [weak, path] {
    auto s = weak.lock();
    if (!s || s->released_) return LoadingIndicator::hide();
    if (s->setNoticeImg(SpriteManager::resourceNameFromPath(path))) return LoadingIndicator::hide();
    s->loadDefaultPicture();
  });
}

void NoticeDialog::loadDefaultPicture() {
  auto weak = weakSelf();
  SpriteManager::loadAsset(NOTICE_ASSET_NAME, Value::array({Value(DEF_IMAGE_PATH)}), 1, Value(), [weak] {
    LoadingIndicator::hide();
    auto s = weak.lock();
    if (!s || s->released_) return;
    if (s->setNoticeImg(DEF_IMAGE_NAME)) return;
    trace("[NoticeDialog] neither the notice picture nor the default picture could be shown");
    s->dismiss();
    ModalLayer::waitModalLayerDismissed(
        [] { GlobalErrorHandler::commonErrorDialog(ERROR_CODE_FAILED_DEFAULT_LEVEL_CHANGE_NOTICE); });
  });
}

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
  const bool sent = isSent_;
  isSent_ = true;
  if (onReadNotice_) onReadNotice_(false, sent);
}

void NoticeDialog::onLinkTap() {
  const std::string url = noticeInfo_.noticeUrl.value_or("");
  if (url.empty()) return;
  auto& fw = ContentsFWWrapper::getInstance();
  if (fw.homeLoadingAvailable()) {
    onReadAction();
    fw.callHomeLoading(url);
    return;
  }
  LoadingIndicator::show(true);
  auto weak = weakSelf();
  LXQVServerAPIClient::getInstance().getOneTimeKey(
      [weak, url](bool, const LXQVServerAPIClient::Text& key, std::uint32_t code, const LXQVServerAPIClient::Text&) {
        LoadingIndicator::hide();
        auto s = weak.lock();
        if (!s) return;
        auto failed = [&s, weak](std::uint32_t resultCode) {
          if (s->onError_) s->onError_();
          GlobalErrorHandler::simpleErrorDialog(HomeMessageErrors::messageFor(resultCode), [weak](const std::string& answer) {
            if (answer == StoryBoard::SCENECHANGE_IGNORE) return ScenesPreference::exitApplication();
            if (auto d = weak.lock()) d->dismiss();
            const std::string current = StoryBoard::getCurrentSceneName();
            if (current != SceneNames::APP_TOP && current != SceneNames::SHORT_TERM_APP_TOP) ScenesPreference::gotoHome();
          });
        };
        if (!key || key->empty()) return failed(code);
        Preference& pref = Preference::current();
        // The notice's address reaches the browser only escaped, as the sign-on page's next page.
        const std::string address = SceneLoginBase::memberPageAddress(pref.ssoUrl(), *key, pref.ssoAppId(), url);
        if (!isHttps(address)) {
          // Never handed to the browser in the clear; the member hears that the page did not open.
          trace("[NoticeDialog] the sign-on page is not an https address: not opened");
          return failed(LXQVServerAPIClient::RESULTCODE_SYSTEM_ERROR);
        }
        ContentsFWWrapper::openInBrowser(address);
        s->onReadAction();
      });
}

}  // namespace lexoria
