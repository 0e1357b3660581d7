#pragma once
// Helpers of the bundle and platform tests (and the bundle benchmark): a
// temporary folder, an environment variable set for one scope, and a map
// bundle built in memory.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <zlib.h>

#include "wq_app/main/bundle.h"
#include "wq_base/fnv.h"
#include "wq_platform/testing/temp_folder.h"

namespace wq::app::test_support {

namespace fs = std::filesystem;

using platform::testing::ScopedEnv;
using platform::testing::TempDir;

inline std::vector<u8> bytes_of(std::string_view s) { return std::vector<u8>(s.begin(), s.end()); }

inline std::vector<u8> deflate_raw(const std::vector<u8>& in, int level) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::vector<u8> out(deflateBound(&z, static_cast<uLong>(in.size())));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A bundle of files held in memory, entries sorted by path as the packer sorts them.
class TestBundle {
 public:
  explicit TestBundle(std::map<std::string, std::vector<u8>> files, int level = 6) {
    for (auto& [path, bytes] : files) {
      paths_.push_back(path);
      packed_.push_back(deflate_raw(bytes, level));
      sizes_.push_back(bytes.size());
      hashes_.push_back(fnv1a64(std::span<const u8>(bytes)));
    }
    files_ = std::move(files);
    rebuild();
  }
  TestBundle(const TestBundle&) = delete;
  TestBundle& operator=(const TestBundle&) = delete;

  MapBundle bundle() const { return entries_; }
  const std::map<std::string, std::vector<u8>>& files() const { return files_; }

  // Faults of a program image: a broken stream, a wrong size, a wrong hash.
  void corrupt_stream(usize i) {
    packed_[i].assign(packed_[i].size(), 0xff);
    rebuild();
  }
  void set_size(usize i, u64 size) {
    sizes_[i] = size;
    rebuild();
  }
  void set_hash(usize i, u64 hash) {
    hashes_[i] = hash;
    rebuild();
  }

 private:
  void rebuild() {
    entries_.clear();
    for (usize i = 0; i < paths_.size(); ++i)
      entries_.push_back(MapBundleEntry{paths_[i], packed_[i], sizes_[i], hashes_[i]});
  }

  std::map<std::string, std::vector<u8>> files_;
  std::vector<std::string> paths_;
  std::vector<std::vector<u8>> packed_;
  std::vector<u64> sizes_;
  std::vector<u64> hashes_;
  std::vector<MapBundleEntry> entries_;
};

// Map-like bytes: short runs of terrain-like values, which pack to about the
// share of the real map bundle (a little under 40 %).
inline std::vector<u8> grid_like(usize n, u64 seed) {
  std::vector<u8> out(n);
  u64 s = seed * 0x9E3779B97F4A7C15ULL + 1;
  u8 value = 0x25;
  for (usize i = 0; i < n; ++i) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    if ((s & 3) == 0) value = static_cast<u8>(((s >> 8) & 1) ? 0x80 | ((s >> 16) & 0x1f) : 0x20 | ((s >> 16) & 0x1f));
    out[i] = value;
  }
  return out;
}

inline std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_text(const fs::path& p, std::string_view text) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace wq::app::test_support
