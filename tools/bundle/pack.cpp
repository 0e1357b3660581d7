// The map bundle packer, run by the build whenever a file under assets/maps
// changes.
//
//   bundle_pack ASSETS_DIR OUT_DIR
//
// Every regular file under ASSETS_DIR/maps becomes one entry: its path relative
// to ASSETS_DIR with "/" separators, its raw deflate stream (no zlib or gzip
// wrapper), its size and the FNV-1a hash of its bytes. Entries are sorted by
// path, byte by byte. Writes two files into OUT_DIR:
//   map_bundle.bin  the paths and the deflate streams, one after another;
//   map_bundle.s    assembly that embeds the .bin with .incbin as the symbol
//                   wq_map_bundle_blob and holds the table wq_map_bundle_table:
//                   the entry count, then per entry six 64-bit words (path
//                   offset and length, data offset and length, size, hash),
//                   offsets counted from the blob's start.
// A file is rewritten only when its contents change.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

#include "wq_base/fnv.h"

namespace fs = std::filesystem;
using wq::u64;
using wq::u8;

namespace {

struct Entry {
  std::string path;
  fs::path file;
  std::vector<u8> packed;
  u64 size = 0;
  u64 hash = 0;
  std::string error;
};

bool read_file(const fs::path& p, std::vector<u8>& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Raw deflate at the strongest level.
bool deflate_raw(const std::vector<u8>& in, std::vector<u8>& out) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  out.resize(deflateBound(&z, static_cast<uLong>(in.size())));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return rc == Z_STREAM_END;
}

void pack(Entry& e) {
  std::vector<u8> bytes;
  if (!read_file(e.file, bytes)) {
    e.error = "cannot read " + e.file.string();
    return;
  }
  if (bytes.size() > 0xffffffffULL) {
    e.error = e.file.string() + " is larger than 4 GB";
    return;
  }
  e.size = bytes.size();
  e.hash = wq::fnv1a64(std::span<const u8>(bytes));
  if (!deflate_raw(bytes, e.packed)) e.error = "cannot compress " + e.file.string();
}

// Writes `text` to `path` unless the file already holds exactly that.
bool write_if_changed(const fs::path& path, const std::string& text) {
  std::vector<u8> old;
  if (read_file(path, old) && old.size() == text.size() && std::equal(old.begin(), old.end(), text.begin()))
    return true;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(out);
}

// The path as an assembler string: quotes and backslashes escaped.
std::string asm_string(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bundle_pack ASSETS_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path assets = argv[1];
  const fs::path out_dir = argv[2];

  std::vector<Entry> entries;
  std::error_code ec;
  const fs::path maps = assets / "maps";
  if (fs::is_directory(maps, ec)) {
    for (fs::recursive_directory_iterator it(maps, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      const std::string rel = it->path().lexically_relative(assets).generic_string();
      entries.push_back(Entry{rel, it->path(), {}, 0, 0, {}});
    }
    if (ec) {
      std::fprintf(stderr, "bundle_pack: cannot list %s: %s\n", maps.c_str(), ec.message().c_str());
      return 1;
    }
  } else {
    std::fprintf(stderr, "bundle_pack: warning: %s does not exist; the bundle is empty\n", maps.c_str());
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });

  // Compress in parallel: the big grids take most of the time.
  std::atomic<size_t> next{0};
  {
    std::vector<std::jthread> workers;
    const unsigned n = std::max(1u, std::min(std::thread::hardware_concurrency(), 16u));
    for (unsigned t = 0; t < n; ++t)
      workers.emplace_back([&] {
        for (size_t i; (i = next.fetch_add(1)) < entries.size();) pack(entries[i]);
      });
  }
  for (const auto& e : entries)
    if (!e.error.empty()) {
      std::fprintf(stderr, "bundle_pack: %s\n", e.error.c_str());
      return 1;
    }

  std::string blob;
  std::string table;
  u64 packed_total = 0, size_total = 0;
  for (const auto& e : entries) {
    const u64 path_off = blob.size();
    blob += e.path;
    const u64 data_off = blob.size();
    blob.append(reinterpret_cast<const char*>(e.packed.data()), e.packed.size());
    table += "  .quad " + std::to_string(path_off) + ", " + std::to_string(e.path.size()) + ", " +
             std::to_string(data_off) + ", " + std::to_string(e.packed.size()) + ", " + std::to_string(e.size) +
             ", " + std::to_string(e.hash) + "\n";
    packed_total += e.packed.size();
    size_total += e.size;
  }

  fs::create_directories(out_dir, ec);
  const fs::path bin = fs::absolute(out_dir / "map_bundle.bin");
  std::string s;
  s += "# The embedded map bundle, written by bundle_pack. Do not edit.\n";
  s += "  .section .rodata\n  .balign 8\n  .globl wq_map_bundle_table\n  .type wq_map_bundle_table, @object\n";
  s += "wq_map_bundle_table:\n  .quad " + std::to_string(entries.size()) + "\n" + table;
  s += "  .size wq_map_bundle_table, . - wq_map_bundle_table\n";
  s += "  .balign 8\n  .globl wq_map_bundle_blob\n  .type wq_map_bundle_blob, @object\n";
  s += "wq_map_bundle_blob:\n  .incbin " + asm_string(bin.string()) + "\n  .byte 0\n";
  s += "  .size wq_map_bundle_blob, . - wq_map_bundle_blob\n";
  s += "  .section .note.GNU-stack,\"\",@progbits\n";

  if (!write_if_changed(bin, blob) || !write_if_changed(out_dir / "map_bundle.s", s)) {
    std::fprintf(stderr, "bundle_pack: cannot write into %s\n", out_dir.c_str());
    return 1;
  }
  std::printf("bundle_pack: %zu files, %llu bytes packed to %llu\n", entries.size(),
              static_cast<unsigned long long>(size_total), static_cast<unsigned long long>(packed_total));
  return 0;
}
