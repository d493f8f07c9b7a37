/*
 * Turns short descriptions of notices and praise messages into the XML replies of the fake server,
 * then drives the home through the dialogs they cause. A test first sets the summary, next enters
 * the home, and after that taps and waits. The waiting helpers step frames until a condition holds
 * or their frame limit is reached, so callers check what comes back. What the screens reported is
 * read from the server's request log, which is shared by the whole test and has to be cleared
 * between cases.
 */
#pragma once
// The regular home with the real message screens installed, against the fake member server:
// summaries with the notices and praise messages a test needs, and helpers that wait for the
// dialogs those screens open.
#include <string>
#include <vector>

#include "home/HomeFixture.h"
#include "home/message/HomeMessageScreens.h"
#include "home/message/HomehageDialog.h"
#include "home/message/UnderlinedText.h"
#include "home/message/LearningRecordDialog.h"
#include "home/message/MessageNoticeEvent.h"
#include "home/message/NoticeDialog.h"
#include "home/message/NoticeInfoListDialog.h"
#include "home/message/PushNotificationSettingDialog.h"

namespace messagetest {

// Setters return the object itself, so an entry can be written as one expression, such as
// NoticeXml().withId(31).order(3). The defaults describe an unread notice with neither link nor
// picture.
struct NoticeXml {
  std::uint32_t id = 101;
  std::uint32_t displayOrder = 1;
  std::string message = "m";
  std::string url;
  std::string img;
  std::string title = "お知らせ";
  std::uint32_t readFlg = 0;

  NoticeXml& withId(std::uint32_t v) { id = v; return *this; }
  NoticeXml& order(std::uint32_t v) { displayOrder = v; return *this; }
  NoticeXml& titled(std::string v) { title = std::move(v); return *this; }
  NoticeXml& read(std::uint32_t v) { readFlg = v; return *this; }
  NoticeXml& linked(std::string v) { url = std::move(v); return *this; }
  NoticeXml& picture(std::string v) { img = std::move(v); return *this; }
  NoticeXml& text(std::string v) { message = std::move(v); return *this; }

  // A summary entry ("noticeList") or a notice-list entry ("allNoticeList").
  std::string xml(const char* element) const {
    // Values go in without escaping, so markup characters in a text must already be written as
    // XML. The link text is sent even when the address is empty.
    return std::string("<") + element + "><noticeId>" + std::to_string(id) + "</noticeId><title>" + title +
           "</title><noticeMessage>" + message + "</noticeMessage><linkText>くわしく見る</linkText><noticeUrl>" + url +
           "</noticeUrl><broadcastStartTime>2016/04/01 10:00</broadcastStartTime><readFlg>" + std::to_string(readFlg) +
           "</readFlg><displayOrder>" + std::to_string(displayOrder) + "</displayOrder><ImgUrl>" + img + "</ImgUrl></" +
           element + ">";
  }
};

// The element stands for one message in spite of its name; several messages are several such
// elements in a row.
inline std::string praiseXml(std::uint32_t id, const std::string& imageId, std::uint32_t displayOrder) {
  return "<homehageList><homehageId>" + std::to_string(id) + "</homehageId><imageId>" + imageId +
         "</imageId><displayOrder>" + std::to_string(displayOrder) + "</displayOrder></homehageList>";
}

class MessageFixture : public hometest::HomeFixture {
protected:
  void SetUp() override {
    HomeFixture::SetUp();
    lexoria::HomeMessageScreens::install();
  }

  // The summary with these entries in its contract.
  void summaryWith(const std::vector<NoticeXml>& notices, const std::string& praise = {}) {
    // The reply's own notices and praise are switched off, so that the contract holds just the
    // entries passed in.
    hometest::SummaryReply s;
    s.notices = false;
    s.praise = false;
    std::string xml = s.xml();
    std::string lists = praise;
    for (const auto& n : notices) lists += n.xml("noticeList");
    // Goes in front of the first closing contract tag. Without one, find gives npos and insert
    // throws.
    xml.insert(xml.find("</contract>"), lists);
    server.setReply("summary/get", xml);
  }
  // An empty vector still gives a successful reply, with no entries in its body.
  void noticeListWith(const std::vector<NoticeXml>& notices) {
    std::string body;
    for (const auto& n : notices) body += n.xml("allNoticeList");
    server.setReply("notice_list/get",
                    "<response><header><resultCode>0</resultCode></header><body>" + body + "</body></response>");
  }

  // A member's home without chains.
  std::shared_ptr<lexoria::SceneAppTop> quietHome() {
    member();
    summaryWith({});
    auto h = enterHome();
    // Drops the requests made while entering, so that later checks see only those the test itself
    // causes.
    server.clearRequests();
    return h;
  }

  // The dialog of that class made after `before`, once it has opened and no busy indicator shows.
  template <class T>
  std::shared_ptr<T> next(const std::shared_ptr<T>& before, int frames = 200) {
    // With a null before, any dialog of the class will do; the class must then be named, as
    // nullptr gives no type to deduce.
    pumpUntil([&] {
      auto d = T::lastMade();
      return d && d != before && d->isStarted() && !lexoria::LoadingIndicator::isShowing();
    }, frames);
    headless->step(0.5);
    // Read again because the extra half second may have changed it. Null means that no newer
    // dialog of this class exists.
    auto d = T::lastMade();
    return d != before ? d : nullptr;
  }
  bool gone(const std::shared_ptr<lexoria::ModalLayer>& d, int frames = 200) {
    // A null pointer counts as gone.
    return pumpUntil([&] { return !d || d->isDismissed(); }, frames);
  }
  // Steps until no layer and no busy indicator is left.
  bool settle(int frames = 200) {
    bool ok = pumpUntil(
        [] { return lexoria::ModalLayer::modalCount() == 0 && !lexoria::LoadingIndicator::isShowing(); }, frames);
    headless->step(0.5);
    return ok;
  }
  // The next error dialog, once shown.
  std::shared_ptr<lexoria::ModalDialog> errorDialog(int frames = 200) {
    // An earlier error still held as the last dialog would satisfy this at once, so tests with
    // several errors dismiss and release each one first.
    pumpUntil([] { return lexoria::GlobalErrorHandler::lastDialog() != nullptr; }, frames);
    headless->step(0.5);
    return lexoria::GlobalErrorHandler::lastDialog();
  }
  std::vector<std::string> receipts() const {
    // One "type:id" entry per request, in the order of arrival and whatever the server answered; a
    // missing field shows as "?".
    std::vector<std::string> out;
    for (const auto& r : server.requestsFor("message_read/post"))
      out.push_back(r.value("messageType").value_or("?") + ":" + r.value("messageId").value_or("?"));
    return out;
  }
  // Looks at direct children only and gives the first of type T, or null.
  template <class T> static std::shared_ptr<T> childOf(const platform::DisplayObjectContainer& c) {
    for (int i = 0; i < c.numChildren(); ++i)
      if (auto t = std::dynamic_pointer_cast<T>(c.getChildAt(i))) return t;
    return nullptr;
  }
  // A missing close button fails the test here but ends only this helper.
  void tapClose(const std::shared_ptr<lexoria::ModalDialog>& d) {
    ASSERT_TRUE(d && d->closeButton());
    tapObject(d->closeButton());
    headless->step();
  }
};

}  // namespace messagetest
