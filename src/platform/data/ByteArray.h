#pragma once
// Bytes with a read/write position. Reads past the end throw platform::Error with id 2030 and
// leave the position where it was; writes past the end grow the buffer (a gap reads as zeros).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class Endian { Big, Little };

inline constexpr int kEndOfFileErrorId = 2030;

class ByteArray {
public:
  ByteArray() = default;
  explicit ByteArray(std::vector<std::uint8_t> bytes) : data_(std::move(bytes)) {}
  static ByteArray fromString(std::string_view bytes);

  Endian endian() const { return endian_; }
  void setEndian(Endian e) { endian_ = e; }  // big-endian by default

  std::size_t length() const { return data_.size(); }
  void setLength(std::size_t n);  // zero-fills when growing; the position is clamped
  std::size_t position() const { return pos_; }
  void setPosition(std::size_t p) { pos_ = p; }
  std::size_t bytesAvailable() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
  void clear();

  const std::vector<std::uint8_t>& bytes() const { return data_; }
  std::vector<std::uint8_t>& bytes() { return data_; }
  std::string toString() const { return {data_.begin(), data_.end()}; }

  std::int8_t readByte();
  std::uint8_t readUnsignedByte();
  bool readBoolean() { return readUnsignedByte() != 0; }
  std::int16_t readShort();
  std::uint16_t readUnsignedShort();
  std::int32_t readInt();
  std::uint32_t readUnsignedInt();
  float readFloat();
  double readDouble();
  std::string readUTFBytes(std::size_t n);  // n bytes as text
  std::string readUTF();                    // 16-bit length, then that many bytes
  std::vector<std::uint8_t> readBytes(std::size_t n);

  void writeByte(int v);  // low 8 bits
  void writeBoolean(bool b) { writeByte(b ? 1 : 0); }
  void writeShort(int v);  // low 16 bits
  void writeInt(std::int32_t v);
  void writeUnsignedInt(std::uint32_t v);
  void writeFloat(float v);
  void writeDouble(double v);
  void writeUTFBytes(std::string_view s);
  void writeUTF(std::string_view s);  // throws when longer than 65535 bytes
  void writeBytes(std::span<const std::uint8_t> bytes);

private:
  void need(std::size_t n) const;
  std::uint64_t readRaw(std::size_t n);
  void writeRaw(std::uint64_t v, std::size_t n);
  void put(const std::uint8_t* p, std::size_t n);

  std::vector<std::uint8_t> data_;
  std::size_t pos_ = 0;
  Endian endian_ = Endian::Big;
};

}  // namespace platform
