/*
 * Answers member-service requests in-process from a folder of XML templates, an account list and a
 * state file. answer parses the request, finds the member's state and routes by path to a handler,
 * which loads a fresh template, writes the member's values over it and returns XML text. Lesson
 * posts store results under keys from rowKey; history, door and summary replies find them through
 * rowsOf with the same keys. save notes a failed write in unsaved_, which answer uses to roll back
 * a post. Handlers can count on a known account, because answer checks it first.
 */
#include "memberapi/stub/StubMember.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "memberapi/util/ReplyReader.h"
#include "platform/core/Trace.h"
#include "platform/data/Json.h"
#include "platform/data/Xml.h"
#include "platform/storage/Files.h"
#include "platform/storage/ValueFile.h"

namespace lexoria {

namespace fs = std::filesystem;
using platform::Value;

namespace {

constexpr std::uint32_t kOk = 0;
constexpr std::uint32_t kWrongPassword = 100;
constexpr std::uint32_t kNoSession = 102;
constexpr std::uint32_t kBadParameter = 200;
constexpr std::uint32_t kSystemError = 1000;  // the server could not do what was asked
// The digests in the account file must be made with this same round count; changing it makes
// existing passwords fail.
constexpr int kDigestRounds = 20000;

// These names serve both as XML element names and as keys of the member's saved flags, so a
// changed spelling would lose stored settings.
const char* const kFlagNames[] = {"listeningFlg", "readingFlg",       "writingFlg",     "vocabularyFlg",
                                  "grammerFlg",   "speakingEikenFlg", "speakingPlixFlg"};

// Regular rows are told apart by their kind's name; short-term rows carry their kind.
std::uint32_t kindOfName(std::string_view name) {
  if (name == "モデトレ") return 1;
  if (name == "リストレ") return 6;
  if (name == "リーディング") return 8;
  if (name == "ライティング") return 9;
  if (name == "語彙") return 10;
  if (name == "文法") return 11;
  // A name outside this list gives 0, which also fails the stage and speaking tests below.
  return 0;
}

// Kinds 10 and 11 are the vocabulary and grammar lessons; just these have stages, numbered by the
// row's month.
bool isStageKind(std::uint32_t kind) { return kind == 10 || kind == 11; }
bool isSpeakingPart(std::uint32_t kind) { return kind >= 12 && kind <= 15; }
// The short-term home's speaking ring: its progress row covers every speaking part.
constexpr std::uint32_t kSpeakingKind = 12;

// body is inserted as raw XML, so text passed here must already be escaped.
std::string envelope(std::uint32_t code, const std::string& body = {}) {
  return "<response><header><resultCode>" + std::to_string(code) + "</resultCode></header><body>" + body +
         "</body></response>";
}

pugi::xml_node bodyOf(pugi::xml_document& doc) { return doc.child("response").child("body"); }

// Overwrites the first child of that name or adds one, so calling it twice does not create
// duplicates.
void put(pugi::xml_node parent, const char* name, const std::string& text) {
  pugi::xml_node n = parent.child(name);
  if (!n) n = parent.append_child(name);
  n.text().set(text.c_str());
}
void put(pugi::xml_node parent, const char* name, std::uint32_t number) { put(parent, name, std::to_string(number)); }

// A value that is not a number becomes -1 and so yields the fallback, as do negatives, NaN and
// infinity. Fractions are cut: 72.9 gives 72.
std::uint32_t unsignedOf(const Value& v, std::uint32_t fallback = 0) {
  const double d = v.asNumber(-1);
  return d < 0 || !std::isfinite(d) ? fallback : static_cast<std::uint32_t>(d);
}

// The large fallback keeps an unreadable list entry from passing for id 0.
bool contains(const Value& list, std::uint32_t id) {
  for (const Value& v : list.arr())
    if (unsignedOf(v, 0xFFFFFFFFu) == id) return true;
  return false;
}

// Drops the `name` children of `parent` whose `idName` is in `read`.
void dropRead(pugi::xml_node parent, const char* name, const char* idName, const Value& read) {
  for (pugi::xml_node n = parent.child(name); n;) {
    // The next sibling is fetched before the removal, because a removed node can no longer be
    // asked for it.
    pugi::xml_node next = n.next_sibling(name);
    if (contains(read, reply::number(n, idName))) parent.remove_child(n);
    n = next;
  }
}

// Examples: a regular lesson L5 of kind 10, stage 3 gives "regular:10:3:L5"; a short-term L5 of
// kind 9 gives "short:9:0:L5" whatever the month. Keys are stored in the state file, so a new
// format would orphan saved results.
std::string rowKey(bool shortTerm, std::uint32_t kind, std::uint32_t stage, const std::string& lessonId) {
  return std::string(shortTerm ? "short:" : "regular:") + std::to_string(kind) + ":" +
         std::to_string(isStageKind(kind) ? stage : 0) + ":" + lessonId;
}

std::map<std::string, std::shared_ptr<StubMember>>& sharedPeers() {
  static std::map<std::string, std::shared_ptr<StubMember>> peers;
  return peers;
}

// One history row as the member sees it now: the template's row, with the member's result over it.
struct Row {
  // A handle into the template document, which must outlive the row.
  pugi::xml_node node;
  std::uint32_t kind = 0;
  std::uint32_t month = 0;
  std::string key;
  bool played = false;
  std::uint32_t answer = 0;
};

// `sample`: the member starts from the template's states (a demo member with a past); any other
// member's rows are only what the member did.
std::vector<Row> rowsOf(pugi::xml_document& doc, bool shortTerm, const Value& member, bool sample) {
  std::vector<Row> rows;
  pugi::xml_node list = bodyOf(doc).child("lessonHistoryList");
  for (pugi::xml_node n : list.children("lessonHistoryInfo")) {
    Row r;
    r.node = n;
    r.kind = shortTerm ? reply::number(n, "lessonKind") : kindOfName(reply::text(n, "kindName"));
    r.month = reply::number(n, "monthId");
    r.key = rowKey(shortTerm, r.kind, r.month, reply::text(n, "lessonId"));
    const Value& result = member["lessons"][r.key];
    // A stored result wins over the template; the template's own play flag counts for sample
    // members alone, and the answer follows the same order.
    r.played = result.isObject() || (sample && reply::number(n, "playFlag") == 1);
    r.answer = result.isObject() ? unsignedOf(result["answer"]) : sample ? reply::number(n, "answer") : 0;
    // The merged state is written back into the template, so the reply shows it. The effect flag
    // is cleared here and set again just by playEffect.
    put(n, "playFlag", r.played ? 1u : 0u);
    put(n, "answer", r.answer);
    put(n, "effectFlag", 0u);
    rows.push_back(r);
  }
  return rows;
}

// The stage a member is on: the first with a lesson not yet done, else the last one.
std::uint32_t currentStage(const std::vector<const Row*>& rows) {
  // With months 1 to 3, month 1 done and a lesson of 2 open, the result is 2; with everything done
  // it is 3. No rows at all give 1. The sets are ordered, so begin is the lowest stage and rbegin
  // the highest.
  std::set<std::uint32_t> stages, open;
  for (const Row* r : rows) {
    stages.insert(r->month);
    if (!r->played) open.insert(r->month);
  }
  if (!open.empty()) return *open.begin();
  return stages.empty() ? 1 : *stages.rbegin();
}

// Keeps only `keep` rows of the list, in their order.
void keepRows(pugi::xml_document& doc, const std::vector<const Row*>& keep) {
  pugi::xml_node list = bodyOf(doc).child("lessonHistoryList");
  // Rows are recognised by node identity, not by text, so two rows with equal content stay
  // distinct. Other elements inside the list are removed as well.
  std::set<pugi::xml_node_struct*> kept;
  for (const Row* r : keep) kept.insert(r->node.internal_object());
  for (pugi::xml_node n = list.first_child(); n;) {
    pugi::xml_node next = n.next_sibling();
    if (!kept.count(n.internal_object())) list.remove_child(n);
    n = next;
  }
}

// Flags the row of the member's last result in a door (`slot`) for its done effect, once: the
// slot is spent. Gives that row's stage for the stage kinds, else 0.
std::uint32_t playEffect(Value& member, const std::string& slot, const std::vector<const Row*>& rows, bool& spent) {
  // Copied before the erase on the next line, since the key is still needed to find the row.
  const std::string effect = member["effects"][slot].asString();
  spent = !effect.empty() && member["effects"].obj().erase(slot);
  std::uint32_t stage = 0;
  // If the stored key matches none of the given rows, no flag is set and 0 is returned, yet the
  // slot is gone. The caller must save when spent is true.
  for (const Row* row : rows)
    if (spent && row->key == effect) {
      put(row->node, "effectFlag", 1u);
      stage = isStageKind(row->kind) ? row->month : 0;
    }
  return stage;
}

// A month's praise picture ("praise_YYYYMM") tells of this many lessons of that month cleared.
constexpr std::uint32_t kPraisedLessons = 3;

// Keeps the praise rows whose month the member's own rows earn.
void keepEarnedPraise(pugi::xml_node contract, const std::vector<Row>& rows) {
  for (pugi::xml_node n = contract.child("homehageList"); n;) {
    pugi::xml_node next = n.next_sibling("homehageList");
    const std::string image = reply::text(n, "imageId");
    // Skips the seven characters of "praise_": "praise_202404" gives "202404". Another kind of
    // image name gives an empty month, counts no lessons and is therefore removed.
    const std::string month = image.rfind("praise_", 0) == 0 ? image.substr(7) : std::string();
    std::uint32_t cleared = 0;
    for (const Row& row : rows)
      if (row.played && !month.empty() && reply::text(row.node, "lessonId").find(month) != std::string::npos) ++cleared;
    if (cleared < kPraisedLessons) contract.remove_child(n);
    n = next;
  }
}

}  // namespace

// Keeps the parsed document together with its root, because root is a handle into doc and is valid
// just as long as doc lives.
struct StubMember::Request {
  std::string path;
  pugi::xml_document doc;
  pugi::xml_node root;
  std::string text(const char* name) const { return reply::text(root, name); }
  std::uint32_t number(const char* name) const { return reply::number(root, name); }
};

StubMember::StubMember(fs::path folder, fs::path stateFile) : folder_(std::move(folder)), stateFile_(std::move(stateFile)) {
  if (auto text = platform::readTextFile(folder_ / ACCOUNTS_FILE)) {
    auto parsed = platform::parseJson(*text);
    if (parsed.ok() && parsed.value["accounts"].isArray()) accounts_ = parsed.value["accounts"];
    else platform::trace(std::string("[StubMember] unreadable ") + ACCOUNTS_FILE);
  }
  // With no readable account list the array stays empty, and answer then declines every path.
  if (!accounts_.isArray()) accounts_ = Value::array();
  // An empty path means the state lives in memory alone. A file without a members object is
  // rejected by the check and replaced by a fresh state below.
  if (!stateFile_.empty())
    state_ = platform::readValueFile(stateFile_, [](const Value& v) { return v.isObject() && v["members"].isObject(); });
  if (!state_.isObject()) state_ = Value::object({{"members", Value::object()}});
}

// Gives one peer per pair of folder and state file, so callers with the same pair see the same
// member state. The line break in the key keeps the two paths from running into each other.
StubMember& StubMember::shared(const fs::path& folder, const fs::path& stateFile) {
  auto& peers = sharedPeers();
  const std::string key = folder.string() + '\n' + stateFile.string();
  auto& slot = peers[key];
  if (!slot) slot = std::make_shared<StubMember>(folder, stateFile);
  return *slot;
}

// Drops the map's hold on the peers, so references obtained from shared must not be used
// afterwards; the next shared call reads the files again.
void StubMember::forgetShared() { sharedPeers().clear(); }

// Derives 32 bytes with PBKDF2 over HMAC-SHA256 and returns them as 64 lowercase hex digits, or an
// empty string when the derivation fails.
std::string StubMember::passwordDigest(std::string_view password, std::string_view salt) {
  unsigned char out[32];
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                        kDigestRounds, EVP_sha256(), sizeof out, out) != 1)
    return {};
  static const char* hex = "0123456789abcdef";
  std::string s;
  for (unsigned char c : out) {
    // High half first, then low half: byte 0xAF becomes "af".
    s += hex[c >> 4];
    s += hex[c & 15];
  }
  return s;
}

