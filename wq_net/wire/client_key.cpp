#include "wq_net/wire/client_key.h"

#include <unistd.h>

#include <array>
#include <bit>
#include <chrono>
#include <optional>
#include <random>

#include <openssl/rand.h>

namespace wq::net {
namespace {

struct SipState {
  u64 v0, v1, v2, v3;
  void round() {
    v0 += v1;
    v1 = std::rotl(v1, 13);
    v1 ^= v0;
    v0 = std::rotl(v0, 32);
    v2 += v3;
    v3 = std::rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = std::rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = std::rotl(v1, 17);
    v1 ^= v2;
    v2 = std::rotl(v2, 32);
  }
  void compress(u64 m, u32 rounds) {
    v3 ^= m;
    for (u32 r = 0; r < rounds; ++r) round();
    v0 ^= m;
  }
};

u64 load_le(std::span<const u8> bytes) {
  u64 v = 0;
  for (usize i = 0; i < bytes.size(); ++i) v |= static_cast<u64>(bytes[i]) << (8 * i);
  return v;
}

template <usize N>
void store_le(std::array<u8, 28>& out, usize at, u64 v) {
  for (usize i = 0; i < N; ++i) out[at + i] = static_cast<u8>(v >> (8 * i));
}

// This thread's hash key, drawn once from the system's random source.
std::array<u64, 2>& thread_hash_key() {
  thread_local std::optional<std::array<u64, 2>> key;
  if (!key) {
    std::array<u8, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
      // OpenSSL's source failed: the system's own device stands in.
      std::random_device device;
      for (auto& b : bytes) b = static_cast<u8>(device());
    }
    key = std::array<u64, 2>{load_le(std::span(bytes).first(8)), load_le(std::span(bytes).subspan(8))};
  }
  return *key;
}

}  // namespace

u64 siphash(u32 c, u32 d, u64 k0, u64 k1, std::span<const u8> message) {
  SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
             k1 ^ 0x7465646279746573ULL};
  const usize whole = message.size() / 8 * 8;
  for (usize i = 0; i < whole; i += 8) s.compress(load_le(message.subspan(i, 8)), c);
  const u64 last = load_le(message.subspan(whole)) | (static_cast<u64>(message.size() & 0xFF) << 56);
  s.compress(last, c);
  s.v2 ^= 0xFF;
  for (u32 r = 0; r < d; ++r) s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

std::string make_client_key() { return make_client_key(std::chrono::system_clock::now()); }

std::string make_client_key(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  const auto since_epoch = duration_cast<nanoseconds>(now.time_since_epoch()).count();
  const unsigned __int128 t = since_epoch > 0 ? static_cast<unsigned __int128>(since_epoch) : 0;
  const u32 pid = static_cast<u32>(::getpid());

  std::string key;
  key.reserve(CLIENT_KEY_CHARS);
  for (u64 chunk = 0; chunk < 5 && key.size() < CLIENT_KEY_CHARS; ++chunk) {
    auto& hash_key = thread_hash_key();
    const u64 k0 = hash_key[0];
    const u64 k1 = hash_key[1];
    hash_key[0] += 1;
    std::array<u8, 28> message{};
    store_le<8>(message, 0, static_cast<u64>(t));
    store_le<8>(message, 8, static_cast<u64>(t >> 64));
    store_le<4>(message, 16, pid);
    store_le<8>(message, 20, chunk);
    u64 h = siphash(1, 3, k0, k1, message);
    for (int i = 0; i < 8; ++i) {
      key += CLIENT_KEY_ALPHABET[h % 62];
      h /= 62;
    }
  }
  key.resize(CLIENT_KEY_CHARS);
  return key;
}

}  // namespace wq::net
