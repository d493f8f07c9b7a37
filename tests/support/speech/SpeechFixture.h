#pragma once
// Speech for the recognition tests: a held-out clip (16 kHz mono, 16-bit, most significant
// byte first) between stretches of quiet noise, and its float form for a microphone.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport::speech {

// `clips`: the folder of the held-out clips; `clip` 0 to 7.
std::vector<std::uint8_t> speechBytes(const std::string& clips, int clip = 1, double leadSeconds = 1.0,
                                      double trailSeconds = 2.0);
// The samples of a 16 kHz mono 16-bit WAV file, most significant byte first, between stretches
// of the same quiet noise. Throws when the file is not such a WAV.
std::vector<std::uint8_t> wavSpeechBytes(const std::string& wavPath, double leadSeconds = 1.0,
                                         double trailSeconds = 2.0);
// Big-endian 16-bit samples as floats of -1 to 1 (sample / 32767).
std::vector<float> toFloats(const std::vector<std::uint8_t>& be16);

}  // namespace testsupport::speech
