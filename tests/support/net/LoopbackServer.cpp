/*
 * Runs an HTTP or HTTPS server on a background thread and records each request that reaches a
 * route. Routes are wrapped by logged(), so an entry exists before the handler runs. start() binds
 * on the caller's thread and waits for the accept loop; stop() first releases handlers held in
 * waitForStop(), then joins the thread. `m_` guards the log and pairs with stopCv_ for that
 * release. For HTTPS, a CA, a server certificate and an unrelated CA are generated once per
 * process and written as PEM files.
 */
#include "support/net/LoopbackServer.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/core/RunLoop.h"

namespace testsupport::net {

namespace {

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate generation failed: ") + what);
}

EVP_PKEY* newKey() {
  EVP_PKEY* k = EVP_EC_gen("P-256");
  check(k != nullptr, "key");
  return k;
}

// The context gives OpenSSL the subject and issuer certificates from which "hash" and
// "keyid:always" are computed. X509_add_ext stores a copy, so `ext` is freed here.
void addExt(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// issuer == nullptr: self-signed CA.
X509* makeCert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuerKey, long serial, bool ca) {
  X509* x = X509_new();
  check(x != nullptr, "certificate");
  // Versions count from zero: 2 means X.509 v3, which extensions require.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 3600L * 24 * 30);
  X509_set_pubkey(x, key);
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
  X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : name);
  X509* signer = issuer ? issuer : x;
  // The order matters for a self-signed CA: its authority key id is read from its own subject key
  // id, which must already be present, and that in turn is a hash of the public key set above.
  addExt(x, signer, NID_subject_key_identifier, "hash");
  addExt(x, signer, NID_authority_key_identifier, "keyid:always");
  if (ca) {
    addExt(x, signer, NID_basic_constraints, "critical,CA:TRUE");
    addExt(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    addExt(x, signer, NID_basic_constraints, "critical,CA:FALSE");
    addExt(x, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExt(x, signer, NID_ext_key_usage, "serverAuth");
    // Clients that connect by address match this IP entry, not the common name.
    addExt(x, signer, NID_subject_alt_name, "IP:127.0.0.1");
  }
  // Signing comes last because the signature covers all the fields and extensions set before.
  check(X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "sign");
  return x;
}

void writeCert(const std::string& path, X509* x) {
  FILE* f = std::fopen(path.c_str(), "wb");
  check(f != nullptr, "open");
  check(PEM_write_X509(f, x) == 1, "write certificate");
  std::fclose(f);
}

void writeKey(const std::string& path, EVP_PKEY* k) {
  FILE* f = std::fopen(path.c_str(), "wb");
  check(f != nullptr, "open");
  // Written without a cipher, so the server can load the key without a passphrase.
  check(PEM_write_PrivateKey(f, k, nullptr, nullptr, 0, nullptr, nullptr) == 1, "write key");
  std::fclose(f);
}

TestCertificates generate() {
  TestCertificates c;
  std::string tmpl = (std::filesystem::temp_directory_path() / "loopback-certs-XXXXXX").string();
  check(mkdtemp(tmpl.data()) != nullptr, "folder");
  c.folder = tmpl;
  c.caFile = c.folder + "/ca.pem";
  c.serverCertFile = c.folder + "/server.pem";
  c.serverKeyFile = c.folder + "/server-key.pem";
  c.otherCaFile = c.folder + "/other-ca.pem";

  EVP_PKEY* caKey = newKey();
  X509* ca = makeCert(caKey, "Loopback Test CA", nullptr, nullptr, 1, true);
  EVP_PKEY* serverKey = newKey();
  X509* server = makeCert(serverKey, "127.0.0.1", ca, caKey, 2, false);
  EVP_PKEY* otherKey = newKey();
  X509* other = makeCert(otherKey, "Unrelated Test CA", nullptr, nullptr, 3, true);

  writeCert(c.caFile, ca);
  writeCert(c.serverCertFile, server);
  writeKey(c.serverKeyFile, serverKey);
  writeCert(c.otherCaFile, other);

  X509_free(ca);
  X509_free(server);
  X509_free(other);
  EVP_PKEY_free(caKey);
  EVP_PKEY_free(serverKey);
  EVP_PKEY_free(otherKey);
  return c;
}

}  // namespace

const TestCertificates& TestCertificates::get() {
  static const TestCertificates certs = [] {
    TestCertificates c = generate();
    // The folder goes when the process ends.
    static struct Cleanup {
      // A copy of its own, because this object is finished before `certs` and therefore destroyed
      // after it.
      std::string folder;
      ~Cleanup() {
        std::error_code ec;
        // The error_code form reports a failed removal through `ec`; an exception leaving a
        // destructor would end the process.
        std::filesystem::remove_all(folder, ec);
      }
    } cleanup{c.folder};
    return c;
  }();
  return certs;
}

// The first match wins when a header is repeated. An absent header and an empty one look alike
// here; hasHeader() tells them apart.
std::string LoggedRequest::header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (iequals(k, name)) return v;
  return {};
}

