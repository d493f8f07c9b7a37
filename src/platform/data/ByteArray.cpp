/*
 * Reads and writes numbers, text and raw bytes at one moving position in a growable buffer.
 * Fixed-size reads go through readRaw and fixed-size writes through writeRaw. These two apply the
 * current byte order, so it has to be set before the call it should affect. Reads check with need
 * before they touch the data, and writes end in put, which overwrites in place and grows the
 * buffer when it runs past the end.
 */
#include "platform/data/ByteArray.h"

#include <bit>
#include <cstring>

#include "platform/data/Error.h"

namespace platform {

ByteArray ByteArray::fromString(std::string_view bytes) {
  return ByteArray(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void ByteArray::setLength(std::size_t n) {
  data_.resize(n, 0);
  if (pos_ > n) pos_ = n;
}

void ByteArray::clear() {
  data_.clear();
  pos_ = 0;
}

// A position beyond the end counts as zero bytes left, so a read of one byte or more throws there
// too. Callers run this before moving pos_, which keeps a failed read from consuming anything.
void ByteArray::need(std::size_t n) const {
  if (n > bytesAvailable()) throw Error("Error #2030: End of file was encountered.", kEndOfFileErrorId);
}

std::uint64_t ByteArray::readRaw(std::size_t n) {
  need(n);
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint64_t b = data_[pos_ + i];
    // Bytes 01 02 give 0x0102 = 258 in big-endian order, where earlier bytes shift up, and 0x0201
    // = 513 in little-endian order.
    if (endian_ == Endian::Big)
      v = (v << 8) | b;
    else
      v |= b << (8 * i);
  }
  pos_ += n;
  return v;
}

void ByteArray::put(const std::uint8_t* p, std::size_t n) {
  if (pos_ + n > data_.size()) data_.resize(pos_ + n, 0);
  // An empty source may have a null pointer, which memcpy must not be given even for zero bytes.
  if (n) std::memcpy(data_.data() + pos_, p, n);
  pos_ += n;
}

void ByteArray::writeRaw(std::uint64_t v, std::size_t n) {
  std::uint8_t b[8];
  for (std::size_t i = 0; i < n; ++i) {
    // Big-endian emits the highest byte first: with n = 2 the shifts are 8, then 0.
    std::size_t shift = endian_ == Endian::Big ? 8 * (n - 1 - i) : 8 * i;
    b[i] = static_cast<std::uint8_t>(v >> shift);
  }
  put(b, n);
}

std::int8_t ByteArray::readByte() { return static_cast<std::int8_t>(readRaw(1)); }
std::uint8_t ByteArray::readUnsignedByte() { return static_cast<std::uint8_t>(readRaw(1)); }
std::int16_t ByteArray::readShort() { return static_cast<std::int16_t>(readRaw(2)); }
std::uint16_t ByteArray::readUnsignedShort() { return static_cast<std::uint16_t>(readRaw(2)); }
std::int32_t ByteArray::readInt() { return static_cast<std::int32_t>(readRaw(4)); }
std::uint32_t ByteArray::readUnsignedInt() { return static_cast<std::uint32_t>(readRaw(4)); }
float ByteArray::readFloat() { return std::bit_cast<float>(static_cast<std::uint32_t>(readRaw(4))); }
double ByteArray::readDouble() { return std::bit_cast<double>(readRaw(8)); }

std::string ByteArray::readUTFBytes(std::size_t n) {
  need(n);
  std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n);
  pos_ += n;
  return s;
}

std::string ByteArray::readUTF() {
  // The length can be read and the body still be too short, so the position goes back to before
  // the length.
  std::size_t start = pos_;
  std::size_t n = readUnsignedShort();
  try {
    return readUTFBytes(n);
  } catch (...) {
    pos_ = start;
    throw;
  }
}

std::vector<std::uint8_t> ByteArray::readBytes(std::size_t n) {
  need(n);
  std::vector<std::uint8_t> out(data_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                data_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
  pos_ += n;
  return out;
}

void ByteArray::writeByte(int v) { writeRaw(static_cast<std::uint64_t>(v) & 0xFF, 1); }
void ByteArray::writeShort(int v) { writeRaw(static_cast<std::uint64_t>(v) & 0xFFFF, 2); }
void ByteArray::writeInt(std::int32_t v) { writeRaw(static_cast<std::uint32_t>(v), 4); }
void ByteArray::writeUnsignedInt(std::uint32_t v) { writeRaw(v, 4); }
void ByteArray::writeFloat(float v) { writeRaw(std::bit_cast<std::uint32_t>(v), 4); }
void ByteArray::writeDouble(double v) { writeRaw(std::bit_cast<std::uint64_t>(v), 8); }

void ByteArray::writeUTFBytes(std::string_view s) {
  put(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

void ByteArray::writeUTF(std::string_view s) {
  // Checked before anything is written, because the length prefix has 16 bits.
  if (s.size() > 0xFFFF) throw Error("Error #2006: The supplied index is out of bounds.", 2006);
  writeShort(static_cast<int>(s.size()));
  writeUTFBytes(s);
}

void ByteArray::writeBytes(std::span<const std::uint8_t> bytes) {
  // Writing part of ourselves: copy first, growing may move the buffer.
  const std::uint8_t* b = data_.data();
  if (!bytes.empty() && bytes.data() >= b && bytes.data() < b + data_.size()) {
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    put(copy.data(), copy.size());
    return;
  }
  put(bytes.data(), bytes.size());
}

}  // namespace platform
