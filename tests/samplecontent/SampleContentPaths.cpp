/*
 * Reads a whole file in binary, bytes unchanged; one that cannot be opened gives an empty string.
 */
#include "SampleContentPaths.h"

#include <fstream>
#include <sstream>

namespace samplecontent {

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream os;
  os << in.rdbuf();
  return os.str();
}

}  // namespace samplecontent