bool LoggedRequest::hasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& kv) { return iequals(kv.first, name); });
}

LoopbackServer::LoopbackServer(Scheme scheme) : scheme_(scheme) {
  if (scheme == Scheme::Https) {
    const auto& c = TestCertificates::get();
    server_ = std::make_unique<httplib::SSLServer>(c.serverCertFile.c_str(), c.serverKeyFile.c_str());
    if (!server_->is_valid()) throw std::runtime_error("HTTPS test server could not load its certificate");
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  // One request per connection: an idle keep-alive connection (a long-lived client keeps them)
  // would hold a worker, and so stop(), for the whole keep-alive time-out.
  server_->set_keep_alive_max_count(1);
  server_->set_keep_alive_timeout(1);
}

LoopbackServer::~LoopbackServer() { stop(); }

// The lock is released before `h` runs, since a handler may call waitForStop(), which takes `m_`
// itself. Logging first lets a test see a request whose reply is still held.
LoopbackServer::Handler LoopbackServer::logged(Handler h) {
  return [this, h = std::move(h)](const httplib::Request& req, httplib::Response& res) {
    LoggedRequest l;
    l.method = req.method;
    l.path = req.path;
    auto q = req.target.find('?');
    if (q != std::string::npos) l.query = req.target.substr(q + 1);
    for (const auto& [k, v] : req.headers) l.headers.emplace_back(k, v);
    l.body = req.body;
    {
      std::lock_guard<std::mutex> lock(m_);
      log_.push_back(std::move(l));
    }
    h(req, res);
  };
}

void LoopbackServer::get(const std::string& pattern, Handler h) { server_->Get(pattern, logged(std::move(h))); }
void LoopbackServer::post(const std::string& pattern, Handler h) { server_->Post(pattern, logged(std::move(h))); }
void LoopbackServer::head(const std::string& pattern, Handler h) {
  server_->Get(pattern, logged(std::move(h)));
}

void LoopbackServer::start() {
  if (thread_.joinable()) return;
  stopping_ = false;
  // Binding before the thread starts makes the port known on return and lets a failure be thrown
  // to the caller.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("loopback server could not bind 127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // The socket already listens; wait until the accept loop runs so stop() cannot race it.
  while (!server_->is_running()) std::this_thread::yield();
}

// Held handlers must be woken first, because the join waits for the workers to finish. A second
// call finds no joinable thread and does nothing. It must not be called from a handler, which
// would wait for itself.
void LoopbackServer::stop() {
  if (!thread_.joinable()) return;
  {
    // Setting the flag under the lock keeps a waiter from missing the notification between its
    // test of the flag and its sleep.
    std::lock_guard<std::mutex> lock(m_);
    stopping_ = true;
  }
  stopCv_.notify_all();
  server_->stop();
  thread_.join();
}

bool LoopbackServer::running() const { return thread_.joinable() && server_->is_running(); }

// Only meaningful after start(): until then the port is 0.
std::string LoopbackServer::baseUrl() const {
  return std::string(scheme_ == Scheme::Https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::string LoopbackServer::url(std::string_view path) const { return baseUrl() + std::string(path); }

std::vector<LoggedRequest> LoopbackServer::requests() const {
  std::lock_guard<std::mutex> lock(m_);
  return log_;
}

std::size_t LoopbackServer::requestCount() const {
  std::lock_guard<std::mutex> lock(m_);
  return log_.size();
}

// Matches the whole path with its leading '/', without the query.
std::vector<LoggedRequest> LoopbackServer::requestsFor(std::string_view path) const {
  std::lock_guard<std::mutex> lock(m_);
  std::vector<LoggedRequest> out;
  for (const auto& l : log_)
    if (l.path == path) out.push_back(l);
  return out;
}

void LoopbackServer::clearLog() {
  std::lock_guard<std::mutex> lock(m_);
  log_.clear();
}

// Waiting releases `m_`, so other requests can still be logged. If stop() has already begun it
// returns true at once; running out of time gives false.
bool LoopbackServer::waitForStop(std::chrono::milliseconds maxWait) {
  std::unique_lock<std::mutex> lock(m_);
  return stopCv_.wait_for(lock, maxWait, [this] { return stopping_.load(); });
}

// The predicate is tested before the first step and again after the last, so maxSteps 0 is a plain
// test. The defaults allow 20000 steps of 1/60 s, about 333 seconds of loop time.
bool pumpUntil(platform::RunLoop& loop, const std::function<bool()>& pred, int maxSteps, double dt) {
  for (int i = 0; i < maxSteps; ++i) {
    if (pred()) return true;
    loop.step(dt);
  }
  return pred();
}

}  // namespace testsupport::net
