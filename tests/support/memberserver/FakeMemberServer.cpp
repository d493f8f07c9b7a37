/*
 * Turns each POST into a logged ReceivedRequest and then into one reply. handle() checks the
 * document against its service, logs it and takes the next script for its path, then tests
 * credential, service, content type and validity in that order before a script or fixture shapes
 * the answer. The script… methods only queue entries through push(), and setReply() overrides a
 * fixture file. m_ guards the scripts, replies and log, which the tests and the handler share.
 */
#include "support/memberserver/FakeMemberServer.h"

#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "support/memberserver/RecordChecks.h"
#include "support/memberserver/ServiceSchemas.h"

namespace memberserver {

namespace {

// Must agree with the route pattern in the constructor, because handle() cuts off this many
// characters: "/qv-api/open/1/account/login" becomes "account/login", the key for schemas,
// scripts, replies and fixture files.
constexpr std::string_view kApiPrefix = "/qv-api/open/1/";

// Any other root gives a null node, on which pugixml lookups simply find nothing, so callers need
// no check of their own.
pugi::xml_node requestRoot(const pugi::xml_document& doc) {
  pugi::xml_node root = doc.document_element();
  return std::string_view(root.name()) == "request" ? root : pugi::xml_node();
}

std::string serialise(const pugi::xml_document& doc) {
  std::ostringstream os;
  doc.save(os, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  return os.str();
}

// The fixture reply with its header replaced by another result code (and error code).
std::string withResultCode(const std::string& fixture, std::uint32_t code, const std::string* errorCode) {
  pugi::xml_document doc;
  if (!doc.load_string(fixture.c_str()) || std::string_view(doc.document_element().name()) != "response") {
    // Clears what the failed or foreign parse left behind; otherwise document_element() below
    // could return the old root instead of the new one.
    doc.reset();
    doc.append_child("response").append_child("header");
  }
  pugi::xml_node response = doc.document_element();
  pugi::xml_node header = response.child("header");
  if (!header) header = response.prepend_child("header");
  // Removes every old header element, so an errorCode from the fixture cannot survive beside the
  // new resultCode. The body elements stay.
  header.remove_children();
  header.append_child("resultCode").text().set(std::to_string(code).c_str());
  if (errorCode) header.append_child("errorCode").text().set(errorCode->c_str());
  return serialise(doc);
}

}  // namespace

std::string successReply() { return "<response>\n  <header>\n    <resultCode>0</resultCode>\n  </header>\n</response>\n"; }

std::vector<std::string> ReceivedRequest::elementNames() const {
  std::vector<std::string> out;
  pugi::xml_document doc;
  if (!doc.load_buffer(body.data(), body.size())) return out;
  for (pugi::xml_node c : requestRoot(doc).children())
    if (c.type() == pugi::node_element) out.emplace_back(c.name());
  return out;
}

std::optional<std::string> ReceivedRequest::value(std::string_view name) const {
  pugi::xml_document doc;
  if (!doc.load_buffer(body.data(), body.size())) return std::nullopt;
  pugi::xml_node n = requestRoot(doc).child(std::string(name).c_str());
  if (!n) return std::nullopt;
  // An element that is present but empty gives an empty string, distinct from the nullopt of an
  // absent one.
  return std::string(n.text().get());
}

FakeMemberServer::FakeMemberServer(std::string credential, Scheme scheme, std::string fixtureFolder)
    : credential_(std::move(credential)), fixtureFolder_(std::move(fixtureFolder)), server_(scheme) {
  server_.post(R"(/qv-api/open/1/.*)", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
}

// Stopping comes first because server_ is declared before the mutex, scripts, replies and log,
// which are therefore destroyed earlier than it; a handler still running then would use dead
// members.
FakeMemberServer::~FakeMemberServer() { stop(); }

std::string FakeMemberServer::defaultFixtureFolder() { return LEXORIA_MEMBERSERVER_FIXTURES; }

void FakeMemberServer::start() { server_.start(); }
void FakeMemberServer::stop() { server_.stop(); }
std::string FakeMemberServer::origin() const { return server_.baseUrl(); }
std::string FakeMemberServer::baseUrl() const { return server_.baseUrl() + std::string(kApiPrefix); }

void FakeMemberServer::setReply(std::string_view path, std::string xml) {
  std::lock_guard lock(m_);
  // Stays in force for every later request of the path until set again; clearScripts() does not
  // remove it.
  replies_[std::string(path)] = std::move(xml);
}

void FakeMemberServer::push(std::string_view path, Script s) {
  std::lock_guard lock(m_);
  scripts_[std::string(path)].push_back(std::move(s));
}

void FakeMemberServer::scriptResultCode(std::string_view path, std::uint32_t code, std::string errorCode) {
  Script s(Fault::ResultCode);
  s.code = code;
  // An empty errorCode means that the reply carries no errorCode element.
  s.hasText = !errorCode.empty();
  s.text = std::move(errorCode);
  push(path, std::move(s));
}

void FakeMemberServer::scriptMaintenance(std::string_view path, std::optional<std::string> detailMessage) {
  Script s(Fault::Maintenance);
  // Unlike an errorCode, an empty detail message still counts as given: only nullopt leaves the
  // element out.
  s.hasText = detailMessage.has_value();
  s.text = detailMessage.value_or("");
  push(path, std::move(s));
}

void FakeMemberServer::scriptHtml(std::string_view path) { push(path, Script(Fault::Html)); }

void FakeMemberServer::scriptStatus(std::string_view path, int status) {
  Script s(Fault::Status);
  s.status = status;
  push(path, s);
}

void FakeMemberServer::scriptDrop(std::string_view path, int times) {
  // One entry per request: with times = 2 the first two requests are dropped and the third gets
  // the next script or the fixture.
  for (int i = 0; i < times; ++i) push(path, Script(Fault::Drop));
}

void FakeMemberServer::scriptHold(std::string_view path) { push(path, Script(Fault::Hold)); }

void FakeMemberServer::clearScripts() {
  std::lock_guard lock(m_);
  scripts_.clear();
}

std::vector<ReceivedRequest> FakeMemberServer::requests() const {
  std::lock_guard lock(m_);
  return log_;
}

std::vector<ReceivedRequest> FakeMemberServer::requestsFor(std::string_view path) const {
  std::lock_guard lock(m_);
  std::vector<ReceivedRequest> out;
  for (const auto& r : log_)
    if (r.path == path) out.push_back(r);
  return out;
}

// Takes no lock itself, since requestsFor() does and std::mutex cannot be locked twice by one
// thread. Refused requests count too.
std::size_t FakeMemberServer::countFor(std::string_view path) const { return requestsFor(path).size(); }

void FakeMemberServer::clearRequests() {
  std::lock_guard lock(m_);
  log_.clear();
}

// A reply from setReply() wins over the file, and a file that cannot be opened gives the plain
// success reply. The lock ends before the file is read.
std::string FakeMemberServer::fixtureFor(const std::string& path) const {
  {
    std::lock_guard lock(m_);
    auto it = replies_.find(path);
    if (it != replies_.end()) return it->second;
  }
  std::ifstream in(fixtureFolder_ + "/" + path, std::ios::binary);
  if (!in) return successReply();
  std::ostringstream os;
  os << in.rdbuf();
  return os.str();
}

void FakeMemberServer::handle(const httplib::Request& req, httplib::Response& res) {
  ReceivedRequest r;
  r.path = req.path.substr(kApiPrefix.size());
  r.body = req.body;
  r.contentType = req.get_header_value("Content-Type");
  r.authorization = req.get_header_value("Authorization");

  const ServiceSchema* schema = findSchema(r.path);
  if (!schema) r.problem = "unknown service " + r.path;
  else r.problem = checkRequest(*schema, r.body);
  // Records are checked only once the service is known and its elements match.
  if (r.problem.empty()) r.problem = checkRecords(r.path, r.body);

  std::optional<Script> script;
  {
    std::lock_guard lock(m_);
    // Logged before any refusal below, so tests can also inspect requests answered with 401, 404
    // or 415.
    log_.push_back(r);
    auto it = scripts_.find(r.path);
    if (schema && it != scripts_.end() && !it->second.empty()) {
      // The script is used up here, even if the request is then refused: after one scriptStatus(),
      // a request with a wrong credential gets 401 and the next one gets the ordinary fixture.
      script = it->second.front();
      it->second.pop_front();
    }
  }

  if (r.authorization != "Basic " + credential_) {
    res.status = 401;
    res.set_header("WWW-Authenticate", "Basic realm=\"member\"");
    res.set_content("unauthorised", "text/plain");
    return;
  }
  if (!schema) {
    res.status = 404;
    res.set_content("no such service", "text/plain");
    return;
  }
  // A prefix test, so "text/xml; charset=utf-8" passes as well.
  if (r.contentType.rfind("text/xml", 0) != 0) {
    res.status = 415;
    res.set_content("text/xml expected", "text/plain");
    return;
  }

  std::string reply;
  if (!r.valid()) {
    std::string error = "E_REQUEST";
    // An invalid document overrides any script. The 200 here is the resultCode inside the XML; the
    // reason itself is only in the logged problem.
    reply = withResultCode(successReply(), 200, &error);
  } else if (!script || script->fault == Fault::ResultCode) {
    reply = fixtureFor(r.path);
    // Starts from the fixture, so the reply keeps its body under the scripted header.
    if (script) reply = withResultCode(reply, script->code, script->hasText ? &script->text : nullptr);
  } else {
    switch (script->fault) {
      case Fault::Maintenance: {
        pugi::xml_document doc;
        pugi::xml_node header = doc.append_child("response").append_child("header");
        // Only the XML says 400; the HTTP status is still set to 200 at the end.
        header.append_child("resultCode").text().set("400");
        if (script->hasText) header.append_child("detailMessage").text().set(script->text.c_str());
        reply = serialise(doc);
        break;
      }
      case Fault::Html:
        res.status = 200;
        res.set_content("<!DOCTYPE html>\n<html><head><title>Error</title></head><body><p>Service unavailable</p></body></html>\n",
                        "text/html");
        return;
      case Fault::Status:
        res.status = script->status;
        res.set_content("<html><body>error</body></html>", "text/html");
        return;
      case Fault::Drop:
        // Promise a body, then close the connection before any of it.
        res.status = 200;
        res.set_content_provider(
            64, "text/xml", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
      case Fault::Hold:
        // m_ is no longer held, so tests can still read the log and add scripts during the wait.
        server_.waitForStop();
        res.status = 503;
        return;
      case Fault::ResultCode: break;
    }
  }
  // Reached by fixture, result-code, maintenance and invalid-document replies alike: failures at
  // the service level travel in the XML, not in the HTTP status.
  res.status = 200;
  res.set_content(reply, "text/xml; charset=utf-8");
}

}  // namespace memberserver