// Reads the file anew on each call, so a handler may edit its tree freely. Null means the file
// could not be read or is not parsable XML.
std::unique_ptr<pugi::xml_document> StubMember::loadTemplate(std::string_view path) const {
  auto text = platform::readTextFile(folder_ / std::string(path));
  if (!text) return nullptr;
  auto doc = std::make_unique<pugi::xml_document>();
  if (!doc->load_string(text->c_str(), pugi::parse_default)) return nullptr;
  return doc;
}

const Value* StubMember::account(const std::string& uniqueId) const {
  // An empty id is refused at once, so it cannot match an account whose id is blank.
  if (uniqueId.empty()) return nullptr;
  for (const Value& a : accounts_.arr())
    if (a["uniqueId"].asString() == uniqueId) return &a;
  return nullptr;
}

bool StubMember::sampleProgress(const std::string& uniqueId) const {
  const Value* a = account(uniqueId);
  return a && (*a)["sampleProgress"].truthy();
}

// Gives the member's saved state, creating it from the account's defaults on first use, or null
// for an id without an account. A level the account does not give as a number starts at 0. The new
// entry reaches the file with the next save.
Value* StubMember::member(const std::string& uniqueId) {
  const Value* a = account(uniqueId);
  if (!a) return nullptr;
  Value& members = state_["members"];
  if (!members[uniqueId].isObject()) {
    Value m = Value::object();
    for (const char* k : {"levelId", "modeId", "vocabularyLevel", "grammarLevel"}) m.set(k, (*a)[k].isNumber() ? (*a)[k] : Value(0));
    m.set("flags", (*a)["flags"].isObject() ? (*a)["flags"] : Value::object());
    m.set("pushSendFlag", 1);
    m.set("readNotices", Value::array());
    m.set("readPraise", Value::array());
    m.set("lessons", Value::object());
    m.set("effects", Value::object());
    members.set(uniqueId, std::move(m));
  }
  return &members[uniqueId];
}

