/*
 * Turns MP3 bytes or raw samples into sounds holding interleaved stereo floats. The MP3 path feeds
 * all its input to libmpg123 once, then keeps calling the decoder until it runs dry, collecting
 * output as it goes. Both paths hand the constructor an even number of floats, so halving the
 * count gives whole frames.
 */
#include "platform/audio/Sound.h"

#include <mpg123.h>

#include <stdexcept>
#include <string>

namespace platform {

namespace {

struct Mpg123Handle {
  mpg123_handle* h = nullptr;
  ~Mpg123Handle() {
    if (h) mpg123_delete(h);
  }
};

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("MP3 decode failed: " + what); }

}  // namespace

std::shared_ptr<Sound> Sound::fromMp3(std::span<const std::uint8_t> bytes) {
  int err = MPG123_OK;
  Mpg123Handle mh;
  mh.h = mpg123_new(nullptr, &err);
  if (!mh.h) fail(mpg123_plain_strerror(err));
  // Let the decoder resample and upmix, so every sound matches the mixer's format.
  mpg123_param(mh.h, MPG123_ADD_FLAGS, MPG123_FORCE_STEREO | MPG123_FORCE_FLOAT | MPG123_QUIET, 0);
  mpg123_param(mh.h, MPG123_FORCE_RATE, kRate, 0);
  // Clearing the accepted formats first leaves the one set next as the only output the decoder may
  // choose.
  mpg123_format_none(mh.h);
  if (mpg123_format(mh.h, kRate, MPG123_STEREO, MPG123_ENC_FLOAT_32) != MPG123_OK) fail(mpg123_strerror(mh.h));
  if (mpg123_open_feed(mh.h) != MPG123_OK) fail(mpg123_strerror(mh.h));

  std::vector<float> out;
  std::vector<unsigned char> buf(16384);
  const unsigned char* in = bytes.data();
  std::size_t inSize = bytes.size();
  bool formatKnown = false;
  // One pass yields at most 16384 bytes, which is 2048 stereo frames of 8 bytes, so a longer sound
  // takes many passes.
  for (;;) {
    std::size_t done = 0;
    int rc = mpg123_decode(mh.h, in, inSize, buf.data(), buf.size(), &done);
    in = nullptr;  // the whole input is fed once
    inSize = 0;
    if (rc == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(mh.h, &rate, &channels, &encoding);
      if (rate != kRate || channels != 2 || encoding != MPG123_ENC_FLOAT_32) fail("unsupported output format");
      formatKnown = true;
    }
    const float* f = reinterpret_cast<const float*>(buf.data());
    out.insert(out.end(), f, f + done / sizeof(float));
    // The return code is judged after the append, because the call that reports the end of input
    // can still deliver samples.
    if (rc == MPG123_NEED_MORE || rc == MPG123_DONE) break;
    if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) fail(mpg123_strerror(mh.h));
  }
  if (!formatKnown || out.empty()) fail("no audio frames");
  out.resize(out.size() / 2 * 2);
  return std::shared_ptr<Sound>(new Sound(std::move(out)));
}

std::shared_ptr<Sound> Sound::fromSamples(std::span<const float> samples, int channels) {
  if (channels != 1 && channels != 2) throw std::invalid_argument("Sound::fromSamples: channels must be 1 or 2");
  std::vector<float> stereo;
  if (channels == 2) {
    const auto whole = samples.first(samples.size() / 2 * 2);  // an odd last sample has no pair
    stereo.assign(whole.begin(), whole.end());
  } else {
    // Mono is doubled: {a, b} becomes {a, a, b, b}.
    stereo.reserve(samples.size() * 2);
    for (float s : samples) {
      stereo.push_back(s);
      stereo.push_back(s);
    }
  }
  return std::shared_ptr<Sound>(new Sound(std::move(stereo)));
}

}  // namespace platform
