/*
 * Cross-checks values inside posted result records: item ids against the id of their lesson or
 * test, and lesson item counts against `itemNum`. The request path selects the check. The first
 * mismatch comes back as text, which ends the walk.
 */
#include "support/memberserver/RecordChecks.h"

#include <cctype>
#include <cstddef>

#include <pugixml.hpp>

namespace memberserver {

namespace {

// "L7001" is a serial of "L7": 2 + 3 characters, the same prefix, then digits. An empty owner is
// refused, or a bare "001" would pass.
bool isSerialOf(const std::string& id, const std::string& owner) {
  if (owner.empty() || id.size() != owner.size() + 3 || id.compare(0, owner.size(), owner) != 0) return false;
  for (std::size_t i = owner.size(); i < id.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(id[i]))) return false;
  return true;
}

std::string checkLessons(const pugi::xml_node& request) {
  for (pugi::xml_node contents : request.children("contents")) {
    for (pugi::xml_node lesson : contents.children("lesson")) {
      std::string lessonId = lesson.child("lessonId").text().get();
      std::size_t items = 0;
      for (pugi::xml_node item : lesson.children("item")) {
        ++items;
        std::string id = item.child("id").text().get();
        if (!isSerialOf(id, lessonId)) return "item id \"" + id + "\" is not a serial of lesson \"" + lessonId + "\"";
      }
      std::string itemNum = lesson.child("itemNum").text().get();
      // Compared as text, so "02" does not match two items.
      if (itemNum != std::to_string(items))
        return "lesson \"" + lessonId + "\": itemNum " + itemNum + " but " + std::to_string(items) + " items";
    }
  }
  return {};
}

std::string checkTests(const pugi::xml_node& request) {
  for (pugi::xml_node contents : request.children("contents")) {
    std::string testId = contents.child("testId").text().get();
    for (pugi::xml_node item : contents.children("item")) {
      std::string id = item.child("questionId").text().get();
      if (!isSerialOf(id, testId)) return "question id \"" + id + "\" is not a serial of test \"" + testId + "\"";
    }
  }
  return {};
}

}  // namespace

std::string checkRecords(std::string_view path, std::string_view body) {
  bool lessons = path == "lesson/post" || path == "short_term_lesson/post";
  if (!lessons && path != "checktest/post") return {};
  pugi::xml_document doc;
  if (!doc.load_buffer(body.data(), body.size())) return "not XML";
  // Without a `request` root this is a null node: the loops run zero times and the result is
  // empty.
  pugi::xml_node request = doc.child("request");
  return lessons ? checkLessons(request) : checkTests(request);
}

}  // namespace memberserver