// Reports failure through unsaved_ instead of a return value, so handlers just call it and answer
// decides what the client is told. Without a state file there is nothing to write and it counts as
// stored.
void StubMember::save() {
  if (stateFile_.empty()) return;
  if (auto r = platform::writeValueFile(stateFile_, state_); !r) {
    platform::trace("[StubMember] state not saved: " + r.error);
    unsaved_ = true;
  }
}

// Returns the reply XML, or nullopt when this peer does not serve the path; a failed request still
// gets a reply, with its result code in the header.
std::optional<std::string> StubMember::answer(std::string_view path, std::string_view requestDocument) {
  Request r;
  r.path = std::string(path);
  r.doc.load_buffer(requestDocument.data(), requestDocument.size(), pugi::parse_default, pugi::encoding_utf8);
  r.root = r.doc.child("request");
  // A Stub folder without an account list is plain reply files: they answer every service.
  if (accounts_.arr().empty()) return std::nullopt;
  // Login comes before the table because its request names a userId and password, while the
  // table's services need a uniqueId that is already known.
  if (path == "account/login") return login(r);
  using Handler = std::string (StubMember::*)(const Request&, Value&);
  static const std::map<std::string_view, Handler> services = {
      {"session/update", &StubMember::sessionUpdate},
      {"summary/get", &StubMember::regularSummary},
      {"short_term_summary/get", &StubMember::shortTermSummary},
      {"notice_list/get", &StubMember::noticeList},
      {"message_read/post", &StubMember::messageRead},
      {"object_level_setting/get", &StubMember::objectLevelSetting},
      {"mode_contents/get", &StubMember::modeContents},
      {"member_configuration_send/post", &StubMember::memberConfiguration},
      {"select_lesson/post", &StubMember::selectLesson},
      {"push/post", &StubMember::pushSetting},
      {"study_history/get", &StubMember::studyHistory},
      {"study_record/detail", &StubMember::studyRecord},
      {"short_term_doors/get", &StubMember::shortTermDoors},
      {"lesson/post", &StubMember::regularLessonPost},
      {"short_term_lesson/post", &StubMember::shortTermLessonPost},
  };
  auto it = services.find(path);
  if (it == services.end()) return std::nullopt;
  // Every member service answers only the member ids of the accounts.
  const std::string uniqueId = r.text("uniqueId");
  Value* m = member(uniqueId);
  if (!m) return envelope(kNoSession);
  // A change that could not be stored is undone and answered as the server's failure, so the
  // client keeps what it sent for later instead of believing it kept.
  const Value before = *m;
  // Cleared per request, so an earlier failed write does not undo this one.
  unsaved_ = false;
  std::string reply = (this->*(it->second))(r, *m);
  // Just paths ending in "/post" are rolled back. A history or door read whose spent effect could
  // not be stored still returns its reply. If push/post fails to save, the old flag is restored
  // and the code is 1000.
  if (!unsaved_ || !path.ends_with("/post")) return reply;
  state_["members"].set(uniqueId, before);
  return envelope(kSystemError);
}

