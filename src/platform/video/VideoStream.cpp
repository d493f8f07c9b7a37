/*
 * Plays a local movie: FFmpeg reads and decodes it, pictures wait in a queue until the clock
 * reaches them, and sound goes to a mixer stream. On each loop pass update() takes the picture
 * that is due and then reads packets until another is waiting and enough sound is decoded. The
 * clock is `baseTime_` plus, while playing, the time since `anchorClock_`, so play, pause and seek
 * must keep these in step. Errors while updating or seeking close the stream, and listeners may
 * close it too, so `d_` has to be checked again after an event.
 */
#include "platform/video/VideoStream.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <stdexcept>

#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/display/Engine.h"
#include "platform/ffmpeg/Ffmpeg.h"
#include "platform/storage/Files.h"

namespace platform {

namespace {

// Sound decoded ahead of the picture clock so the mixer never runs dry between frames.
constexpr double kAudioLead = 0.25;
// Pictures decoded ahead at most (a file whose sound lies far from its pictures).
constexpr std::size_t kMaxQueued = 48;

std::string avError(const FfmpegApi& av, int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av.av_strerror(code, buf, sizeof buf);
  return buf;
}

// A plain path, or the path of a file:// address; anything else is refused so that no network
// protocol is ever opened.
std::string localPath(const std::string& pathOrUrl) {
  // A colon before the first slash marks a scheme. A name starting with "http:" has its colon at 4
  // and its slash at 5 and is refused, while "clips/a:b.mp4" has its slash at 5 and its colon at 7
  // and passes as a path.
  const auto colon = pathOrUrl.find(':');
  const auto slash = pathOrUrl.find('/');
  if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) {
    if (auto path = pathFromFileUrl(pathOrUrl)) return path->string();
    throw std::runtime_error("only local files can be played: " + pathOrUrl);
  }
  if (pathOrUrl.empty()) throw std::runtime_error("empty video path");
  return pathOrUrl;
}

// Bytes of a decoded plane. A negative pitch (rows stored bottom-up) is not a layout we copy.
std::size_t planeBytes(int pitch, int rows) {
  // Cast to size_t, a negative value would become an enormous length.
  if (pitch < 0 || rows < 0) throw std::runtime_error("unsupported picture layout");
  return static_cast<std::size_t>(pitch) * static_cast<std::size_t>(rows);
}

}  // namespace

// Owns the FFmpeg objects of one open file. readOne() fetches a packet, send() hands it to its
// codec, and drain() collects the frames for takePicture() or takeSound(). All times are in
// seconds.
struct VideoStream::Decoder {
  explicit Decoder(const FfmpegApi& api) : av(api) {}
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  const FfmpegApi& av;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  int videoIndex = -1;
  int audioIndex = -1;
  // Seconds per timestamp tick: with a time base of 1/90000, timestamp 180000 lies at 2 s.
  double videoTb = 0;
  double audioTb = 0;
  double frameDuration = 0.04;
  SwsContext* sws = nullptr;
  SwrContext* swr = nullptr;
  AVPacket* packet = av.av_packet_alloc();
  AVFrame* frame = av.av_frame_alloc();
  std::vector<float> pcm;
  bool eof = false;
  std::deque<VideoFrame> queue;
  // End of the sound decoded so far; update() compares it with the clock to decide whether to read
  // on.
  double audioUpTo = 0;
  // End of the latest picture decoded. It dates pictures without a timestamp and tells update()
  // when the movie is over.
  double lastVideoEnd = 0;
  double dropBefore = 0;  // after a seek: sound before this time is skipped
  // Borrowed from the stream, which must outlast its use here.
  SoundStream* sound = nullptr;

  // Also runs after an open() that failed halfway; the FFmpeg free functions accept the pointers
  // that are still null.
  ~Decoder() {
    av.sws_freeContext(sws);
    av.swr_free(&swr);
    av.av_frame_free(&frame);
    av.av_packet_free(&packet);
    av.avcodec_free_context(&video);
    av.avcodec_free_context(&audio);
    av.avformat_close_input(&fmt);
  }

  // Returns null instead of throwing, because the caller decides: without a video codec open()
  // fails, without a sound codec it plays on silently. The caller owns the context.
  AVCodecContext* openCodec(AVStream* st) const {
    const AVCodec* codec = av.avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* ctx = av.avcodec_alloc_context3(codec);
    if (!ctx) return nullptr;
    if (av.avcodec_parameters_to_context(ctx, st->codecpar) < 0 || av.avcodec_open2(ctx, codec, nullptr) < 0) {
      av.avcodec_free_context(&ctx);
      return nullptr;
    }
    return ctx;
  }

