/*
 * Runs the input through OpenSSL's EVP digest calls in one pass, then spells the result out as
 * text.
 */
#include "platform/data/Md5.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace platform {

std::string md5Hex(std::string_view bytes) {
  // Owned here, so the context is freed on the throw below too.
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // Short-circuiting keeps a null context from reaching the init call.
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), digest, &len) != 1)
    throw std::runtime_error("MD5 digest unavailable");
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(len * 2);
  for (unsigned int i = 0; i < len; ++i) {
    // High nibble first: byte 0x3a gives "3", then "a".
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

}  // namespace platform