std::string StubMember::login(const Request& r) {
  const std::string userId = r.text("userId");
  const Value* found = nullptr;
  for (const Value& a : accounts_.arr())
    if (!userId.empty() && a["userId"].asString() == userId) found = &a;
  bool match = false;
  if (found) {
    const std::string want = (*found)["passwordDigest"].asString();
    const std::string got = passwordDigest(r.text("password"), (*found)["salt"].asString());
    // CRYPTO_memcmp needs equal lengths, hence the size test first; its time does not depend on
    // where the bytes differ. The empty test stops a blank stored digest from matching a failed
    // derivation.
    match = !want.empty() && want.size() == got.size() && CRYPTO_memcmp(want.data(), got.data(), want.size()) == 0;
  }
  // An unknown user and a wrong password get the same code, so the reply does not tell them apart.
  if (!match) return envelope(kWrongPassword);
  auto doc = loadTemplate("account/login");
  if (!doc) return envelope(kSystemError);
  const std::string uniqueId = (*found)["uniqueId"].asString();
  put(bodyOf(*doc), "uniqueId", uniqueId);
  put(bodyOf(*doc), "cookie", "demo-cookie-" + uniqueId);
  // Called for its effect: it creates the member's state entry if there is none yet.
  member(uniqueId);
  return platform::toXmlString(*doc);
}