  void open(const std::string& path) {
    AVDictionary* opts = nullptr;
    // The whitelist also binds whatever the container itself refers to. The "file:" prefix below
    // keeps a colon in the path from being read as a protocol.
    av.av_dict_set(&opts, "protocol_whitelist", "file", 0);
    int rc = av.avformat_open_input(&fmt, ("file:" + path).c_str(), nullptr, &opts);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed whether or not
    // opening worked.
    av.av_dict_free(&opts);
    if (rc < 0) throw std::runtime_error("cannot open " + path + ": " + avError(av, rc));
    if ((rc = av.avformat_find_stream_info(fmt, nullptr)) < 0)
      throw std::runtime_error("cannot read " + path + ": " + avError(av, rc));
    videoIndex = av.av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex < 0) throw std::runtime_error("no video stream in " + path);
    AVStream* vs = fmt->streams[videoIndex];
    if (!(video = openCodec(vs))) throw std::runtime_error("no decoder for the video of " + path);
    videoTb = av_q2d(vs->time_base);
    const AVRational rate = av.av_guess_frame_rate(fmt, vs, nullptr);
    // The inverse of the rate is the length of one picture: 30000/1001 gives about 0.0334 s.
    // Without a known rate the default stays.
    if (rate.num > 0 && rate.den > 0) frameDuration = av_q2d(av_inv_q(rate));
    audioIndex = av.av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
    if (audioIndex >= 0) {
      AVStream* as = fmt->streams[audioIndex];
      audio = openCodec(as);
      audioTb = av_q2d(as->time_base);
      AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      // Whatever the source layout, the output is interleaved stereo floats at the mixer's rate,
      // so takeSound() can count two floats per sample.
      if (audio && (av.swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, Sound::kRate, &audio->ch_layout,
                                        audio->sample_fmt, audio->sample_rate, 0, nullptr) < 0 ||
                    av.swr_init(swr) < 0)) {
        av.avcodec_free_context(&audio);  // play the pictures without sound
      }
      if (!audio) {
        trace("VideoStream: sound of " + path + " cannot be decoded; playing pictures only");
        audioIndex = -1;
      }
    }
  }

  // FFmpeg counts this in units of 1/AV_TIME_BASE seconds. 0 means unknown, and callers then set
  // no upper limit.
  double duration() const { return fmt && fmt->duration > 0 ? static_cast<double>(fmt->duration) / AV_TIME_BASE : 0; }

  void takePicture() {
    const AVFrame* f = frame;
    VideoFrame out;
    out.width = f->width;
    out.height = f->height;
    const std::int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    // A picture without any timestamp starts where the previous one ended.
    out.time = pts != AV_NOPTS_VALUE ? static_cast<double>(pts) * videoTb : lastVideoEnd;
    if (f->format == AV_PIX_FMT_YUV420P) {
      // The colour planes have half the rows, rounded up: 719 rows of brightness go with 360 of
      // colour. Rows are copied with their padding, which is why the pitch is stored beside them.
      const int rows[3] = {f->height, (f->height + 1) / 2, (f->height + 1) / 2};
      for (int p = 0; p < 3; ++p) {
        out.pitches[p] = f->linesize[p];
        out.planes[p].assign(f->data[p], f->data[p] + planeBytes(f->linesize[p], rows[p]));
      }
    } else {
      out.yuv = false;
      // Returns the same converter while size and format stay the same and replaces it otherwise,
      // so the result must be stored back.
      sws = av.sws_getCachedContext(sws, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width, f->height,
                                 AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
      if (!sws) throw std::runtime_error("cannot convert the picture format");
      out.pitches[0] = f->width * 4;
      out.planes[0].resize(planeBytes(out.pitches[0], f->height));
      std::uint8_t* dst[4] = {out.planes[0].data(), nullptr, nullptr, nullptr};
      int dstPitch[4] = {out.pitches[0], 0, 0, 0};
      av.sws_scale(sws, f->data, f->linesize, 0, f->height, dst, dstPitch);
    }
    // Taking the maximum keeps the end from moving back when a picture carries an earlier
    // timestamp.
    lastVideoEnd = std::max(lastVideoEnd, out.time + frameDuration);
    queue.push_back(std::move(out));
  }

  void takeSound() {
    const std::int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    const double t = pts != AV_NOPTS_VALUE ? static_cast<double>(pts) * audioTb : audioUpTo;
    const double end = t + frame->nb_samples / static_cast<double>(frame->sample_rate > 0 ? frame->sample_rate : 1);
    // Advanced before the skip below, so that update() sees progress even for sound that is thrown
    // away.
    audioUpTo = std::max(audioUpTo, end);
    // After a seek to 10 s reading may resume at 8 s. A block ending at 9.9 s is skipped; one that
    // spans 10 s is pushed whole.
    if (end <= dropBefore) return;
    // An upper bound that includes samples held back in the resampler; `got` is the real count.
    const int room = av.swr_get_out_samples(swr, frame->nb_samples);
    if (room <= 0) return;
    pcm.resize(static_cast<std::size_t>(room) * 2);
    std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(pcm.data())};
    const int got = av.swr_convert(swr, out, room, const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    if (got > 0 && sound) sound->push(std::span<const float>(pcm.data(), static_cast<std::size_t>(got) * 2));
  }

  // One packet can yield no frame or several. EAGAIN means the codec wants more input, EOF that it
  // has been flushed completely.
  void drain(AVCodecContext* ctx, bool isVideo) {
    for (;;) {
      const int rc = av.avcodec_receive_frame(ctx, frame);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
      if (rc < 0) throw std::runtime_error("decoding failed: " + avError(av, rc));
      if (isVideo)
        takePicture();
      else
        takeSound();
      av.av_frame_unref(frame);
    }
  }

  void send(AVCodecContext* ctx, const AVPacket* p, bool isVideo) {
    const int rc = av.avcodec_send_packet(ctx, p);
    if (rc < 0 && rc != AVERROR_EOF && rc != AVERROR(EAGAIN)) {
      if (isVideo) throw std::runtime_error("decoding failed: " + avError(av, rc));
      return;  // a damaged sound packet only costs its sound
    }
    drain(ctx, isVideo);
  }

  // Reads and decodes one packet; false when everything has been decoded.
  bool readOne() {
    if (eof) return false;
    const int rc = av.av_read_frame(fmt, packet);
    // Some inputs report another error at their end, so the file position is asked as well. The
    // null packets make the codecs release the frames they still hold, which is why this call
    // returns true and only the next one false.
    if (rc == AVERROR_EOF || (rc < 0 && fmt->pb && av.avio_feof(fmt->pb))) {
      send(video, nullptr, true);
      if (audio) send(audio, nullptr, false);
      eof = true;
      return true;
    }
    if (rc < 0) throw std::runtime_error("reading failed: " + avError(av, rc));
    if (packet->stream_index == videoIndex)
      send(video, packet, true);
    else if (audio && packet->stream_index == audioIndex)
      send(audio, packet, false);
    av.av_packet_unref(packet);
    return true;
  }

  void seek(double seconds) {
    // With a time base of 1/90000, 2.5 s becomes 225000. That is also the upper bound of the
    // search, so reading resumes at or before the target and update() passes over the pictures in
    // between.
    const auto ts = static_cast<std::int64_t>(seconds / videoTb);
    if (av.avformat_seek_file(fmt, videoIndex, INT64_MIN, ts, ts, 0) < 0)
      av.av_seek_frame(fmt, videoIndex, ts, AVSEEK_FLAG_BACKWARD);
    // The codec still holds frames and references from the old position.
    av.avcodec_flush_buffers(video);
    if (audio) {
      av.avcodec_flush_buffers(audio);
      av.swr_convert(swr, nullptr, 0, nullptr, 0);
    }
    queue.clear();
    eof = false;
    // Counts the sound as complete up to the target, so reading ahead starts from there.
    audioUpTo = seconds;
    dropBefore = seconds;
  }
};

