// Member-server replies through every result event's reader, the history list wrappers, and the
// log masking: no secret a reader would take may stay readable in the masked log.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "memberapi/events/HomeVersionResultEvent.h"
#include "memberapi/events/LoginHalvenBrowserResultEvent.h"
#include "memberapi/events/LoginResultEvent.h"
#include "memberapi/events/MemberSettingResultEvents.h"
#include "memberapi/events/NoticeInfoResultEvent.h"
#include "memberapi/events/OneTimeKeyResultEvent.h"
#include "memberapi/events/PostSessionKeyResultEvent.h"
#include "memberapi/events/PostShortTermLessonResultEvent.h"
#include "memberapi/events/SessionKeyResultEvent.h"
#include "memberapi/events/ShortTermSummaryResultEvent.h"
#include "memberapi/events/StepClearPaceResultEvent.h"
#include "memberapi/events/StudyHistoryResultEvent.h"
#include "memberapi/events/StudyRecordResultEvent.h"
#include "memberapi/events/SummaryResultEvent.h"
#include "memberapi/events/UpdateSessionHalvenBrowserResultEvent.h"
#include "memberapi/events/UpdateSessionResultEvent.h"
#include "memberapi/util/LogMask.h"
#include "memberapi/util/ReplyReader.h"
#include "memberapi/util/StudyHistoryListWrapper.h"
#include "platform/data/Xml.h"

using namespace lexoria;

namespace {

// The fold over the comma operator runs the lambda once per listed type, from left to right. Each
// event is newly built, so nothing read by one type reaches the next, and every type must be
// default-constructible and offer Parse and toString.
template <class... Events>
void parseWithEach(const pugi::xml_document& doc) {
  (
      [&] {
        Events e;
        e.Parse(doc);
        (void)e.toString();
      }(),
      ...);
}

// Compared with element names exactly, including case.
const char* const kSecrets[] = {"password", "sessionKey", "httpSessionKey", "httpsSessionKey",
                                "cookie",   "onetimekey", "deviceToken"};

// Every text a reader takes from a secret element is gone from the masked log.
class SecretCheck : public pugi::xml_tree_walker {
public:
  // The masked text is made once and kept for the whole walk. The input is held only as a view, so
  // its bytes must outlive this object.
  explicit SecretCheck(std::string_view input) : input_(input), masked_(maskSecrets(input)) {}
  // Returning true lets pugixml go on with the traversal; false would end it and leave the later
  // elements unchecked.
  bool for_each(pugi::xml_node& node) override {
    if (node.type() != pugi::node_element) return true;
    for (const char* name : kSecrets) {
      if (std::string_view(node.name()) != name) continue;
      // The text a reader takes, where it stands as written (line ends and references are
      // decoded by the reader, so such a text cannot be looked for in the input).
      pugi::xml_node text = node.first_child();
      while (text && text.type() != pugi::node_pcdata && text.type() != pugi::node_cdata) text = text.next_sibling();
      if (!text) continue;
      const std::string value = text.value();
      // pugixml gives -1 when it has no offset, which the cast turns into a huge number. The min()
      // below brings that down to the input's size, because substr throws for a start past the
      // end; the empty piece then differs from the value and the node is skipped.
      const auto at = static_cast<std::size_t>(text.offset_debug());
      // Compares the value with the raw bytes at its offset. For "a&amp;b" the decoded value is
      // "a&b", but the first three raw bytes are "a&a", so the element is passed over.
      if (input_.substr(std::min(at, input_.size()), value.size()) != value) continue;
      // Both the text as it stands and its trimmed form are tried, since a masked text could lose
      // the surrounding blanks and still show the rest.
      for (const std::string& secret : {value, reply::trim(value)}) {
        // An empty text would match at every position, so counting it would say nothing.
        if (secret.empty() || secret.find('*') != std::string::npos) continue;
        // Counts are compared because the same text may also stand in an element that is not
        // secret. If "abc" is both a password and a name, it occurs twice in the input: one
        // occurrence left in the masked log passes, two fail.
        const std::size_t before = fuzzsupport::occurrences(input_, secret);
        if (before > 0 && fuzzsupport::occurrences(masked_, secret) >= before)
          fuzzsupport::fail("a " + std::string(name) + " stays readable in the masked log");
      }
    }
    return true;
  }

private:
  std::string_view input_;
  std::string masked_;
};

void checkMasking(std::string_view input, pugi::xml_document& doc) {
  SecretCheck check(input);
  doc.traverse(check);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::quiet();
  const std::string_view input = fuzzsupport::text(data, size);
  platform::XmlDocument doc = platform::parseXml(input);
  // Text that is not XML goes to the masking and to the base event's text overload of Parse; with
  // no tree to walk, the secret check is not reached.
  if (!doc) {
    (void)maskSecrets(input);
    LexoriaResultEvent unreadable;
    unreadable.Parse(input);
    return 0;
  }
  // All these events read the one parsed document through a const reference, so their order cannot
  // change what a later one sees.
  parseWithEach<LexoriaResultEvent, HomeVersionResultEvent, UpdateCheckResultEvent, ContentInfoListResultEvent,
                LoginHalvenBrowserResultEvent, LoginResultEvent, ObjectLevelSettingResultEvent, ModeContentsResultEvent,
                PostMemberConfigResultEvent, LevelCheckResultEvent, NoticeInfoResultEvent, MessageResultEvent,
                OneTimeKeyResultEvent, PostSessionKeyResultEvent, PostShortTermLessonResultEvent, SessionKeyResultEvent,
                ShortTermSummaryResultEvent, StepClearPaceResultEvent, MasteryTraningResultEvent, StudyRecordResultEvent,
                SummaryResultEvent, UpdateSessionHalvenBrowserResultEvent, UpdateSessionResultEvent>(*doc.doc);

  // Handled apart from the list above because the wrapper is built from the list this event has
  // read.
  StudyHistoryResultEvent history;
  history.Parse(*doc.doc);
  (void)history.toString();
  StudyHistoryListWrapper doors(history.studyHistoryList());
  // The stage comes from the wrapper itself while the kind runs from 0 to 12 inclusive; the
  // short-term loop below goes up to 16.
  for (std::uint32_t kind = 0; kind <= 12; ++kind) (void)doors.getLessonHistory(kind, doors.stage());
  ShortTermStudyHistoryResultEvent shortTerm;
  shortTerm.Parse(*doc.doc);
  (void)shortTerm.toString();
  ShortTermStudyHistoryListWrapper shortDoors(shortTerm.shortTermStudyHistoryList());
  for (std::uint32_t kind = 0; kind <= 16; ++kind) (void)shortDoors.getLessonHistory(kind, shortDoors.stage());

  // Uses the tree parsed from this same input, which the node offsets in SecretCheck depend on.
  checkMasking(input, *doc.doc);
  return 0;
}