// Builds the cookie exactly as login does, so a renewed session carries the same cookie text.
std::string StubMember::sessionUpdate(const Request& r, Value&) {
  const std::string uniqueId = r.text("uniqueId");
  auto doc = loadTemplate("session/update");
  if (!doc) return envelope(kSystemError);
  put(bodyOf(*doc), "uniqueId", uniqueId);
  put(bodyOf(*doc), "cookie", "demo-cookie-" + uniqueId);
  return platform::toXmlString(*doc);
}

std::string StubMember::summary(const Request& r, Value& member, bool shortTerm) {
  const std::string uniqueId = r.text("uniqueId");
  Value* m = &member;
  auto doc = loadTemplate(shortTerm ? "short_term_summary/get" : "summary/get");
  if (!doc) return envelope(kSystemError);
  pugi::xml_node contract = bodyOf(*doc).child("contract");
  // The account pointer is used directly because answer has already found this id's account.
  if (!shortTerm) put(contract, "nickName", (*account(uniqueId))["nickName"].asString());
  dropRead(contract, "noticeList", "noticeId", (*m)["readNotices"]);
  dropRead(contract, "homehageList", "homehageId", (*m)["readPraise"]);
  pugi::xml_node levels = contract.child("vocabularyGrammarInfo");
  put(levels, "selectVocabularyLevel", unsignedOf((*m)["vocabularyLevel"]));
  put(levels, "selectGrammarLevel", unsignedOf((*m)["grammarLevel"]));
  put(contract, "targetLevel", unsignedOf((*m)["levelId"]));
  // Praise, pace and progress come from the member's own rows.
  auto rowsDoc = loadTemplate(shortTerm ? "short_term_doors/get" : "study_history/get");
  // Without the history template the rows are empty: praise rows are then removed, and the
  // short-term totals keep the template's numbers.
  const auto rows = rowsDoc ? rowsOf(*rowsDoc, shortTerm, *m, sampleProgress(uniqueId)) : std::vector<Row>{};
  keepEarnedPraise(contract, rows);
  std::uint32_t done = 0;
  for (const Row& row : rows) done += row.played ? 1 : 0;
  if (shortTerm) {
    // A member with no lesson done gets no pace message, since the template's text would speak of
    // progress.
    if (!done) put(contract, "lessonPaceMsg", std::string());
    if (rowsDoc) {
      put(contract, "totalStamp", done);
      put(contract, "totalLevel", static_cast<std::uint32_t>(rows.size()));
      for (pugi::xml_node type : contract.children("contentType")) {
        const std::uint32_t kind = reply::number(type, "lessonKindId");
        std::uint32_t all = 0, played = 0;
        for (const Row& row : rows)
          if (kind == kSpeakingKind ? isSpeakingPart(row.kind) : row.kind == kind) {
            ++all;
            played += row.played ? 1 : 0;
          }
        // Whole percent, cut down: 2 of 3 played gives 66. A kind without rows gives 0 and avoids
        // a division by zero. Kind 12 counts the rows of kinds 12 to 15 together.
        put(type, "contentProgressLesson", all ? played * 100 / all : 0u);
      }
    }
  }
  return platform::toXmlString(*doc);
}

