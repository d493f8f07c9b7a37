#include "support/speech/SpeechFixture.h"

#include <fstream>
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

std::vector<float> toFloats(const std::vector<std::uint8_t>& be16) {
  std::vector<float> f(be16.size() / 2);
  for (std::size_t i = 0; i < f.size(); ++i)
    f[i] = static_cast<float>(static_cast<std::int16_t>((be16[2 * i] << 8) | be16[2 * i + 1])) / 32767.0f;
  return f;
}

}  // namespace testsupport::speech