VideoStream::VideoStream(Options options)
    : mixer_(options.mixer ? options.mixer : &SoundMixer::shared()),
      loop_(options.loop ? *options.loop : RunLoop::main()) {
  // Runs while paused too, so that open() and seek() bring up a picture without play().
  token_ = loop_.add(FramePhase::OsEvents, [this](double) { update(); });
  waitToken_ = loop_.addWaitSource([this](WaitPlan& plan) {
    // Only a playing stream asks for immediate passes; a paused or finished one lets the loop
    // sleep.
    if (d_ && !paused_ && !ended_) plan.within(0);
  });
}

VideoStream::~VideoStream() {
  // Ended first, so that events already posted no longer reach this object.
  life_.end();
  token_.reset();
  // Destroy the texture only while its renderer is known to be alive; a destroyed renderer
  // has already freed it.
  if (texture_ && Engine::current() && Engine::current()->renderer() == textureRenderer_)
    backend::destroyTexture(texture_);
}

bool VideoStream::isOpen() const { return d_ != nullptr; }

void VideoStream::postEvent(const char* type, Value data) {
  // Posted so that open() returns before listeners hear of the failure; the guard drops the event
  // if the stream has gone. `type` is kept as a bare pointer and must outlive the call.
  loop_.post(0, life_.guard([this, type, data = std::move(data)] { dispatchEventWith(type, false, data); }));
}

