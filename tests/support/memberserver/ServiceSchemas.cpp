/*
 * Turns a table of compact rule notations into rule trees and matches request XML against them.
 * The first lookup makes build() parse the whole table, and the result is kept for the process.
 * checkRequest then walks rules and sibling elements in step: matchList and matchOne call each
 * other down the nesting, with one forward-moving cursor per level, and checkValue tests the
 * leaves. Problems travel up as text, where an empty string means success, and the first one ends
 * the walk.
 */
#include "support/memberserver/ServiceSchemas.h"

#include <cctype>
#include <stdexcept>

#include <pugixml.hpp>

namespace memberserver {

namespace {

using Occurs = ElementRule::Occurs;
using Form = ElementRule::Form;

// A recursive-descent parser: list() and rule() call each other and share `pos`, the first
// character not yet used. `s` is a view, so the notation must outlive the parser.
struct RuleParser {
  std::string_view s;
  std::size_t pos = 0;

  void skip() {
    while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
  }
  // Skips whitespace even when the answer is false; rule() relies on this to find a name at `pos`
  // after at('(') fails.
  bool at(char c) {
    skip();
    return pos < s.size() && s[pos] == c;
  }
  std::vector<ElementRule> list(char close) {
    std::vector<ElementRule> out;
    while (true) {
      skip();
      if (pos >= s.size()) {
        // Only the outermost list is called with '\0', so it alone may finish where the text does.
        if (close) throw std::invalid_argument("unclosed rule list");
        return out;
      }
      if (s[pos] == close) {
        ++pos;
        return out;
      }
      out.push_back(rule());
    }
  }
  ElementRule rule() {
    ElementRule r;
    if (at('(')) {
      ++pos;
      // A group keeps an empty name, which is how matchList tells it from an element.
      r.children = list(')');
      if (!at('?')) throw std::invalid_argument("a group must be optional");
      ++pos;
      r.occurs = Occurs::Optional;
      return r;
    }
    std::size_t start = pos;
    while (pos < s.size() && (std::isalnum(static_cast<unsigned char>(s[pos])) || s[pos] == '_')) ++pos;
    r.name = std::string(s.substr(start, pos - start));
    if (r.name.empty()) throw std::invalid_argument("bad rule notation at " + std::to_string(pos));
    if (pos < s.size() && s[pos] == ':') {
      ++pos;
      // "i0" must be tried before 'i', or "monthId:i0" would become an Int rule followed by a
      // separate rule named "0".
      if (s.substr(pos, 2) == "i0") { r.form = Form::IntOrEmpty; pos += 2; }
      else if (s[pos] == 'i') { r.form = Form::Int; ++pos; }
      else if (s[pos] == 'r') { r.form = Form::Real; ++pos; }
      else if (s[pos] == 'h') { r.form = Form::Digest; ++pos; }
      else throw std::invalid_argument("bad form of " + r.name);
    }
    // No whitespace is skipped here, so the mark must touch the name or form; the '{' below may
    // stand apart.
    if (pos < s.size() && s[pos] == '?') { r.occurs = Occurs::Optional; ++pos; }
    else if (pos < s.size() && s[pos] == '*') { r.occurs = Occurs::Many; ++pos; }
    if (at('{')) {
      ++pos;
      r.children = list('}');
    }
    return r;
  }
};

const char* kStandard = "apiVer:i deviceId:h uniqueId os:i ";
const char* kNoVersion = "deviceId:h uniqueId os:i ";

std::vector<ServiceSchema> build() {
  std::string std_ = kStandard, nov = kNoVersion;
  auto lessonPost = [&](bool shortTerm) {
    return std_ + "courseId:i year:i monthId:i lessonKindId:i "
                  "contents*{ initial lesson*{ lessonId clearState:i time:i questionNum:i itemNum:i answerNum:i "
                  "talkNum:i? item*{ id cleared:i choiceAnswer:i time:i confidence:r speechNum:i" +
           std::string(shortTerm ? " partType" : "") + " } } }";
  };
  // The order inside a notation is the order in which elements must arrive. One malformed entry
  // makes every lookup throw, since the table is parsed as a whole.
  const std::vector<std::pair<const char*, std::string>> table = {
      {"account/login", "apiVer:i deviceId:h userId password os:i"},
      {"account/logout", nov},
      {"summary/get", std_},
      {"session/update", std_},
      {"session/get_key", std_},
      {"lesson/get", nov + "courseId:i year:i monthId:i"},
      {"lesson/post", lessonPost(false)},
      {"checktest/post", nov + "courseId:i year:i monthId:i contents*{ testId score:i clearState:i time:i "
                               "questionNum:i itemNum:i answerNum:i item*{ questionId score:i cleared:i partId "
                               "choiceAnswer:i time:i } }"},
      {"error_information/post", "deviceId:h uniqueId? happen os? version errorId:i stackTrace speakerEnable:i "
                                 "microphoneEnable:i"},
      {"contents/get_update_check", nov + "courseId:i year:i monthId:i lessonId:i date"},
      {"home/get_version", nov},
      {"session/update_halven_browser", "apiVer:i deviceId:h uniqueId sessionKey"},
      {"account/login_halven_browser", "apiVer:i deviceId:h sessionKey"},
      {"one_time_key/get", std_},
      {"push/post", std_ + "deviceToken? pushSendFlag:i"},
      {"object_level_setting/get", std_},
      {"step_clear_pace/get", nov},
      {"level_check/get", nov},
      {"member_configuration_send/post", std_ + "objectLevelId:i modeId:i ( listeningFlg:i readingFlg:i "
                                                "writingFlg:i vocabularyFlg:i grammerFlg:i speakingEikenFlg:i "
                                                "speakingPlixFlg:i )?"},
      {"study_history/get", std_ + "courseId:i yearId:i monthId:i0 lessonKindId:i"},
      {"mastery_traning/get", nov},
      {"study_record/detail", std_},
      {"select_lesson/post", std_ + "lessonKindId:i selectLevel:i"},
      {"mode_contents/get", std_},
      {"message_read/post", std_ + "messageType:i messageId:i"},
      {"short_term_summary/get", std_},
      {"short_term_lesson/post", lessonPost(true)},
      {"short_term_doors/get", std_ + "courseId:i yearId:i monthId:i lessonKindId:i? screenId"},
      {"notice_list/get", std_},
  };
  std::vector<ServiceSchema> out;
  for (const auto& [path, notation] : table) out.push_back({path, parseRules(notation)});
  return out;
}

// Accepts "0" and "-12"; refuses "", "007" and "-05". A lone "-" is not taken as a sign and fails
// the digit test.
bool isInt(const std::string& t) {
  std::size_t i = t.size() > 1 && t[0] == '-' ? 1 : 0;
  if (i == t.size()) return false;
  if (t[i] == '0' && t.size() > i + 1) return false;  // no leading zeros
  for (; i < t.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
  return true;
}

bool isReal(const std::string& t) {
  if (t.empty()) return false;
  char* end = nullptr;
  std::strtod(t.c_str(), &end);
  // strtod must use up the whole text, and the filter removes other forms it accepts: hexadecimal,
  // "inf" and "nan". "0.5" and "1e3" pass.
  return end == t.c_str() + t.size() && t.find_first_of("xXnNiI ") == std::string::npos;
}

bool isDigest(const std::string& t) {
  if (t.size() != 32) return false;
  for (char c : t)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string checkValue(const ElementRule& r, const pugi::xml_node& n) {
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element) return std::string(r.name) + ": holds an element <" + c.name() + ">";
  std::string t = n.text().get();
  switch (r.form) {
    case Form::Text: return {};
    case Form::Int: return isInt(t) ? "" : r.name + ": not an integer \"" + t + "\"";
    case Form::IntOrEmpty: return t.empty() || isInt(t) ? "" : r.name + ": not an integer \"" + t + "\"";
    case Form::Real: return isReal(t) ? "" : r.name + ": not a number \"" + t + "\"";
    case Form::Digest: return isDigest(t) ? "" : r.name + ": not a device digest \"" + t + "\"";
  }
  return {};
}

// Matches the element children of `parent` from `it` against `rules`; advances `it`.
std::string matchList(const std::vector<ElementRule>& rules, pugi::xml_node& it, const std::string& where);

// Moves `it` past the element even when there is a problem, which is what lets the Many loop in
// matchList progress.
std::string matchOne(const ElementRule& r, pugi::xml_node& it) {
  if (r.children.empty()) {
    std::string problem = checkValue(r, it);
    it = it.next_sibling();
    return problem;
  }
  pugi::xml_node inner = it.first_child();
  while (inner && inner.type() != pugi::node_element) inner = inner.next_sibling();
  std::string problem = matchList(r.children, inner, r.name);
  // matchList stops at the first element that no rule took, so anything left is surplus or out of
  // order.
  if (problem.empty() && inner) problem = "unexpected <" + std::string(inner.name()) + "> in <" + r.name + ">";
  it = it.next_sibling();
  return problem;
}

void skipNonElements(pugi::xml_node& it) {
  while (it && it.type() != pugi::node_element) it = it.next_sibling();
}

// A single pass without backtracking: a rule that does not fit leaves `it` in place for the next
// rule, and only a missing One element is an error at once. With rules "deviceId:h uniqueId os:i"
// and a body of deviceId, os, the result is "expected <uniqueId> after <deviceId>, found <os>".
std::string matchList(const std::vector<ElementRule>& rules, pugi::xml_node& it, const std::string& where) {
  std::string previous = "the start of <" + where + ">";
  for (const ElementRule& r : rules) {
    skipNonElements(it);
    if (r.name.empty()) {  // optional group: all or nothing
      // The first child alone decides whether the group is present. A readingFlg without
      // listeningFlg skips the group and is reported later as unexpected; listeningFlg alone fails
      // inside it.
      if (it && it.name() == r.children.front().name) {
        std::string problem = matchList(r.children, it, where);
        if (!problem.empty()) return problem;
        previous = "<" + r.children.back().name + ">";
      }
      continue;
    }
    // Taken before `it` moves: after the Many loop the cursor is past the matches and can no
    // longer tell whether there were any.
    bool here = it && r.name == it.name();
    if (r.occurs == Occurs::One && !here)
      return "expected <" + r.name + "> after " + previous + (it ? std::string(", found <") + it.name() + ">" : "");
    if (r.occurs == Occurs::Many) {
      while (it && r.name == it.name()) {
        std::string problem = matchOne(r, it);
        if (!problem.empty()) return problem;
        skipNonElements(it);
      }
    } else if (here) {
      std::string problem = matchOne(r, it);
      if (!problem.empty()) return problem;
    }
    if (here) previous = "<" + r.name + ">";
  }
  // Trailing text is skipped so that a non-null `it` tells the caller of an unmatched element.
  skipNonElements(it);
  return {};
}

}  // namespace

std::vector<ElementRule> parseRules(std::string_view notation) {
  RuleParser p{notation};
  return p.list('\0');
}

const std::vector<ServiceSchema>& serviceSchemas() {
  static const std::vector<ServiceSchema> schemas = build();
  return schemas;
}

// The pointer leads into the static table and stays valid during the run. Paths are compared
// exactly, without a leading '/'; an unknown one gives null.
const ServiceSchema* findSchema(std::string_view path) {
  for (const ServiceSchema& s : serviceSchemas())
    if (s.path == path) return &s;
  return nullptr;
}

std::string checkRequest(const ServiceSchema& schema, std::string_view body) {
  pugi::xml_document doc;
  pugi::xml_parse_result r = doc.load_buffer(body.data(), body.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!r) return std::string("not XML: ") + r.description();
  pugi::xml_node root = doc.document_element();
  if (std::string_view(root.name()) != "request") return std::string("root is <") + root.name() + ">, not <request>";
  if (root.first_attribute()) return "attributes are not used";
  pugi::xml_node it = root.first_child();
  std::string problem = matchList(schema.elements, it, "request");
  if (problem.empty() && it) problem = "unexpected <" + std::string(it.name()) + "> in <request>";
  return problem;
}

}  // namespace memberserver
