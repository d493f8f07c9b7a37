#pragma once
// The notice chain of a home's entry: the summary's notices one dialog after another, in
// ascending display order, each reported as read once it has been seen. The end callback runs
// after the last notice, never when the chain stops on an error.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/scene/OwnedCallbacks.h"
#include "home/message/MessageSteps.h"
#include "home/message/NoticeDialog.h"
#include "memberapi/definitions/Summary.h"
#include "platform/core/Event.h"
#include "platform/display/objects/Quad.h"

namespace lexoria {

class Scene;

class ConciergeNoticeEvent : public std::enable_shared_from_this<ConciergeNoticeEvent>,
                             public OwnedCallbacks<ConciergeNoticeEvent> {
public:
  static constexpr const char* EVENT_ID_NOTICE = "NOTICE_EVENT";

  // Lays the touch mask over the scene and registers one step event per notice.
  static std::shared_ptr<ConciergeNoticeEvent> create(Scene& scene, std::vector<Notice> notices);
  ConciergeNoticeEvent(Scene& scene, std::vector<Notice> notices);
  ~ConciergeNoticeEvent();
  ConciergeNoticeEvent(const ConciergeNoticeEvent&) = delete;
  ConciergeNoticeEvent& operator=(const ConciergeNoticeEvent&) = delete;

  void startNoticeEvent(std::function<void()> endCallback);

  const std::vector<Notice>& notices() const { return notices_; }
  std::vector<std::string> eventTypes() const { return steps_.types(); }
  const std::shared_ptr<platform::Quad>& maskLayer() const { return steps_.mask(); }
  bool stopped() const { return stopped_; }
  std::shared_ptr<NoticeDialog> currentDialog() const { return dialog_.lock(); }

private:
  void registerNoticeEvent();
  void startNoticeDialog(std::size_t index);
  void onReadNotice(std::size_t index, bool closeFlg, bool isSent);
  void onClosePush(std::size_t index);
  void removeEvent(bool errorFlg);

  MessageSteps steps_;
  std::string homeClass_;
  std::vector<Notice> notices_;
  std::function<void()> noticeEndCallback_;
  std::weak_ptr<NoticeDialog> dialog_;
  bool stopped_ = false;
};

}  // namespace lexoria