void VideoStream::open(const std::string& pathOrUrl) {
  close();
  std::unique_ptr<Decoder> d;
  try {
    std::string why;
    const FfmpegApi* av = ffmpeg(&why);
    if (!av) throw std::runtime_error("movies cannot be played: " + why);
    d = std::make_unique<Decoder>(*av);
    d->open(localPath(pathOrUrl));
  } catch (const std::exception& e) {
    trace(std::string("VideoStream: ") + e.what());
    postEvent(ERROR, Value(e.what()));
    return;
  }
  // The decoder becomes a member only once it has opened, so a failure leaves the stream closed.
  d_ = std::move(d);
  sound_ = mixer_->openStream();
  sound_->setPaused(true);
  sound_->setVolume(volume_);
  d_->sound = sound_.get();
  duration_ = d_->duration();
  paused_ = true;
  baseTime_ = 0;
  ended_ = false;
  announceBuffer_ = true;
  hasCurrent_ = false;
  framesShown_ = 0;
  textureStale_ = true;
}

void VideoStream::close() {
  // The decoder points to the sound stream, so it goes first. The current picture is kept and
  // stays available to texture() and snapshot().
  d_.reset();
  sound_.reset();
  paused_ = true;
  announceBuffer_ = false;
}

void VideoStream::fail(const std::string& reason) {
  trace("VideoStream: " + reason);
  // Must come before close(), which pauses the clock and removes the decoder that time() reads.
  baseTime_ = time();
  close();
  dispatchEventWith(ERROR, false, Value(reason));
}

double VideoStream::time() const {
  double t = baseTime_;
  if (!paused_) t += std::max(0.0, monotonicClock().now() - anchorClock_);
  // After the end of the file the last picture may outrun the stated duration. With 10 s stated
  // and pictures up to 10.04 s the clock may run to 10.04, which the end test in update() needs.
  const double end = d_ ? std::max(duration_, d_->eof ? d_->lastVideoEnd : 0.0) : 0.0;
  return end > 0 ? std::min(t, end) : t;
}

void VideoStream::play() {
  // A finished movie does not restart from here; seek() has to clear `ended_` first.
  if (!d_ || !paused_ || ended_) return;
  anchorClock_ = monotonicClock().now();
  paused_ = false;
  sound_->setPaused(false);
}

void VideoStream::pause() {
  if (paused_) return;
  // Read while the clock still runs: a base of 3 s and 2 s of playing become a base of 5 s.
  baseTime_ = time();
  paused_ = true;
  if (sound_) sound_->setPaused(true);
}

void VideoStream::seek(double seconds) {
  if (!d_) return;
  seconds = std::max(0.0, seconds);
  if (duration_ > 0) seconds = std::min(seconds, duration_);
  try {
    d_->seek(seconds);
  } catch (const std::exception& e) {
    fail(e.what());
    return;
  }
  // Sound already queued belongs to the old position.
  sound_->clear();
  baseTime_ = seconds;
  // Otherwise the time since play() would be added to the new position.
  anchorClock_ = monotonicClock().now();
  ended_ = false;
  announceBuffer_ = true;
  hasCurrent_ = false;
}

void VideoStream::setVolume(double v) {
  volume_ = std::clamp(v, 0.0, 1.0);
  if (sound_) sound_->setVolume(volume_);
}

int VideoStream::videoWidth() const { return d_ ? d_->video->width : (hasCurrent_ ? current_.width : 0); }
int VideoStream::videoHeight() const { return d_ ? d_->video->height : (hasCurrent_ ? current_.height : 0); }