std::string StubMember::noticeList(const Request&, Value& member) {
  Value* m = &member;
  auto doc = loadTemplate("notice_list/get");
  if (!doc) return envelope(kSystemError);
  // Marks notices the member has read; the template's flags on the others are left as they are.
  for (pugi::xml_node n : bodyOf(*doc).children("allNoticeList"))
    if (contains((*m)["readNotices"], reply::number(n, "noticeId"))) put(n, "readFlg", 1u);
  return platform::toXmlString(*doc);
}

std::string StubMember::messageRead(const Request& r, Value& member) {
  Value* m = &member;
  const std::uint32_t type = r.number("messageType"), id = r.number("messageId");
  // Type 1 marks a praise message and type 2 a notice; the summary later leaves out the ids stored
  // here.
  if (type != 1 && type != 2) return envelope(kBadParameter);
  Value& read = (*m)[type == 1 ? "readPraise" : "readNotices"];
  // A repeated message is answered with success but neither stored twice nor written to the file
  // again.
  if (!contains(read, id)) {
    read.push(Value(id));
    save();
  }
  return envelope(kOk);
}

std::string StubMember::objectLevelSetting(const Request&, Value& member) {
  Value* m = &member;
  auto doc = loadTemplate("object_level_setting/get");
  if (!doc) return envelope(kSystemError);
  put(bodyOf(*doc).child("memberInfo"), "levelId", unsignedOf((*m)["levelId"]));
  return platform::toXmlString(*doc);
}

std::string StubMember::modeContents(const Request&, Value& member) {
  Value* m = &member;
  auto doc = loadTemplate("mode_contents/get");
  if (!doc) return envelope(kSystemError);
  pugi::xml_node body = bodyOf(*doc);
  put(body, "selectedModeId", unsignedOf((*m)["modeId"]));
  // A flag the member has not stored keeps the template's value.
  for (const char* flag : kFlagNames)
    if ((*m)["flags"][flag].isNumber()) put(body, flag, unsignedOf((*m)["flags"][flag]));
  return platform::toXmlString(*doc);
}

std::string StubMember::memberConfiguration(const Request& r, Value& member) {
  Value* m = &member;
  (*m)["levelId"] = Value(r.number("objectLevelId"));
  (*m)["modeId"] = Value(r.number("modeId"));
  // The first flag stands for the whole set: if it is sent, the seven are replaced together; if
  // not, the stored flags stay untouched.
  if (reply::has(r.root, kFlagNames[0]))
    for (const char* flag : kFlagNames) (*m)["flags"][flag] = Value(r.number(flag));
  save();
  auto doc = loadTemplate("member_configuration_send/post");
  // The template is optional here; without one a plain success reply is enough, as the settings
  // were handled above.
  return doc ? platform::toXmlString(*doc) : envelope(kOk);
}

