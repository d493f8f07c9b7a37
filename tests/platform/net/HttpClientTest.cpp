/*
 * Runs the HTTP client against real servers on the loopback interface and checks what its
 * callbacks report. A test starts a request with a recorder's handlers, keeps the returned handle,
 * and pumps the run loop until a result or an error arrives; callbacks run from the loop and not
 * from start(). Server handlers work on other threads, so state shared with them is guarded by a
 * mutex. Recorders must stay in place while a request can still call them, and handles must live
 * as long, since destroying one cancels its request. The last tests fork a child so that a
 * descriptor limit affects only that process.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "support/net/FakeContentServer.h"
#include "support/TempFolder.h"
#include "support/net/LoopbackServer.h"

using namespace platform;
using namespace platform::net;
using testsupport::net::FakeContentServer;
using testsupport::net::LoopbackServer;
using testsupport::net::pumpUntil;
using testsupport::net::TestCertificates;

namespace {

// Everything a request reported, in order.
struct Recorder {
  // Names of the callbacks in the order they ran. Tests check it for what came first or last, how
  // often, and whether anything ran at all.
  std::vector<std::string> events;
  std::optional<HttpResponseHead> head;
  std::string data;
  std::uint64_t lastLoaded = 0;
  // Empty when the size of the reply is not known, as with a chunked reply.
  std::optional<std::uint64_t> lastTotal;
  std::optional<HttpResult> result;
  std::optional<HttpError> error;

  // A request ends with either a result or an error, so whichever is set means no more callbacks
  // are expected.
  bool done() const { return result.has_value() || error.has_value(); }

  // The callbacks capture this, so the recorder must not move or be destroyed until its request
  // has ended or been cancelled.
  HttpHandlers handlers() {
    HttpHandlers h;
    h.onStatus = [this](const HttpResponseHead& r) {
      events.push_back("status");
      head = r;
    };
    h.onData = [this](std::string_view c) {
      events.push_back("data");
      // Chunks are joined here separately from the result's body, so tests can compare what was
      // streamed with what was delivered at the end.
      data.append(c);
    };
    h.onProgress = [this](std::uint64_t loaded, std::optional<std::uint64_t> total) {
      events.push_back("progress");
      lastLoaded = loaded;
      lastTotal = total;
    };
    h.onComplete = [this](const HttpResult& r) {
      events.push_back("complete");
      result = r;
    };
    h.onError = [this](const HttpError& e) {
      events.push_back("error");
      error = e;
    };
    return h;
  }
};

// Lets a server handler hold its reply until the test releases it (or the server stops).
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  void release() {
    {
      // The flag changes under the mutex; otherwise a waiter could test it, miss the notification
      // and sleep on.
      std::lock_guard<std::mutex> l(m);
      open = true;
    }
    cv.notify_all();
  }
  void wait(LoopbackServer& server) {
    // Stopping the server does not signal this condition variable, so the wait wakes every 20 ms
    // to ask stopping(). Without that, a test that fails before release() could leave the handler
    // blocked.
    std::unique_lock<std::mutex> l(m);
    while (!open && !server.stopping()) cv.wait_for(l, std::chrono::milliseconds(20));
  }
};

// Reads in binary mode, so bytes compare exactly. A file that cannot be opened gives an empty
// string.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int closedPort() {
  // Bind a port without listening, then free it: nothing accepts there.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero, which asks the system to pick a free one; getsockname() below then
  // reports which.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Gives each test its own server, loop and client, with routes for the ordinary replies and for
// the awkward ones: held open, stalled, cut short or too long.
class HttpClientTest : public ::testing::Test {
protected:
  void SetUp() override {
    useManualClock();
    server.get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Test", "yes");
      res.set_content("hello world", "text/plain");
    });
    server.get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nope", "text/plain");
    });
    server.get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("broken", "text/plain");
    });
    server.get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.status = 302;
      res.set_header("Location", "/hello");
    });
    // The provider is called again after each chunk. The first call, at offset 0, sends "first-";
    // the next blocks at the gate, then sends "second" and ends the reply. Between the two, the
    // client has data from a reply that is still open.
    server.get("/stream", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](size_t offset, httplib::DataSink& sink) {
        if (offset == 0) {
          sink.write("first-", 6);
        } else {
          gate.wait(server);
          sink.write("second", 6);
          sink.done();
        }
        return true;
      });
    });
    server.get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      // Holds the request until the server shuts down, so the client sees a connection but no
      // reply.
      server.waitForStop();
      res.status = 503;
    });
    server.get("/short", [](const httplib::Request&, httplib::Response& res) {
      // Announces 100 bytes, writes 10 and returns false, which makes the server drop the
      // connection in the middle of the body.
      res.set_content_provider(100, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
        sink.write("only ten b", 10);
        return false;
      });
    });
    server.get("/big", [](const httplib::Request&, httplib::Response& res) {
      // The length is known in advance, so the headers announce 2000 bytes. The next route sends
      // the same amount without announcing it.
      res.set_content(std::string(2000, 'x'), "application/octet-stream");
    });
    server.get("/bigchunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= 2000) {
          sink.done();
        } else {
          // Four chunks of 500 bytes, at offsets 0 to 1500; the call at offset 2000 ends the
          // reply.
          std::string c(500, 'y');
          sink.write(c.data(), c.size());
        }
        return true;
      });
    });
    server.start();
  }

  // Clears the clock set in SetUp, so it does not carry over into later tests of the same process.
  void TearDown() override { setMonotonicClock(nullptr); }

  // Starts a request and pumps the loop until it ends or maxSteps is used up. The recorder sits
  // behind a pointer, so the returned reference stays valid when recs grows, and the handle is
  // kept because dropping it would cancel the request.
  Recorder& run(HttpRequest req, int maxSteps = 5000) {
    recs.emplace_back(std::make_unique<Recorder>());
    Recorder& r = *recs.back();
    handles.push_back(client.start(std::move(req), r.handlers()));
    EXPECT_TRUE(r.events.empty()) << "a callback ran inside start()";
    EXPECT_TRUE(pumpUntil(loop, [&] { return r.done(); }, maxSteps));
    return r;
  }

  static HttpRequest get(std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    return r;
  }

  // Members are destroyed in reverse order. The gate comes before the server because the server's
  // handlers may still be waiting on it during shutdown.
  Gate gate;
  LoopbackServer server;  // outlives the client, so the client's connections close first
  RunLoop loop;
  HttpClient client{loop, HttpClientConfig{TestCertificates::get().caFile, 5}};
  std::vector<std::unique_ptr<Recorder>> recs;
  // Declared last and so destroyed first: requests still running are cancelled while their
  // recorders, the client and the loop exist.
  std::vector<HttpHandle> handles;
};

TEST_F(HttpClientTest, StatusComesBeforeChunksThatArriveBeforeTheEnd) {
  Recorder r;
  HttpHandle h = client.start(get(server.url("/stream")), r.handlers());
  EXPECT_TRUE(r.events.empty());
  // The gate is still closed, so this can only succeed if the client hands over chunks as they
  // arrive and does not wait for the whole reply.
  ASSERT_TRUE(pumpUntil(loop, [&] { return r.data == "first-"; }));
  EXPECT_FALSE(r.done()) << "the first chunk must be delivered while the reply is still open";
  ASSERT_FALSE(r.events.empty());
  EXPECT_EQ(r.events.front(), "status");
  ASSERT_TRUE(r.head);
  EXPECT_EQ(r.head->status, 200);
  EXPECT_EQ(r.head->header("content-type"), "text/plain");
  EXPECT_FALSE(r.lastTotal.has_value()) << "a chunked reply has no known total";

  gate.release();
  ASSERT_TRUE(pumpUntil(loop, [&] { return r.done(); }));
  ASSERT_TRUE(r.result);
  EXPECT_EQ(r.result->status, 200);
  EXPECT_EQ(r.result->body, "first-second");
  EXPECT_EQ(r.data, "first-second");
  // Progress counts body bytes over all chunks: 6 for "first-" and 6 for "second".
  EXPECT_EQ(r.lastLoaded, 12u);
  EXPECT_EQ(r.events.back(), "complete");
  EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "status"), 1);
  EXPECT_FALSE(h.active());
}

TEST_F(HttpClientTest, HttpStatusesAreAnswersNotErrors) {
  struct Case {
    const char* path;
    int status;
    const char* body;
  } cases[] = {
      {"/hello", 200, "hello world"},
      {"/missing", 404, "nope"},
      {"/fail", 500, "broken"},
      {"/moved", 302, ""},  // redirects are not followed unless asked
  };
  // Each reply must arrive as a result, whatever its status, with the same status in the head that
  // was reported first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Recorder& r = run(get(server.url(c.path)));
    ASSERT_TRUE(r.result);
    EXPECT_EQ(r.result->status, c.status);
    EXPECT_EQ(r.result->body, c.body);
    ASSERT_TRUE(r.head);
    EXPECT_EQ(r.head->status, c.status);
    EXPECT_EQ(r.events.front(), "status");
  }
  // The first row asked for /hello once; following the redirect of /moved would have made it two.
  EXPECT_EQ(server.requestsFor("/hello").size(), 1u) << "the 302 must not have been followed";
  EXPECT_EQ(recs[0]->result->header("X-Test"), "yes");
  // "hello world" is 11 bytes, and a reply of known length reports that as its total.
  EXPECT_EQ(recs[0]->lastTotal, std::optional<std::uint64_t>(11));
}

// Callers can tell from these fields what went wrong and whether the server may already have acted
// on the request.
TEST_F(HttpClientTest, FailuresHaveDistinctKindsAndSayWhetherTheRequestWasSent) {
  struct Case {
    const char* name;
    std::string url;
    double timeout;
    // Zero must not act as a limit of zero bytes: the row for /short receives 10 bytes and still
    // expects tooLarge to be false.
    std::uint64_t maxBody;
    HttpErrorKind kind;
    bool sent;
    bool tooLarge;
    // Tells the two oversized replies apart. /big announces 2000 bytes, so it can be refused from
    // its headers before any status is reported. /bigchunked shows its size only as data arrives,
    // after the status has gone out.
    bool sawStatus;
  } cases[] = {
      {"closed port", "http://127.0.0.1:" + std::to_string(closedPort()) + "/x", 0, 0, HttpErrorKind::Io, false, false, false},
      {"body cut short", server.url("/short"), 0, 0, HttpErrorKind::Io, true, false, true},
      {"stalled server", server.url("/stall"), 0.5, 0, HttpErrorKind::Timeout, true, false, false},
      {"reply over the limit", server.url("/big"), 0, 1000, HttpErrorKind::Io, true, true, false},
      {"chunked reply over the limit", server.url("/bigchunked"), 0, 1000, HttpErrorKind::Io, true, true, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest req = get(c.url);
    req.timeoutSeconds = c.timeout;
    req.maxBodyBytes = c.maxBody;
    Recorder& r = run(req);
    EXPECT_EQ(r.head.has_value(), c.sawStatus);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->kind, c.kind);
    EXPECT_EQ(r.error->requestSent, c.sent);
    EXPECT_EQ(r.error->bodyTooLarge, c.tooLarge);
    EXPECT_FALSE(r.error->message.empty());
    EXPECT_EQ(r.events.back(), "error");
    // One failure must be reported once, even when a timeout or limit ends a transfer that was
    // already under way.
    EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "error"), 1);
  }

  HttpRequest atLimit = get(server.url("/big"));
  // The limit is inclusive: a body of exactly 2000 bytes passes.
  atLimit.maxBodyBytes = 2000;
  Recorder& r = run(atLimit);
  ASSERT_TRUE(r.result);
  EXPECT_EQ(r.result->body.size(), 2000u);
}

TEST_F(HttpClientTest, PlainHttpOnlyReachesLoopback) {
  EXPECT_TRUE(isLoopbackHost("127.0.0.1"));
  EXPECT_TRUE(isLoopbackHost("127.200.3.4"));
  EXPECT_TRUE(isLoopbackHost("[::1]"));
  EXPECT_TRUE(isLoopbackHost("LocalHost"));
  // Near misses: a host name that merely begins with a loopback address, and a hexadecimal short
  // form that some address parsers read as 127.0.0.1. Both must count as remote.
  for (const char* h : {"128.0.0.1", "10.0.0.1", "127.0.0.1.example.com", "0x7f.1", "example.com", "::2", ""})
    EXPECT_FALSE(isLoopbackHost(h)) << h;

  // 192.0.2.1 is a documentation address: a connection attempt would hang, a refusal is immediate.
  for (const char* url : {"http://192.0.2.1:9/x", "http://example.com/"}) {
    SCOPED_TRACE(url);
    // Three steps are enough because the refusal must not wait for any network activity.
    Recorder& r = run(get(url), 3);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->kind, HttpErrorKind::Security);
    EXPECT_FALSE(r.error->requestSent);
    EXPECT_EQ(r.error->curlCode, 0) << "refused before libcurl saw it";
    EXPECT_EQ(r.events, std::vector<std::string>{"error"});
  }
}

TEST_F(HttpClientTest, FileAddressesGiveBytesWithoutStatus) {
  testsupport::TempFolder dir("nettest");
  std::string path = (dir.path() / "a file.bin").string();
  // The explicit length keeps the zero byte in the middle; without it the string would end after
  // "ab".
  std::string bytes("ab\0cd\xff", 6);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the client reads it.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  // The space in the file name is written as %20, so this passes only if the client decodes the
  // path.
  Recorder& ok = run(get("file://" + (dir.path() / "a%20file.bin").string()));
  ASSERT_TRUE(ok.result);
  EXPECT_FALSE(ok.head.has_value());
  // A file has no HTTP status: the result carries 0 and onStatus is not called.
  EXPECT_EQ(ok.result->status, 0);
  EXPECT_EQ(ok.result->body, bytes);
  EXPECT_EQ(ok.lastTotal, std::optional<std::uint64_t>(6));

  Recorder& missing = run(get("file://" + (dir.path() / "none.bin").string()));
  ASSERT_TRUE(missing.error);
  EXPECT_EQ(missing.error->kind, HttpErrorKind::Io);
  EXPECT_FALSE(missing.head.has_value());
}

TEST_F(HttpClientTest, CancelSilencesTheRequest) {
  // Cancelled before the first step, while stalled on the server, and from inside onStatus.
  Recorder early;
  HttpHandle h1 = client.start(get(server.url("/hello")), early.handlers());
  h1.cancel();
  EXPECT_FALSE(h1.active());

  Recorder stalled;
  HttpHandle h2 = client.start(get(server.url("/stall")), stalled.handlers());
  // Waits until the server has logged the request, so the cancel hits one that is really in
  // flight.
  ASSERT_TRUE(pumpUntil(loop, [&] { return !server.requestsFor("/stall").empty(); }));
  h2.cancel();

  Recorder inStatus;
  // Declared before the callback that captures it by reference, and assigned below before the loop
  // can run that callback.
  HttpHandle h3;
  HttpHandlers hs = inStatus.handlers();
  auto record = hs.onStatus;
  hs.onStatus = [&](const HttpResponseHead& head) {
    // Records first and cancels second, so the event list shows that onStatus ran and that neither
    // data nor an ending followed it.
    record(head);
    h3.cancel();
  };
  h3 = client.start(get(server.url("/big")), hs);

  {
    Recorder dropped;  // destroying the handle cancels too
    // Declared after its recorder and so destroyed before it, which means the cancel happens while
    // the handlers still point to a live object.
    HttpHandle h4 = client.start(get(server.url("/hello")), dropped.handlers());
  }

  // A sentinel request on the same client proves the loop kept running long enough.
  Recorder& sentinel = run(get(server.url("/hello")));
  // Half a second more of loop time gives a late callback the chance to show itself.
  for (int i = 0; i < 30; ++i) loop.step(1.0 / 60);
  EXPECT_TRUE(sentinel.result);
  EXPECT_TRUE(early.events.empty());
  EXPECT_TRUE(stalled.events.empty());
  EXPECT_EQ(inStatus.events, std::vector<std::string>{"status"});
  // Cancelled requests must leave the client's books as well, not merely fall silent.
  EXPECT_EQ(client.activeCount(), 0u);
}

TEST_F(HttpClientTest, PostsRawFormAndMultipartBodies) {
  std::vector<httplib::Request> seen;
  // The handler fills the list on a server thread while the test reads it on its own, so both take
  // this lock.
  std::mutex m;
  server.raw().Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard<std::mutex> l(m);
    seen.push_back(req);
    res.set_content("ok", "text/plain");
  });

  HttpRequest raw = get(server.url("/echo"));
  raw.method = HttpMethod::Post;
  // The count is 9 for the opening tag, 1 for the zero byte and 10 for the closing tag. A client
  // that treated the body as a C string would send only the first 9.
  raw.body = std::string("<request>\0</request>", 20);
  raw.contentType = "text/xml";
  raw.headers = {{"Authorization", "Basic dTpw"}};
  HttpRequest form = get(server.url("/echo"));
  form.method = HttpMethod::Post;
  // The space, "&" and "=" have meaning in form encoding, so they only come back intact if the
  // client escapes names and values.
  form.form = {{"a b", "x&y=z"}, {"c", "é"}};
  HttpRequest multi = get(server.url("/echo"));
  multi.method = HttpMethod::Post;
  multi.multipart = {{"c", "MSB16K", "", ""}, {"a", std::string("\x01\x00\x02", 3), "audio.raw", ""}};
  for (auto* req : {&raw, &form, &multi}) {
    Recorder& r = run(*req);
    ASSERT_TRUE(r.result);
    EXPECT_EQ(r.result->status, 200);
  }

  std::lock_guard<std::mutex> l(m);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].body, raw.body);
  EXPECT_EQ(seen[0].get_header_value("Content-Type"), "text/xml");
  EXPECT_EQ(seen[0].get_header_value("Authorization"), "Basic dTpw");
  // libcurl can announce a POST body with an Expect header and wait for the server's consent; the
  // request must go out without it.
  EXPECT_FALSE(seen[0].has_header("Expect"));
  EXPECT_EQ(seen[1].get_param_value("a b"), "x&y=z");
  EXPECT_EQ(seen[1].get_param_value("c"), "é");
  ASSERT_TRUE(seen[2].has_file("a"));
  EXPECT_EQ(seen[2].get_file_value("c").content, "MSB16K");
  EXPECT_EQ(seen[2].get_file_value("a").filename, "audio.raw");
  EXPECT_EQ(seen[2].get_file_value("a").content, std::string("\x01\x00\x02", 3));
  // The part was given a file name but no content type, so the generic binary type is filled in.
  EXPECT_EQ(seen[2].get_file_value("a").content_type, "application/octet-stream");
}

TEST_F(HttpClientTest, CookiesOnlyWhenAsked) {
  server.get("/setcookie", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Set-Cookie", "session=abc; Path=/");
    res.set_content("set", "text/plain");
  });
  // Looks at the latest logged request for the path. The tests below use paths not requested
  // before, so the entry belongs to the request just made.
  auto cookieOf = [&](const char* path) { return server.requestsFor(path).back().header("Cookie"); };

  run(get(server.url("/setcookie")));
  run(get(server.url("/hello")));
  EXPECT_FALSE(server.requestsFor("/hello").back().hasHeader("Cookie")) << "no cookie engine by default";

  HttpRequest explicitCookie = get(server.url("/missing"));
  // A cookie header set by the caller is sent as it stands, even though automatic cookies are off.
  explicitCookie.headers = {{"Cookie", "lxhalven=xyz"}};
  run(explicitCookie);
  EXPECT_EQ(cookieOf("/missing"), "lxhalven=xyz");

  HttpRequest set = get(server.url("/setcookie"));
  // Both requests opt in: the first to store the cookie, the second to send it. Only the name and
  // value go back, without the Path attribute.
  set.automaticCookies = true;
  run(set);
  HttpRequest next = get(server.url("/fail"));
  next.automaticCookies = true;
  run(next);
  EXPECT_EQ(cookieOf("/fail"), "session=abc");
}

TEST_F(HttpClientTest, FourDownloadsToFilesRunAtOnce) {
  // Each reply waits until four requests are open together; a client that ran them one by one
  // would get the "alone" bodies.
  std::mutex m;
  std::condition_variable cv;
  int open = 0;
  server.raw().Get(R"(/dl/(\d))", [&](const httplib::Request& req, httplib::Response& res) {
    std::unique_lock<std::mutex> l(m);
    ++open;
    cv.notify_all();
    // The counter never goes down, so a handler that checks late still sees all four. The
    // 20-second limit lets a client that works one by one finish with "alone-" bodies, so the test
    // fails on content and does not hang.
    bool together = cv.wait_for(l, std::chrono::seconds(20), [&] { return open >= 4; });
    res.set_content(std::string(together ? "together-" : "alone-") + std::string(req.matches[1]) +
                        std::string(100000, 'z'),
                    "application/octet-stream");
  });
  testsupport::TempFolder dir("nettest");
  // Sized up front and never resized, because the handlers keep pointers to the elements.
  std::vector<Recorder> rs(4);
  std::vector<HttpHandle> hs;
  for (std::size_t i = 0; i < 4; ++i) {
    HttpRequest req = get(server.url("/dl/" + std::to_string(i)));
    req.downloadToFile = true;
    req.tempFolder = dir.path().string();
    hs.push_back(client.start(req, rs[i].handlers()));
  }
  // All four count as active straight after start(), before the loop has taken a step.
  EXPECT_EQ(client.activeCount(), 4u);
  ASSERT_TRUE(pumpUntil(loop, [&] { return std::all_of(rs.begin(), rs.end(), [](auto& r) { return r.done(); }); }));
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(rs[i].result) << i;
    const auto& res = *rs[i].result;
    EXPECT_TRUE(res.body.empty());
    EXPECT_TRUE(rs[i].data.empty()) << "a download to file gives no chunks";
    EXPECT_EQ(std::filesystem::path(res.filePath).parent_path(), dir.path());
    // Each file holds 9 + 1 + 100000 = 100010 bytes, and its digit shows that no two downloads
    // were mixed up.
    EXPECT_EQ(readAll(res.filePath), "together-" + std::to_string(i) + std::string(100000, 'z'));
    EXPECT_EQ(rs[i].lastLoaded, res.bytesLoaded);
    EXPECT_EQ(rs[i].lastTotal, std::optional<std::uint64_t>(res.bytesLoaded));
  }
}

TEST_F(HttpClientTest, FailedOrCancelledDownloadsLeaveNoFile) {
  testsupport::TempFolder dir("nettest");
  for (const char* path : {"/short", "/stall"}) {
    SCOPED_TRACE(path);
    HttpRequest req = get(server.url(path));
    req.downloadToFile = true;
    req.tempFolder = dir.path().string();
    // Ends the stalled request. /short fails without it, because its connection is cut.
    req.timeoutSeconds = 0.25;
    Recorder& r = run(req);
    EXPECT_TRUE(r.error);
    // The folder must already be empty when the error has been reported, with no further loop step
    // for tidying up.
    EXPECT_TRUE(dir.empty());
  }
  HttpRequest req = get(server.url("/stream"));
  req.downloadToFile = true;
  req.tempFolder = dir.path().string();
  Recorder r;
  HttpHandle h = client.start(req, r.handlers());
  // Some bytes have arrived and the gate keeps the reply open, so the download is halfway and its
  // temporary file must exist.
  ASSERT_TRUE(pumpUntil(loop, [&] { return r.lastLoaded > 0; }));
  EXPECT_FALSE(dir.empty());
  // Cancelling removes the file at once; the loop is not run again before the folder is checked.
  h.cancel();
  EXPECT_TRUE(dir.empty());
}

TEST_F(HttpClientTest, ByteBudgetSpreadsALargeReplyOverStepsWithoutLoss) {
  std::string pattern;
  // The pattern repeats every 23 bytes. Since 4096 leaves a remainder of 2 when divided by 23,
  // losing or swapping a block of that size would shift the letters and show in the comparison.
  for (int i = 0; i < 300000; ++i) pattern += static_cast<char>('a' + i % 23);
  server.get("/large", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(pattern, "application/octet-stream");
  });
  // The third value is the byte budget. This client shares the fixture's loop and runs the same
  // reply both into memory and into a file.
  HttpClient budgeted(loop, HttpClientConfig{"", 5, 4096});
  testsupport::TempFolder dir("nettest");
  Recorder inMemory, toFile;
  HttpHandle a = budgeted.start(get(server.url("/large")), inMemory.handlers());
  HttpRequest fileReq = get(server.url("/large"));
  fileReq.downloadToFile = true;
  fileReq.tempFolder = dir.path().string();
  HttpHandle b = budgeted.start(fileReq, toFile.handlers());
  ASSERT_TRUE(pumpUntil(loop, [&] { return inMemory.done() && toFile.done(); }));
  ASSERT_TRUE(inMemory.result);
  ASSERT_TRUE(toFile.result);
  EXPECT_EQ(inMemory.result->body, pattern);
  EXPECT_EQ(inMemory.data, pattern);
  EXPECT_EQ(readAll(toFile.result->filePath), pattern);
  // 300000 / 4096 is about 73, so the bound of 10 is loose: it shows that delivery was spread out
  // without fixing the exact chunk sizes.
  EXPECT_GT(std::count(inMemory.events.begin(), inMemory.events.end(), "data"), 10);
}

// Pairs an HTTPS server with a plain one, so redirects can stay on HTTPS or try to leave it.
class HttpsTest : public ::testing::Test {
protected:
  void SetUp() override {
    server.get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
    server.get("/to-https", [this](const httplib::Request&, httplib::Response& res) {
      res.status = 302;
      // The address is built when the request is handled, by which time the server is running and
      // its port is known.
      res.set_header("Location", server.url("/hello"));
    });
    server.get("/to-http", [this](const httplib::Request&, httplib::Response& res) {
      res.status = 302;
      res.set_header("Location", plain.url("/plain"));
    });
    plain.get("/plain", [](const httplib::Request&, httplib::Response& res) { res.set_content("plain", "text/plain"); });
    server.start();
    plain.start();
  }

  Recorder fetch(const std::string& ca, const std::string& url, bool follow = false) {
    // A new loop and client for each call keep pooled connections and trust settings from leaking
    // from one fetch into the next.
    RunLoop loop;
    HttpClient client(loop, HttpClientConfig{ca, 5});
    client.warmUp();
    Recorder r;
    HttpRequest req;
    req.url = url;
    req.followRedirects = follow;
    HttpHandle h = client.start(req, r.handlers());
    EXPECT_TRUE(pumpUntil(loop, [&] { return r.done(); }));
    return r;
  }

  LoopbackServer server{LoopbackServer::Scheme::Https};
  LoopbackServer plain;
};

TEST_F(HttpsTest, VerifiesPeerAndHostAgainstTheConfiguredCa) {
  const auto& certs = TestCertificates::get();
  Recorder ok = fetch(certs.caFile, server.url("/hello"));
  ASSERT_TRUE(ok.result);
  EXPECT_EQ(ok.result->body, "secure");

  // Each row spoils one half of the check: the first trusts the wrong authority, the second uses
  // the right one with a host name the certificate does not cover.
  struct Case {
    const char* name;
    std::string ca;
    std::string url;
  } refused[] = {
      {"unknown CA", certs.otherCaFile, server.url("/hello")},
      // The certificate names IP 127.0.0.1 only.
      {"wrong host name", certs.caFile, "https://localhost:" + std::to_string(server.port()) + "/hello"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    Recorder r = fetch(c.ca, c.url);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->kind, HttpErrorKind::Security);
    // Verification fails during the TLS handshake, before any part of the HTTP request is written.
    EXPECT_FALSE(r.error->requestSent);
    EXPECT_FALSE(r.head.has_value());
  }
  // Only the accepted fetch reached a handler; the two refused ones left no trace on the server.
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST(HttpsTrustTest, ChangingTheTrustedCaReusesNoConnectionVerifiedBefore) {
  LoopbackServer server{LoopbackServer::Scheme::Https};
  server.raw().set_keep_alive_max_count(10);  // let the client pool its connection
  server.get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("secure", "text/plain"); });
  server.start();
  const auto& certs = TestCertificates::get();
  RunLoop loop;
  HttpClient client(loop, HttpClientConfig{certs.caFile, 5});
  auto fetch = [&] {
    Recorder r;
    HttpRequest req;
    req.url = server.url("/hello");
    HttpHandle h = client.start(req, r.handlers());
    EXPECT_TRUE(pumpUntil(loop, [&] { return r.done(); }));
    return r;
  };
  EXPECT_TRUE(fetch().result);
  // The second fetch may reuse the connection of the first, which leaves a verified connection in
  // the pool for the next step.
  EXPECT_TRUE(fetch().result);
  // A reused connection does no new handshake, so it would succeed under an authority that never
  // approved it. The change of configuration must keep such connections from being used.
  client.setConfig(HttpClientConfig{certs.otherCaFile, 5});
  Recorder refused = fetch();
  ASSERT_TRUE(refused.error);
  EXPECT_EQ(refused.error->kind, HttpErrorKind::Security);
  client.setConfig(HttpClientConfig{certs.caFile, 5});
  EXPECT_TRUE(fetch().result);
  // Two fetches before the change and one after switching back; the refused one is not among them.
  EXPECT_EQ(server.requestCount(), 3u);
}

TEST_F(HttpsTest, FollowsRedirectsOnlyWhenAskedAndNeverToPlainHttp) {
  const auto& ca = TestCertificates::get().caFile;
  Recorder followed = fetch(ca, server.url("/to-https"), true);
  ASSERT_TRUE(followed.result);
  EXPECT_EQ(followed.result->status, 200);
  EXPECT_EQ(followed.result->body, "secure");
  EXPECT_EQ(std::count(followed.events.begin(), followed.events.end(), "status"), 1) << "only the final status";

  Recorder notFollowed = fetch(ca, server.url("/to-https"));
  ASSERT_TRUE(notFollowed.result);
  // Without the option the redirect itself is the answer, passed on like any other status.
  EXPECT_EQ(notFollowed.result->status, 302);

  Recorder downgrade = fetch(ca, server.url("/to-http"), true);
  // Plain HTTP to loopback is allowed for a direct request, as the other tests show, so the
  // refusal here comes from the step down from HTTPS. The untouched plain server confirms that
  // nothing was sent.
  EXPECT_TRUE(downgrade.error);
  EXPECT_EQ(plain.requestCount(), 0u);
}

TEST(FakeContentServerTest, ServesFilesLogsCookiesAndPlaysScripts) {
  useManualClock();
  testsupport::TempFolder root("nettest");
  FakeContentServer content(root.path());
  content.writeFile("metadata/filelist.json", R"({"a.txt": 1})");
  content.writeFile("a.txt", "AAAA");
  // The last value says how many requests the fault applies to: two get a 500, the third gets the
  // file. With 0, as for gone.txt, it applies each time.
  content.script("flaky.txt", {FakeContentServer::Fault::ServerError, {}, 2});
  content.writeFile("flaky.txt", "finally");
  content.script("gone.txt", {FakeContentServer::Fault::NotFound, {}, 0});
  content.writeFile("gone.txt", "hidden");
  content.start();

  RunLoop loop;
  HttpClient client(loop, HttpClientConfig{"", 5});
  auto fetch = [&](const std::string& path, HeaderList headers = {}) {
    Recorder r;
    HttpRequest req;
    req.url = content.url(path);
    req.headers = std::move(headers);
    HttpHandle h = client.start(req, r.handlers());
    EXPECT_TRUE(pumpUntil(loop, [&] { return r.done(); }));
    return r;
  };
  EXPECT_EQ(fetch("metadata/filelist.json").result->body, R"({"a.txt": 1})");
  EXPECT_EQ(fetch("a.txt", {{"Cookie", "lxhalven=c1"}}).result->body, "AAAA");
  EXPECT_EQ(fetch("flaky.txt").result->status, 500);
  EXPECT_EQ(fetch("flaky.txt").result->status, 500);
  EXPECT_EQ(fetch("flaky.txt").result->body, "finally");
  // The file exists, so this 404 comes from the script; nowhere.txt below gets its 404 because
  // there is no such file.
  EXPECT_EQ(fetch("gone.txt").result->status, 404);
  EXPECT_EQ(fetch("gone.txt").result->status, 404);
  EXPECT_EQ(fetch("nowhere.txt").result->status, 404);

  // Faults that end in an error; the stall is still held by the server when the test ends.
  content.writeFile("cut.bin", std::string(5000, 'c'));
  content.script("cut.bin", {FakeContentServer::Fault::ShortBody, {}, 0});
  content.script("slow.txt", {FakeContentServer::Fault::None, std::chrono::milliseconds(30), 0});
  content.writeFile("slow.txt", "late");
  content.script("stuck.txt", {FakeContentServer::Fault::Stall, {}, 0});
  struct Case {
    const char* path;
    double timeout;
    // Empty means that the request must succeed.
    std::optional<HttpErrorKind> error;
  } cases[] = {
      {"cut.bin", 0, HttpErrorKind::Io},
      {"stuck.txt", 0.2, HttpErrorKind::Timeout},
      {"slow.txt", 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Recorder r;
    HttpRequest req;
    req.url = content.url(c.path);
    req.timeoutSeconds = c.timeout;
    HttpHandle h = client.start(req, r.handlers());
    ASSERT_TRUE(pumpUntil(loop, [&] { return r.done(); }));
    if (c.error) {
      ASSERT_TRUE(r.error);
      EXPECT_EQ(r.error->kind, *c.error);
    } else {
      ASSERT_TRUE(r.result);
      EXPECT_EQ(r.result->body, "late");
    }
  }

  auto a = content.hitsFor("a.txt");
  ASSERT_EQ(a.size(), 1u);
  EXPECT_TRUE(a[0].hadCookie);
  EXPECT_EQ(a[0].cookie, "lxhalven=c1");
  EXPECT_FALSE(content.hitsFor("metadata/filelist.json")[0].hadCookie);
  // Requests answered with a scripted fault are counted too: two failures and one success.
  EXPECT_EQ(content.hitCount("flaky.txt"), 3u);
  setMonotonicClock(nullptr);
}

}  // namespace

namespace {

// In a forked child: at most `n` descriptors from now on.
void limitDescriptors(rlim_t n) {
  rlimit lim{};
  ::getrlimit(RLIMIT_NOFILE, &lim);
  // Only the soft limit is lowered, and min() keeps it from being raised if it was already below
  // n.
  lim.rlim_cur = std::min<rlim_t>(lim.rlim_cur, n);
  ::setrlimit(RLIMIT_NOFILE, &lim);
}

// The exit code of a forked child; -1 when it did not exit by itself.
int exitCodeOf(pid_t child) {
  int status = 0;
  // A child killed by a signal has no exit code, so a crash also gives -1 and cannot pass for
  // success.
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

TEST_F(HttpClientTest, RunningOutOfFileDescriptorsIsReportedAsWhatItIs) {
  struct Case {
    const char* name;
    bool toFile;  // the temporary file is the first descriptor wanted, else the socket
  };
  for (const Case c : {Case{"socket", false}, Case{"temporary file", true}}) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder tmp("nettest");
    // Only the calling thread continues in a child, so the server's threads stay in the parent and
    // the child connects to them there.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Every descriptor the process may have is taken.
      limitDescriptors(256);
      // Opens files without closing them until the system refuses, so that the next descriptor the
      // client asks for, whether socket or file, cannot be had.
      while (::open("/dev/null", O_RDONLY | O_CLOEXEC) >= 0) {
      }
      HttpRequest req = get(server.url("/hello"));
      req.downloadToFile = c.toFile;
      req.tempFolder = tmp.path().string();
      Recorder r;
      HttpHandle h = client.start(std::move(req), r.handlers());
      pumpUntil(loop, [&] { return r.done(); }, 2000);
      // The child leaves by _exit() on each path, so it runs no destructors: the temporary folder
      // and the server belong to the parent. The code is also its only way to report, since test
      // assertions made here would not reach the parent.
      if (!r.error) ::_exit(2);
      if (!r.error->outOfDescriptors) ::_exit(3);
      if (r.error->message.find(std::strerror(EMFILE)) == std::string::npos) ::_exit(4);
      ::_exit(0);
    }
    EXPECT_EQ(exitCodeOf(child), 0) << "2: no error, 3: not marked, 4: the message does not say so";
  }
}

// A thousand requests at once in a process allowed 256 descriptors: the connections they may
// open together stay under the limit, the others wait, and every one of them is answered.
TEST_F(HttpClientTest, AThousandRequestsAtOnceUnderA256DescriptorLimitAreAllAnswered) {
  testsupport::TempFolder tmp("nettest");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    limitDescriptors(256);
    constexpr int kRequests = 1000;
    // All recorders exist before the first request starts, because the handlers keep their
    // addresses.
    std::vector<Recorder> r(kRequests);
    std::vector<HttpHandle> running;
    for (int i = 0; i < kRequests; ++i) {
      HttpRequest req = get(server.url("/hello"));
      req.downloadToFile = i % 2 == 1;  // half of them hold a file as well
      req.tempFolder = tmp.path().string();
      running.push_back(client.start(std::move(req), r[static_cast<std::size_t>(i)].handlers()));
    }
    // Errors count as answers here, so a failing request ends the wait; the loop below then sorts
    // out which ones succeeded.
    auto answered = [&] { return std::all_of(r.begin(), r.end(), [](const Recorder& x) { return x.done(); }); };
    if (!pumpUntil(loop, answered, 200000)) ::_exit(2);
    // Failures are capped at 100 and moved up by 10, which fits an exit code and stays clear of 2.
    // Three failures give 13, and 250 give 110.
    int failed = 0;
    for (const Recorder& x : r) failed += !x.result || x.result->status != 200;
    ::_exit(std::min(failed, 100) + (failed ? 10 : 0));
  }
  EXPECT_EQ(exitCodeOf(child), 0) << "2: not all answered; 10 + n: n failed (up to 100)";
}
