// SHA-256 of a run of bytes, as users compare it with what other tools print
// for the same file.
#ifndef PERGOLT_SHA256_SHA256_H_
#define PERGOLT_SHA256_SHA256_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace sha256 {

inline constexpr std::size_t kDigestSize = 32;
using Digest = std::array<std::uint8_t, kDigestSize>;

// Takes the bytes in pieces of any size; Finish pads the message and gives
// the digest, after which the hasher starts afresh.
class Hasher {
 public:
  Hasher() { Reset(); }
  void Update(const void* data, std::size_t size);
  Digest Finish();

 private:
  void Reset();
  void Compress(const std::uint8_t* chunk);

  std::uint32_t state_[8];
  std::uint8_t pending_[64];
  std::size_t pending_size_;
  std::uint64_t total_bytes_;
};

Digest Of(const void* data, std::size_t size);

// The digest in lower-case hexadecimal, 64 characters.
std::string Hex(const Digest& digest);
std::string HexOf(const std::string& bytes);

}  // namespace sha256

#endif  // PERGOLT_SHA256_SHA256_H_
