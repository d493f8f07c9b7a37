/*
 * Holds the state of one run through the praise messages: the sorted list, the step events with
 * their mask, the loaded picture group and a stop flag. Use create(), which also registers the
 * events, and then startHomehageEvent(); a stopped chain cannot be started again.
 */
#pragma once
// The praise chain that follows the notice chain: the summary's praise messages one full-view
// picture after another, in ascending display order, each reported as read after its close.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "WyPlatform/scene/OwnedCallbacks.h"
#include "home/message/MessageSteps.h"
#include "home/message/HomehageDialog.h"
#include "memberapi/definitions/Summary.h"
#include "platform/core/Event.h"
#include "platform/display/objects/Quad.h"

namespace lexoria {

class Scene;

class MessageNoticeEvent : public std::enable_shared_from_this<MessageNoticeEvent>,
                           public OwnedCallbacks<MessageNoticeEvent> {
public:
  // The message id is appended to form the event type: id 12 listens to "HOMEHAGE_EVENT12".
  static constexpr const char* EVENT_ID_HOMEHAGE = "HOMEHAGE_EVENT";
  static constexpr const char* ERROR_CODE_FAILED_RESOURCE_DOWNLOAD = "QV01E-0016-0001";
  // The same image name is looked up for each message; the asset group, named by the image id,
  // tells the pictures apart.
  static constexpr const char* PICTURE_IMAGE = "layout";

  static std::shared_ptr<MessageNoticeEvent> create(Scene& scene, std::string levelName,
                                                    std::vector<Homehage> messages);
  MessageNoticeEvent(Scene& scene, std::string levelName, std::vector<Homehage> messages);
  ~MessageNoticeEvent();
  // A copy's destructor would take away the listeners and the mask of a chain still running.
  MessageNoticeEvent(const MessageNoticeEvent&) = delete;
  MessageNoticeEvent& operator=(const MessageNoticeEvent&) = delete;

  void startHomehageEvent();

  // In ascending display order once create() has returned, not in the order passed in.
  const std::vector<Homehage>& messages() const { return homehages_; }
  std::vector<std::string> eventTypes() const { return steps_.types(); }
  const std::shared_ptr<platform::Quad>& maskLayer() const { return steps_.mask(); }
  bool stopped() const { return stopped_; }
  // Null before the first picture and after a dialog has been released.
  std::shared_ptr<HomehageDialog> currentDialog() const { return dialog_.lock(); }
  const std::string& levelName() const { return levelName_; }

private:
  void registerHomeHageEvent();
  void downloadResource(std::size_t index);
  void startHomehageDialog(std::size_t index);
  void postReceipt(std::size_t index);
  void pictureFailed();
  void removeEvent();

  MessageSteps steps_;
  // Copied at construction, so routing a receipt's error needs no access to the scene.
  std::string homeClass_;
  std::string levelName_;
  std::vector<Homehage> homehages_;
  std::weak_ptr<HomehageDialog> dialog_;
  std::string loadedGroup_;  // the picture group of the message shown last
  bool stopped_ = false;
};

}  // namespace lexoria
