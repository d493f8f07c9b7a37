/*
 * Posts one XML document at a time to a member service and reports the outcome as events.
 * sendAndLoad_XML drops whatever was running, checks the target, then goes over HTTP or, when the
 * base is a folder, through the local stub. Both routes hand their text to onReply, which parses
 * it and keeps the result for listeners of COMPLETE. exchange_ marks the request in progress and
 * timer_ limits its time. Endings clear the exchange before they raise their event, so a listener
 * can start the next request without having it cancelled afterwards.
 */
#include "memberapi/LexoriaQvLoader.h"

#include <fstream>
#include <sstream>

#include "memberapi/stub/StubMember.h"
#include "memberapi/util/LogMask.h"
#include "memberapi/util/ServicePaths.h"
#include "platform/data/Xml.h"
#include "platform/net/HttpClient.h"

namespace lexoria {

// Stands for one request in progress. On the stub route http stays unused and the shared pointer
// serves just as a sign of life for the posted task.
struct LexoriaQvLoader::Exchange {
  platform::net::HttpHandle http;
};

namespace {

// Compares at position 0 only, and case matters.
bool startsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

// Host part of an http(s) URL ("[::1]" keeps its brackets off).
std::string hostOf(const std::string& url) {
  // Without a scheme separator the host is empty.
  std::size_t start = url.find("://");
  if (start == std::string::npos) return {};
  start += 3;
  // The authority ends at the first of these characters, so an '@' or ':' in the path or query
  // cannot be mistaken for part of the host.
  std::size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // User information goes first: "user@[::1]:80" becomes "[::1]:80", and the bracket branch then
  // gives "::1".
  std::size_t at = authority.rfind('@');
  if (at != std::string::npos) authority = authority.substr(at + 1);
  if (!authority.empty() && authority[0] == '[') {
    std::size_t close = authority.find(']');
    return authority.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  }
  return authority.substr(0, authority.find(':'));
}

// 16 MiB, 16,777,216 bytes; an HTTP reply above it ends in FAILED, not IO_ERROR.
constexpr std::uint64_t kMaxReplyBytes = 16u * 1024u * 1024u;

}  // namespace

LexoriaQvLoader::LexoriaQvLoader(std::string baseUrl, std::shared_ptr<const MemberApiSettings> settings)
    : baseUrl_(std::move(baseUrl)), settings_(settings ? std::move(settings) : memberApiSettings()) {}

// The HTTP handlers, the timer and the stub task hold a bare `this`, so they have to be cut off
// before the object goes.
LexoriaQvLoader::~LexoriaQvLoader() { deleteReference(); }

// Ends the current exchange without raising an event. The last result stays.
void LexoriaQvLoader::deleteReference() {
  exchange_.reset();  // the handle's destruction cancels the transfer and silences it
  timer_.reset();
}

void LexoriaQvLoader::raise(const char* type, platform::Value data) {
  platform::Event ev(type, false, std::move(data));
  dispatchEvent(ev);
}

void LexoriaQvLoader::sendAndLoad_XML(const std::string& path, const std::string& document) {
  // A call made while another runs replaces it, and the replaced one gets no event. The old result
  // is cleared too, so a failure cannot leave an earlier reply readable.
  deleteReference();
  result_.reset();
  resultText_.clear();
  std::string url = baseUrl_ + path;
  log_.debug("アクセス=" + url);

  // A base without an http(s) scheme is taken as the stub's folder; there the path must be a known
  // service path, because it becomes part of a file name.
  bool http = startsWith(baseUrl_, "https://") || startsWith(baseUrl_, "http://");
  // Plain HTTP would carry the password and the Basic credential in the clear: loopback only.
  bool refused = baseUrl_.empty() ||
                 (startsWith(baseUrl_, "http://") && !platform::net::isLoopbackHost(hostOf(baseUrl_))) ||
                 (!http && !isServicePath(path));
  if (refused) {
    log_.debug("Unable to load requested document.");
    raise(FAILED);
    return;
  }
  exchange_ = std::make_shared<Exchange>();
  if (http) startHttp(url, document);
  else startStub(path, document);
  if (!exchange_) return;  // ended while starting
  // Covers the whole exchange on either route and is not extended by progress. timeoutMs is in
  // milliseconds and the run loop takes seconds: 1500 gives 1.5.
  timer_ = platform::RunLoop::main().setTimeout(settings_->timeoutMs / 1000.0, [this] {
    timer_.release();
    deleteReference();
    log_.debug(":TIMEOUT");
    raise(TIMEOUT);
  });
}

void LexoriaQvLoader::startHttp(const std::string& url, const std::string& document) {
  platform::net::HttpRequest req;
  req.url = url;
  req.method = platform::net::HttpMethod::Post;
  req.body = document;
  req.contentType = "text/xml";
  if (!settings_->basicCredential.empty()) req.headers.emplace_back("Authorization", "Basic " + settings_->basicCredential);
  req.followRedirects = false;  // the credential must not travel to another host
  req.automaticCookies = false;
  req.maxBodyBytes = kMaxReplyBytes;

  platform::net::HttpHandlers h;
  h.onStatus = [this](const platform::net::HttpResponseHead& head) {
    // Any status other than 200 ends the exchange, other 2xx codes included.
    if (head.status == 200) return;
    deleteReference();
    log_.debug("_onHTTPResponse onHTTPResponse: status=" + std::to_string(head.status));
    raise(FAILED);
  };
  h.onProgress = [this](std::uint64_t loaded, std::optional<std::uint64_t> total) {
    platform::Value data = platform::Value::object();
    data.set("bytesLoaded", static_cast<double>(loaded));
    // An unknown total is passed as an empty Value, so listeners must not count on a number.
    data.set("bytesTotal", total ? platform::Value(static_cast<double>(*total)) : platform::Value());
    raise(PROGRESS, std::move(data));
  };
  h.onComplete = [this](const platform::net::HttpResult& r) { onReply(r.body); };
  h.onError = [this](const platform::net::HttpError& e) {
    deleteReference();
    if (e.kind == platform::net::HttpErrorKind::Timeout) {
      log_.debug(":TIMEOUT");
      raise(TIMEOUT);
      return;
    }
    if (e.bodyTooLarge) {  // no reply of the member server is that long: reading it again would not help
      log_.debug("LexoriaQvLoader:FAILED " + e.message);
      raise(FAILED);
      return;
    }
    log_.debug(":IOERROR " + e.message);
    platform::Value data = platform::Value::object();
    data.set("message", e.message);
    // Tells the listener whether the request had already gone out when the connection failed.
    data.set("bodySent", e.requestSent);
    raise(IO_ERROR, std::move(data));
  };
  try {
    exchange_->http = platform::net::HttpClient::main().start(std::move(req), std::move(h));
  } catch (const std::exception&) {
    // A start that throws leaves exchange_ null, which stops sendAndLoad_XML from setting a timer
    // for it.
    exchange_.reset();
    log_.debug("Unable to load requested document.");
    raise(FAILED);
  }
}

void LexoriaQvLoader::startStub(const std::string& path, const std::string& document) {
  // The Stub member answers what carries a member's state; the file named by the service path
  // answers the rest as it stands. Either way the reply comes on a later step, as a server's would.
  std::string folder = baseUrl_;
  if (startsWith(folder, "file://")) folder = folder.substr(7);
  std::string file = folder + path;
  // The posted task is not cancelled; it checks this weak pointer before touching `this`, since a
  // newer request, a timeout or the destructor may have ended the exchange by then.
  std::weak_ptr<Exchange> weak = exchange_;
  platform::RunLoop::main().post(0, [this, weak, file, folder, path, document] {
    if (weak.expired()) return;
    auto reply = StubMember::shared(folder, settings_->stubStateFile).answer(path, document);
    if (reply) return onReply(std::move(*reply));
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      deleteReference();
      log_.debug(":IOERROR cannot read " + file);
      platform::Value data = platform::Value::object();
      data.set("message", "cannot read " + file);
      // Same event data as a network failure, so listeners handle both routes alike.
      data.set("bodySent", false);
      raise(IO_ERROR, std::move(data));
      return;
    }
    std::ostringstream os;
    os << in.rdbuf();
    onReply(os.str());
  });
}

// Takes the text by value because deleteReference may destroy the exchange that delivered it.
void LexoriaQvLoader::onReply(std::string text) {
  deleteReference();
  platform::XmlDocument doc = platform::parseXml(text);
  if (!doc.ok()) {
    // Masked, since even a reply that fails to parse can contain secrets.
    log_.debug(maskForLog(text));
    log_.debug("LexoriaQvLoader:FAILED" + (doc.error.empty() ? std::string() : ": " + doc.error));
    raise(FAILED);
    return;
  }
  // Stored before COMPLETE is raised, so that listeners can read the reply from within the event.
  result_ = doc.doc;
  resultText_ = std::move(text);
  log_.debug("LexoriaQvLoader:COMPLETE");
  raise(COMPLETE);
}

}  // namespace lexoria