void VideoStream::update() {
  if (!d_) return;
  try {
    const double target = time();
    // Bounded so that one frame never decodes a whole file.
    for (int guard = 0; guard < 4096; ++guard) {
      bool took = false;
      // Takes every picture that is due and keeps the last, so late ones are skipped. At 1 s, with
      // 0.92, 0.96, 1 and 1.04 queued, the picture of 1 s stays and 1.04 waits. Without a current
      // picture the first one is taken even if it lies ahead; the small margin absorbs rounding.
      while (!d_->queue.empty() && (d_->queue.front().time <= target + 1e-6 || !hasCurrent_)) {
        current_ = std::move(d_->queue.front());
        d_->queue.pop_front();
        hasCurrent_ = took = true;
      }
      if (took) {
        ++framesShown_;
        // One counter for all streams, so no two pictures share a serial, even across streams.
        static std::uint64_t nextPicture = 0;
        pictureSerial_ = ++nextPicture;
        textureStale_ = true;
      }
      const bool needPicture = d_->queue.empty();
      const bool needSound = d_->audio && d_->audioUpTo < target + kAudioLead;
      // Reading stops once a later picture waits and the sound is far enough ahead, or when the
      // queue is full, even if sound is still short.
      if ((!needPicture && !needSound) || d_->queue.size() >= kMaxQueued) break;
      if (!d_->readOne()) break;
    }
  } catch (const std::exception& e) {
    fail(e.what());
    return;
  }
  if (announceBuffer_ && hasCurrent_) {
    announceBuffer_ = false;
    dispatchEventWith(BUFFER_FULL);
    // The listener may have closed the stream.
    if (!d_) return;
  }
  // The last picture keeps its full display time: the end comes only when nothing is left to
  // decode or show and the clock has reached that picture's end.
  if (!ended_ && d_->eof && d_->queue.empty() && time() >= d_->lastVideoEnd - 1e-6) {
    // Stored before `paused_` is set, as time() ignores the running clock afterwards.
    baseTime_ = time();
    paused_ = true;
    ended_ = true;
    sound_->setPaused(true);
    dispatchEventWith(PLAY_COMPLETE);
  }
}

backend::GpuTexture* VideoStream::texture(backend::Renderer* renderer) {
  if (!hasCurrent_ || !renderer) return nullptr;
  const backend::TextureFormat format = current_.yuv ? backend::TextureFormat::Iyuv : backend::TextureFormat::Rgba32;
  int w = 0, h = 0;
  backend::TextureFormat have = backend::TextureFormat::Other;
  if (texture_ && textureRenderer_ == renderer) {
    have = backend::textureFormat(texture_);
    backend::textureSize(texture_, w, h);
  }
  // A texture fits only one renderer, format and size, and these can change with a new file or in
  // the middle of a stream.
  if (!texture_ || textureRenderer_ != renderer || have != format || w != current_.width || h != current_.height) {
    if (texture_ && textureRenderer_ == renderer) backend::destroyTexture(texture_);
    texture_ = backend::createTexture(renderer, format, backend::TextureAccess::Streaming, current_.width, current_.height);
    textureRenderer_ = renderer;
    // A new texture has no content yet, so the current picture is uploaded even if the old texture
    // already had it.
    textureStale_ = true;
    if (!texture_) {
      trace("VideoStream: no texture: " + backend::lastError());
      return nullptr;
    }
  }
  if (textureStale_) {
    if (current_.yuv)
      backend::updateYuvTexture(texture_, current_.planes[0].data(), current_.pitches[0], current_.planes[1].data(),
                                current_.pitches[1], current_.planes[2].data(), current_.pitches[2]);
    else
      backend::updateTexture(texture_, nullptr, current_.planes[0].data(), current_.pitches[0]);
    textureStale_ = false;
  }
  return texture_;
}

backend::Surface VideoStream::snapshot(int width, int height) const {
  // Sizes below 1 are raised to 1. The white fill is what the caller gets when there is no picture
  // or it cannot be converted.
  backend::Surface s = backend::Surface::create(std::max(1, width), std::max(1, height), backend::PixelFormat::Rgba32);
  if (!s) return s;
  s.fill(s.mapRgba(255, 255, 255, 255));
  const FfmpegApi* api = hasCurrent_ ? ffmpeg() : nullptr;
  if (!api) return s;
  const FfmpegApi& av = *api;
  const AVPixelFormat src = current_.yuv ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_RGBA;
  // Scales to the requested size without keeping the proportions.
  SwsContext* sws = av.sws_getContext(current_.width, current_.height, src, s.width(), s.height(), AV_PIX_FMT_RGBA, SWS_BILINEAR,
                                   nullptr, nullptr, nullptr);
  if (sws) {
    // For an RGBA picture planes 1 and 2 are empty, and the converter reads only the first.
    const std::uint8_t* in[4] = {current_.planes[0].data(), current_.planes[1].data(), current_.planes[2].data(), nullptr};
    const int inPitch[4] = {current_.pitches[0], current_.pitches[1], current_.pitches[2], 0};
    std::uint8_t* out[4] = {s.pixels(), nullptr, nullptr, nullptr};
    const int outPitch[4] = {s.pitch(), 0, 0, 0};
    av.sws_scale(sws, in, inPitch, 0, current_.height, out, outPitch);
    av.sws_freeContext(sws);
  }
  return s;
}

}  // namespace platform
