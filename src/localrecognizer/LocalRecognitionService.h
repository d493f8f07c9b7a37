#pragma once
// The embedded default's recognition service on 127.0.0.1: it answers the recognition protocol
// from the real audio with the local decoder. The listener and the one worker that decodes are
// threads of their own; they touch nothing but the grammar folder and the decoder, so the
// application's frame loop only ever sees an ordinary HTTP peer.
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "localrecognizer/LocalDecoder.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace lexoria::localrecognizer {

class LocalRecognitionService {
public:
  struct Settings {
    std::filesystem::path grammarFolder;
    std::string serviceKeyword;  // the only key accepted; a secret, never traced
    LocalDecoder::Model model = LocalDecoder::debianModel();
  };

  explicit LocalRecognitionService(Settings settings);
  ~LocalRecognitionService();
  LocalRecognitionService(const LocalRecognitionService&) = delete;
  LocalRecognitionService& operator=(const LocalRecognitionService&) = delete;

  // Binds a free port on 127.0.0.1 and starts listening; the model loads with the first
  // request, on the service's worker. Throws std::runtime_error when no port can be bound.
  void start();
  void stop();
  // "http://127.0.0.1:<port>/", the configured-server form of the address.
  std::string address() const;

  // The one service of the embedded default, started on first use with the package's grammars;
  // empty when it cannot start.
  static std::string embeddedAddress(const std::string& serviceKeyword);

  // One request, as the worker answers it.
  void handle(const httplib::Request& req, httplib::Response& res);

private:
  LocalDecoder* decoder();

  Settings settings_;
  std::unique_ptr<httplib::Server> server_;
  std::thread listener_;
  std::atomic<bool> listenerEnded_{false};
  int port_ = 0;
  std::mutex decoderMutex_;  // the decoder is the worker's alone; the lock only orders its creation
  std::unique_ptr<LocalDecoder> decoder_;
  bool decoderFailed_ = false;
};

}  // namespace lexoria::localrecognizer
