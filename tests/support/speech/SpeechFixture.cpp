/*
 * Builds big-endian 16-bit speech with faint noise before and after it, from a raw clip or a WAV
 * file, and turns such bytes into floats. The noise starts from the same seed on each call, so
 * equal input gives equal bytes. Raw clips are copied as they are, while WAV samples have their
 * bytes swapped.
 */
#include "support/speech/SpeechFixture.h"

#include <fstream>
#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace testsupport::speech {

namespace {
// A low hiss rather than digital silence, as a room gives it.
std::vector<std::uint8_t> quiet(double seconds) {
  std::vector<std::uint8_t> q;
  std::uint32_t seed = 11;
  for (int i = 0; i < static_cast<int>(seconds * 16000); ++i) {
    seed = seed * 1103515245u + 12345u;
    // Takes the upper bits, as the low bits of such a generator repeat quickly, and maps them to
    // -10 to 10. A value of -3 is stored as FF FD.
    const auto v = static_cast<std::int16_t>(static_cast<int>((seed >> 16) % 21) - 10);
    q.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
    q.push_back(static_cast<std::uint8_t>(v & 0xFF));
  }
  return q;
}
}  // namespace

std::vector<std::uint8_t> speechBytes(const std::string& clips, int clip, double leadSeconds, double trailSeconds) {
  std::ifstream in(clips + "/heldout" + std::to_string(clip) + ".raw", std::ios::binary);
  std::vector<std::uint8_t> speech{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (speech.empty()) throw std::runtime_error("no speech clip in " + clips);
  auto out = quiet(leadSeconds);
  out.insert(out.end(), speech.begin(), speech.end());
  const auto tail = quiet(trailSeconds);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

std::vector<std::uint8_t> wavSpeechBytes(const std::string& wavPath, double leadSeconds, double trailSeconds) {
  std::ifstream in(wavPath, std::ios::binary);
  const std::string wav{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The casts to unsigned char keep bytes of 0x80 and above from being sign-extended.
  auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(wav[at]) | (static_cast<unsigned char>(wav[at + 1]) << 8)); };
  auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
  if (wav.size() < 44 || wav.compare(0, 4, "RIFF") != 0 || wav.compare(8, 4, "WAVE") != 0)
    throw std::runtime_error("not a WAV file: " + wavPath);
  std::string data;
  bool format = false;
  // Walks the chunks after the 12-byte RIFF header. A data chunk that claims more bytes than the
  // file has is cut to what is there.
  for (std::size_t at = 12; at + 8 <= wav.size();) {
    const std::string id = wav.substr(at, 4);
    const std::size_t size = u32(at + 4);
    if (id == "fmt ")
      format = u16(at + 8) == 1 && u16(at + 10) == 1 && u32(at + 12) == 16000 && u16(at + 22) == 16;
    else if (id == "data")
      data = wav.substr(at + 8, std::min(size, wav.size() - at - 8));
    // Chunks are padded to an even length: one of 5 bytes moves at by 14.
    at += 8 + size + (size & 1);
  }
  if (!format || data.empty()) throw std::runtime_error("not 16 kHz mono 16-bit PCM: " + wavPath);
  auto out = quiet(leadSeconds);
  // Swaps each little-endian pair; an odd last byte is dropped.
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(data[i + 1]));
    out.push_back(static_cast<std::uint8_t>(data[i]));
  }
  const auto tail = quiet(trailSeconds);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

std::vector<float> toFloats(const std::vector<std::uint8_t>& be16) {
  std::vector<float> f(be16.size() / 2);
  for (std::size_t i = 0; i < f.size(); ++i)
    f[i] = static_cast<float>(static_cast<std::int16_t>((be16[2 * i] << 8) | be16[2 * i + 1])) / 32767.0f;
  return f;
}

}  // namespace testsupport::speech