std::string StubMember::selectLesson(const Request& r, Value& member) {
  Value* m = &member;
  const std::uint32_t kind = r.number("lessonKindId");
  // Other kinds have no selectable level, so they are refused before anything is changed.
  if (!isStageKind(kind)) return envelope(kBadParameter);
  (*m)[kind == 10 ? "vocabularyLevel" : "grammarLevel"] = Value(r.number("selectLevel"));
  save();
  return envelope(kOk);
}

std::string StubMember::pushSetting(const Request& r, Value& member) {
  Value* m = &member;
  (*m)["pushSendFlag"] = Value(r.number("pushSendFlag"));
  save();
  return envelope(kOk);
}

std::string StubMember::regularSummary(const Request& r, Value& member) { return summary(r, member, false); }
std::string StubMember::shortTermSummary(const Request& r, Value& member) { return summary(r, member, true); }
std::string StubMember::regularLessonPost(const Request& r, Value& member) { return lessonPost(r, member, false); }
std::string StubMember::shortTermLessonPost(const Request& r, Value& member) { return lessonPost(r, member, true); }

std::string StubMember::studyHistory(const Request& r, Value& member) {
  Value* m = &member;
  auto doc = loadTemplate("study_history/get");
  if (!doc) return envelope(kSystemError);
  const std::uint32_t kind = r.number("lessonKindId");
  auto rows = rowsOf(*doc, false, *m, sampleProgress(r.text("uniqueId")));
  // Holds pointers into rows, so rows must not grow or be reordered until the reply is finished.
  std::vector<const Row*> mine;
  for (const Row& row : rows)
    if (row.kind == kind) mine.push_back(&row);
  keepRows(*doc, mine);
  pugi::xml_node body = bodyOf(*doc);
  bool spent = false;
  // The slot name must match the one lessonPost writes, "regular:" plus the kind. Reading the
  // history uses the effect up, so the next read shows none.
  const std::uint32_t effectStage = playEffect(*m, "regular:" + std::to_string(kind), mine, spent);
  if (spent) save();
  put(body, "stage", isStageKind(kind) ? currentStage(mine) : 1u);
  put(body, "effectStage", effectStage);
  put(body, "initStageFlag", 0u);
  return platform::toXmlString(*doc);
}

std::string StubMember::studyRecord(const Request& r, Value& member) {
  auto doc = loadTemplate("study_record/detail");
  if (!doc) return envelope(kSystemError);
  const std::string uniqueId = r.text("uniqueId");
  pugi::xml_node info = bodyOf(*doc).child("memberInfo");
  put(info, "nickName", (*account(uniqueId))["nickName"].asString());
  // A sample member keeps the template's totals and gets just the nickname replaced.
  if (sampleProgress(uniqueId)) return platform::toXmlString(*doc);
  // Everything the member did is of the sample's one month and school year.
  const auto done = static_cast<std::uint32_t>(member["lessons"].isObject() ? member["lessons"].obj().size() : 0);
  for (const char* total : {"monthTotalLesson", "totalLesson", "currentTotalLesson"}) put(info, total, done);
  put(info, "prevTotalLesson", 0u);
  // The leading ".//" finds the flags at any depth below memberInfo and nowhere else.
  for (pugi::xpath_node n : info.select_nodes(".//lessonCnpFlg")) n.node().text().set(0);
  return platform::toXmlString(*doc);
}

