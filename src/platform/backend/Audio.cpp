/*
 * Wraps SDL's audio: starting the subsystem, playback, microphone capture and WAV loading.
 * Playback is pulled, with SDL's thread entering a static callback that forwards to the caller's
 * fill function. Capture is the reverse: SDL queues samples until drain collects them. Opening a
 * device needs the audio subsystem up, and a failure there comes back as null plus SDL's message,
 * while WAV loading throws.
 */
#include "platform/backend/Audio.h"

#include <SDL.h>

#include <stdexcept>

namespace platform::backend {

AudioSubsystem::AudioSubsystem(std::string& error) {
  up_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!up_) error = SDL_GetError();
}

AudioSubsystem::~AudioSubsystem() {
  // SDL counts starts of a subsystem, so only a successful one may be paired with a quit.
  if (up_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<AudioOutput> AudioOutput::open(int rate, int channels, int bufferFrames, Fill fill, void* user,
                                               std::string& error) {
  // The object is made before the device because SDL keeps its address for the callback; on the
  // heap, that address holds when the returned pointer is moved.
  std::unique_ptr<AudioOutput> out(new AudioOutput());
  out->channels_ = channels;
  out->fill_ = fill;
  out->user_ = user;
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = static_cast<Uint8>(channels);
  want.samples = static_cast<Uint16>(bufferFrames);
  want.callback = &AudioOutput::callback;
  want.userdata = out.get();
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to whatever the hardware wants.
  out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (out->device_ == 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // SDL opens devices paused. The callback may run as soon as this unpauses it, so the fill
  // function, user pointer and channel count must be set by now.
  SDL_PauseAudioDevice(out->device_, 0);
  return out;
}

AudioOutput::~AudioOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void AudioOutput::callback(void* self, std::uint8_t* stream, int bytes) {
  auto* out = static_cast<AudioOutput*>(self);
  const auto frameBytes = static_cast<std::size_t>(out->channels_) * sizeof(float);
  // With 2 channels a frame is 8 bytes, so a request of 8192 bytes asks for 1024 frames.
  out->fill_(out->user_, reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / frameBytes);
}

std::unique_ptr<AudioCapture> AudioCapture::open(const std::string& name, std::string& error) {
  SDL_AudioSpec want{};
  want.freq = 16000;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = nullptr;  // queued: drained each frame on the main thread
  const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 1, &want, nullptr, 0);
  if (dev == 0) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_PauseAudioDevice(dev, 0);
  std::unique_ptr<AudioCapture> capture(new AudioCapture());
  capture->device_ = dev;
  return capture;
}

AudioCapture::~AudioCapture() { SDL_CloseAudioDevice(device_); }

void AudioCapture::drain(std::vector<float>& out) {
  for (;;) {
    constexpr Uint32 kSampleBytes = sizeof(float);
    // Rounds down to whole floats: 4098 queued bytes become 4096.
    const Uint32 queued = SDL_GetQueuedAudioSize(device_) / kSampleBytes * kSampleBytes;
    if (queued == 0) return;
    const std::size_t at = out.size();
    out.resize(at + queued / sizeof(float));
    const Uint32 got = SDL_DequeueAudio(device_, out.data() + at, queued);
    // Trims the space reserved above to what was really dequeued, keeping samples that were in the
    // vector before.
    out.resize(at + got / sizeof(float));
    if (got < queued) return;
  }
}

std::vector<std::string> captureDeviceNames() {
  std::vector<std::string> names;
  const int n = SDL_GetNumAudioDevices(1);
  for (int i = 0; i < n; ++i) {
    const char* name = SDL_GetAudioDeviceName(i, 1);
    // A missing name still takes a slot, so list positions keep matching SDL's device indexes.
    names.emplace_back(name ? name : "");
  }
  return names;
}

std::string audioDriver() {
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver ? driver : "";
}

std::vector<float> loadSpeechSamples(const std::string& path) {
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len))
    throw std::runtime_error("cannot read " + path + ": " + SDL_GetError());
  SDL_AudioStream* conv = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, 16000);
  if (!conv) {
    SDL_FreeWAV(buf);
    throw std::runtime_error(std::string("cannot convert: ") + SDL_GetError());
  }
  const int put = SDL_AudioStreamPut(conv, buf, static_cast<int>(len));
  SDL_FreeWAV(buf);
  // Flushing releases samples the converter holds back for resampling, so it must come before the
  // available size is read.
  SDL_AudioStreamFlush(conv);
  std::vector<float> out(static_cast<std::size_t>(SDL_AudioStreamAvailable(conv)) / sizeof(float));
  // A failed put becomes -1 here, so the stream is freed below before either failure throws.
  const int got = put == 0 ? SDL_AudioStreamGet(conv, out.data(), static_cast<int>(out.size() * sizeof(float))) : -1;
  SDL_FreeAudioStream(conv);
  if (got < 0) throw std::runtime_error("cannot convert " + path);
  out.resize(static_cast<std::size_t>(got) / sizeof(float));
  return out;
}

}  // namespace platform::backend
