/*
 * Answers speech recognition requests over HTTP on the loopback interface. A POST body is parsed
 * into form fields, the caller's keyword is checked, the named grammars are read, and the audio
 * goes through the decoder to come back as plain text. One listener thread accepts connections and
 * a single worker runs the handler, so the decoder, created on first use and then kept, sees one
 * request at a time. start() must succeed before address() is useful, and embeddedAddress() does
 * both for one shared instance.
 */
#include "localrecognizer/LocalRecognitionService.h"

#include <httplib.h>

#include <cstdlib>
#include <stdexcept>

#include "localrecognizer/RecognitionForm.h"
#include "localrecognizer/RecognitionReply.h"
#include "platform/storage/Folders.h"

namespace lexoria::localrecognizer {

namespace {

// Carries the caller's original content type, multipart boundary included, from the pre-routing
// handler to handle().
constexpr const char* kSentType = "X-Sent-Content-Type";

// The teacher's vowel-and-score string ("a:0.5|i:0.25") against the learner's syllables, one by
// one in order: each syllable's score less the teacher's.
void compareWithTeacher(Recognition& r, const std::string& teacher) {
  // With learner scores 0.7 and 0.2, "a:0.5|i:0.25" gives deviations 0.2 and -0.05. The first item
  // without a colon or a number ends the comparison, and the remaining syllables keep no
  // deviation.
  if (teacher.empty()) return;
  std::size_t pos = 0, i = 0;
  while (pos <= teacher.size() && i < r.syllables.size()) {
    auto bar = teacher.find('|', pos);
    const std::string item = teacher.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
    // Past the last item, pos becomes size + 1, which ends the loop.
    pos = bar == std::string::npos ? teacher.size() + 1 : bar + 1;
    const auto colon = item.rfind(':');
    if (colon == std::string::npos) return;
    char* end = nullptr;
    const double score = std::strtod(item.c_str() + colon + 1, &end);
    if (end == item.c_str() + colon + 1) return;
    r.syllables[i].prosodyScoreDeviation = r.syllables[i].prosodyScore - score;
    ++i;
  }
}

}  // namespace

LocalRecognitionService::LocalRecognitionService(Settings settings) : settings_(std::move(settings)) {}

// A std::thread still joinable at destruction would terminate the process, so the listener is
// joined first.
LocalRecognitionService::~LocalRecognitionService() { stop(); }

void LocalRecognitionService::start() {
  if (server_) return;
  server_ = std::make_unique<httplib::Server>();
  // One worker: the decoder serves one request at a time.
  server_->new_task_queue = [] { return new httplib::ThreadPool(1); };
  // cpp-httplib would take the multipart body apart itself and drop the audio part (its
  // disposition is "attachment"): the handler reads the raw body.
  server_->set_pre_routing_handler([](const httplib::Request& creq, httplib::Response&) {
    auto& req = const_cast<httplib::Request&>(creq);
    auto it = req.headers.find("Content-Type");
    if (it != req.headers.end()) {
      // Copied before the erase, which invalidates the iterator.
      std::string sent = it->second;
      req.headers.erase(it);
      req.headers.emplace(kSentType, sent);
      req.headers.emplace("Content-Type", "application/octet-stream");
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // 16 MiB, or 16777216 bytes: at 32000 bytes per second of audio, a little under 524 seconds.
  server_->set_payload_max_length(16u << 20);
  server_->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    // Dropping the server lets a later start() try again instead of returning early.
    server_.reset();
    throw std::runtime_error("local recognizer: cannot bind 127.0.0.1");
  }
  // Cleared before the thread exists, or it could overwrite the thread's own true and leave the
  // wait below spinning.
  listenerEnded_ = false;
  listener_ = std::thread([this] {
    server_->listen_after_bind();
    listenerEnded_ = true;
  });
  // A stop() before the listener runs would be lost: return once it accepts connections.
  while (!server_->is_running() && !listenerEnded_) std::this_thread::yield();
}

void LocalRecognitionService::stop() {
  if (!server_) return;
  // Makes listen_after_bind() return so that the join can finish; the server is destroyed only
  // after the thread has stopped using it.
  server_->stop();
  if (listener_.joinable()) listener_.join();
  server_.reset();
}

std::string LocalRecognitionService::address() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

// Null when the model could not be loaded. The failure is remembered, so loading is tried once per
// service.
LocalDecoder* LocalRecognitionService::decoder() {
  std::lock_guard<std::mutex> lock(decoderMutex_);
  if (!decoder_ && !decoderFailed_) {
    try {
      decoder_ = std::make_unique<LocalDecoder>(settings_.model);
    } catch (const std::exception&) {
      decoderFailed_ = true;
    }
  }
  return decoder_.get();
}

void LocalRecognitionService::handle(const httplib::Request& req, httplib::Response& res) {
  const std::string& path = req.path;
  // 10 is the length of "/recognize"; whatever precedes that ending is accepted.
  if (path.size() < 10 || path.compare(path.size() - 10, 10, "/recognize") != 0) {
    res.status = 404;
    return;
  }
  auto form = RecognitionForm::parse(req.body, req.get_header_value(kSentType));
  // The null test comes first because the later conditions dereference the form. Samples take two
  // bytes each, hence the even size.
  if (!form || form->audioName != "a" || form->audio.size() % 2 != 0 ||
      RecognitionForm::decoded(form->fields["c"]) != "MSB16K") {
    res.status = 400;
    return;
  }
  // With no keyword configured, every request is refused.
  if (settings_.serviceKeyword.empty() || RecognitionForm::decoded(form->fields["u"]) != settings_.serviceKeyword) {
    res.status = 403;
    return;
  }
  const auto options = RecognitionForm::options(form->fields["d"]);
  // The first grammar is the common word list; the lesson's grammars hold the expected answers.
  std::vector<GrammarRule> rules;
  std::vector<std::string> words;
  for (std::size_t i = 0; i < options.grammarFiles.size(); ++i) {
    auto g = RecognitionGrammar::read(settings_.grammarFolder, options.grammarFiles[i]);
    rules.insert(rules.end(), g.rules.begin(), g.rules.end());
    words.insert(words.end(), g.words.begin(), g.words.end());
  }
  std::vector<std::int16_t> samples(form->audio.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto hi = static_cast<unsigned char>(form->audio[2 * i]), lo = static_cast<unsigned char>(form->audio[2 * i + 1]);
    // High byte first: 0xFF 0xFE becomes 0xFFFE, which is -2.
    samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>((hi << 8) | lo));
  }
  // The model loads with the first request, on this worker.
  LocalDecoder* d = decoder();
  if (!d) {
    res.status = 503;
    return;
  }
  auto recognition = d->decode(samples, rules, words, options.prosody);
  // Must precede formatting, which reads the deviations from the recognition.
  if (options.prosody) compareWithTeacher(recognition, options.extension);
  res.status = 200;
  res.set_content(RecognitionReply::format(recognition, options.prosody), "text/plain; charset=utf-8");
}

// The first successful call fixes the keyword; later calls get the same address whatever they
// pass. After a failed start, every call returns an empty string.
std::string LocalRecognitionService::embeddedAddress(const std::string& serviceKeyword) {
  static std::mutex m;
  static std::unique_ptr<LocalRecognitionService> service;
  static bool failed = false;
  std::lock_guard<std::mutex> lock(m);
  if (!service && !failed) {
    try {
      auto s = std::make_unique<LocalRecognitionService>(
          Settings{platform::applicationDirectory() / "speech" / "grammars", serviceKeyword});
      s->start();
      // Stored only once start() has returned, so a service that failed to bind is never kept.
      service = std::move(s);
    } catch (const std::exception&) {
      failed = true;
    }
  }
  return service ? service->address() : std::string();
}

}  // namespace lexoria::localrecognizer