std::string StubMember::shortTermDoors(const Request& r, Value& member) {
  Value* m = &member;
  auto doc = loadTemplate("short_term_doors/get");
  if (!doc) return envelope(kSystemError);
  const std::string screen = r.text("screenId");
  const std::uint32_t kind = r.number("lessonKindId"), month = r.number("monthId");
  auto rows = rowsOf(*doc, true, *m, sampleProgress(r.text("uniqueId")));
  pugi::xml_node body = bodyOf(*doc);
  // Defaults for the grouped screens and for kinds without stages; the stage kinds overwrite the
  // first two at the end.
  put(body, "stage", 1u);
  put(body, "effectStage", 0u);
  put(body, "initStageFlag", 0u);

  // These two screens return early and do not touch the effect slots, so a pending effect stays
  // for the door of its kind.
  if (screen == "QV_APP_N221" || screen == "QV_APP_N204") {
    // One row per speaking part (its answer rate over every lesson of the part), or one per
    // writing theme (cleared when every lesson of it is done).
    const bool speaking = screen == "QV_APP_N221";
    // Remembers the order in which groups first appear, because the map would sort them by text.
    std::vector<std::string> order;
    std::map<std::string, std::vector<const Row*>> groups;
    for (const Row& row : rows) {
      if (speaking ? !isSpeakingPart(row.kind) : row.kind != 9) continue;
      const std::string g = speaking ? std::to_string(row.kind) : reply::text(row.node, "trainingId");
      if (!groups.count(g)) order.push_back(g);
      groups[g].push_back(&row);
    }
    std::vector<const Row*> keep;
    for (const std::string& g : order) {
      const auto& members = groups[g];
      std::uint32_t sum = 0;
      bool all = true;
      for (const Row* row : members) {
        sum += row->answer;
        all = all && row->played;
      }
      pugi::xml_node first = members.front()->node;
      // Lessons not yet played count as 0: answers 80, 0 and 70 give 150 / 3 = 50. A group is
      // created together with its first row, so the divisor is at least 1.
      put(first, "partAnswer", sum / static_cast<std::uint32_t>(members.size()));
      put(first, "allClearedFlg", all ? 1u : 0u);
      // The group's first row stands for the whole group, and keepRows drops its other rows.
      keep.push_back(members.front());
    }
    keepRows(*doc, keep);
    return platform::toXmlString(*doc);
  }

  std::vector<const Row*> mine;
  for (const Row& row : rows) {
    if (row.kind != kind) continue;
    if (kind == 9 && row.month != month) continue;  // the writing door shows one theme's month
    mine.push_back(&row);
  }
  keepRows(*doc, mine);
  bool spent = false;
  const std::uint32_t effectStage = playEffect(*m, "short:" + std::to_string(kind), mine, spent);
  if (spent) save();
  if (isStageKind(kind)) {
    put(body, "stage", currentStage(mine));
    put(body, "effectStage", effectStage);
  }
  return platform::toXmlString(*doc);
}

// Stores a result per posted lesson, replacing an earlier one with the same key even if that was
// better. Kind and month come from the request as a whole and must equal the template row's values
// for rowsOf to find the result.
std::string StubMember::lessonPost(const Request& r, Value& member, bool shortTerm) {
  Value* m = &member;
  const std::uint32_t kind = r.number("lessonKindId"), month = r.number("monthId");
  std::string last;
  for (pugi::xml_node contents : r.root.children("contents"))
    for (pugi::xml_node lesson : contents.children("lesson")) {
      const std::string id = reply::text(lesson, "lessonId");
      if (id.empty()) continue;
      const std::uint32_t questions = reply::number(lesson, "questionNum");
      // Caps the right answers at the number of questions, so the rate cannot exceed 100.
      const std::uint32_t right = std::min(reply::number(lesson, "answerNum"), questions);
      const std::uint32_t clear = reply::number(lesson, "clearState");
      // Adding half the question count rounds to the nearest percent: 2 of 3 gives (200 + 1) / 3 =
      // 67. With no questions, a cleared lesson counts as 100 and another as 0.
      const std::uint32_t percent = questions ? (right * 100 + questions / 2) / questions : (clear ? 100 : 0);
      last = rowKey(shortTerm, kind, month, id);
      (*m)["lessons"][last] = Value::object({{"answer", Value(percent)}, {"clearState", Value(clear)}});
    }
  // Reached with no key when no lesson had an id; nothing was changed then. Otherwise the last key
  // becomes the pending effect of this kind, replacing an older one.
  if (last.empty()) return envelope(kBadParameter);
  (*m)["effects"][std::string(shortTerm ? "short:" : "regular:") + std::to_string(kind)] = Value(last);
  save();
  return envelope(kOk);
}

}  // namespace lexoria
