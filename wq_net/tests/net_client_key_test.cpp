#include "wq_net/wire/client_key.h"

#include <array>
#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

namespace wq::net {
namespace {

// OpenSSL's SipHash with the given rounds, as an independent oracle.
u64 openssl_siphash(unsigned c, unsigned d, const std::array<u8, 16>& key, const std::vector<u8>& message) {
  EVP_MAC* mac = EVP_MAC_fetch(nullptr, "SIPHASH", nullptr);
  EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
  size_t size = 8;
  OSSL_PARAM params[] = {OSSL_PARAM_construct_size_t(OSSL_MAC_PARAM_SIZE, &size),
                         OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_C_ROUNDS, &c),
                         OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_D_ROUNDS, &d), OSSL_PARAM_construct_end()};
  std::array<u8, 8> out{};
  size_t written = 0;
  const bool done = EVP_MAC_init(ctx, key.data(), key.size(), params) == 1 &&
                    EVP_MAC_update(ctx, message.data(), message.size()) == 1 &&
                    EVP_MAC_final(ctx, out.data(), &written, out.size()) == 1 && written == 8;
  EVP_MAC_CTX_free(ctx);
  EVP_MAC_free(mac);
  EXPECT_TRUE(done) << "OpenSSL's SipHash";
  u64 v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | out[static_cast<usize>(i)];
  return v;
}

u64 ours(u32 c, u32 d, const std::array<u8, 16>& key, const std::vector<u8>& message) {
  u64 k0 = 0, k1 = 0;
  for (int i = 7; i >= 0; --i) {
    k0 = (k0 << 8) | key[static_cast<usize>(i)];
    k1 = (k1 << 8) | key[static_cast<usize>(i) + 8];
  }
  return siphash(c, d, k0, k1, message);
}

TEST(ClientKey, SipHashMatchesTheReferenceAndOpenSsl) {
  std::array<u8, 16> key{};
  for (usize i = 0; i < key.size(); ++i) key[i] = static_cast<u8>(i);
  // The reference vectors of SipHash-2-4 (key 00..0f, message 00..n-1).
  const std::pair<usize, u64> vectors[] = {
      {0, 0x726fdb47dd0e0e31ULL}, {1, 0x74f839c593dc67fdULL}, {2, 0x0d6c8009d9a94f5aULL},
      {3, 0x85676696d7fb7e2dULL}, {15, 0xa129ca6149be45e5ULL}};
  for (auto [n, expected] : vectors) {
    std::vector<u8> message(n);
    for (usize i = 0; i < n; ++i) message[i] = static_cast<u8>(i);
    EXPECT_EQ(ours(2, 4, key, message), expected) << n;
  }
  // SipHash-1-3 against OpenSSL over every length around the block edges, the
  // 28 bytes of a key chunk among them.
  for (usize n = 0; n <= 33; ++n) {
    std::vector<u8> message(n);
    for (usize i = 0; i < n; ++i) message[i] = static_cast<u8>(i * 37 + 5);
    std::array<u8, 16> k = key;
    k[3] = static_cast<u8>(n);
    EXPECT_EQ(ours(1, 3, k, message), openssl_siphash(1, 3, k, message)) << n;
  }
}

TEST(ClientKey, FortyLettersAndDigitsEveryTime) {
  std::set<std::string> keys;
  auto well_formed = [](const std::string& key) {
    return key.size() == CLIENT_KEY_CHARS && key.find_first_not_of(CLIENT_KEY_ALPHABET) == std::string::npos;
  };
  for (int i = 0; i < 200; ++i) {
    const std::string key = make_client_key();
    EXPECT_TRUE(well_formed(key)) << key;
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), 200u) << "two keys of one process were alike";
  // The same instant twice still gives two keys: the thread's hash key moves on.
  const auto now = std::chrono::system_clock::now();
  EXPECT_NE(make_client_key(now), make_client_key(now));
  // A clock before 1970 counts as 1970.
  const std::string early = make_client_key(std::chrono::system_clock::time_point(std::chrono::hours(-24)));
  EXPECT_TRUE(well_formed(early)) << early;
}

}  // namespace
}  // namespace wq::net
