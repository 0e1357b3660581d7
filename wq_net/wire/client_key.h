#pragma once
// The client key: the 40 letters and digits with which an installation tells
// the relay who it is across reconnects. The game makes one on its own, once,
// and keeps it in net.json; a relay that refuses it makes the player delete the
// file, so that a fresh one is made.

#include <chrono>
#include <span>
#include <string>

#include "wq_base/types.h"

namespace wq::net {

inline constexpr std::string_view CLIENT_KEY_ALPHABET =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
inline constexpr usize CLIENT_KEY_CHARS = 40;

// SipHash with `c` compression rounds per block and `d` finalisation rounds,
// 64-bit output, under the key (k0, k1).
u64 siphash(u32 c, u32 d, u64 k0, u64 k1, std::span<const u8> message);

// A new key: five chunks of eight base-62 characters (least significant digit
// first), each the SipHash-1-3 of (the wall clock in nanoseconds since 1970 as
// 16 bytes, the process id as 4, the chunk index as 8, all little-endian) under
// this thread's hash key. The thread's key is drawn from the system's random
// source on first use; its first half grows by one after every chunk, so no two
// keys of a process are alike. Never fails.
std::string make_client_key();
// The same at a given wall-clock time; a time before 1970 counts as 1970.
std::string make_client_key(std::chrono::system_clock::time_point now);

}  // namespace wq::net
