#include "wq_app/main/bundle.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <system_error>
#include <thread>

#include <SDL.h>
#include <fmt/format.h>
#include <zlib.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include "wq_app/headless/progress.h"
#include "wq_base/files.h"
#include "wq_base/fnv.h"
#include "wq_base/log.h"
#include "wq_base/numfmt.h"
#include "wq_base/panic.h"
#include "wq_platform/version_texts.h"
#include "wq_base/utf8.h"
#include "wq_platform/platform.h"

// The table written by the build-time packer (tools/bundle): a count, then six
// 64-bit words per entry (path offset and length, data offset and length, size,
// hash), offsets into the blob that follows it.
extern "C" {
extern const wq::u64 wq_map_bundle_table[];
extern const wq::u8 wq_map_bundle_blob[];
}

namespace wq::app {
namespace {

constexpr std::string_view LOG_TARGET = "wq_app::bundle";
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(5);
constexpr auto SPLASH_DELAY = std::chrono::milliseconds(150);

using Clock = std::chrono::steady_clock;

std::string os_message(int err) { return std::error_code(err, std::generic_category()).message(); }

// Why a folder could not be made: a link on its way that leads nowhere is
// named with where it leads (the system says only "File exists" of it), else
// the system's own sentence.
std::string folder_failure(const fs::path& folder, const std::error_code& ec) {
  for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(at.c_str(), &st) != 0) {
      std::error_code read;
      const fs::path to = fs::read_symlink(at, read);
      return read ? fmt::format("{} is a link that leads nowhere", at.string())
                  : fmt::format("{} is a link to {}, which is not there", at.string(), to.string());
    }
    if (at == at.parent_path()) break;
  }
  return ec.message();
}

std::string hex(u64 v, int digits) { return fmt::format("{:0{}x}", v, digits); }

// Writes `bytes` to `path`, creating or truncating it; `written`, when given,
// receives the file's status once its last byte is written.
Result<void> write_file(const fs::path& path, std::span<const u8> bytes, struct stat* written = nullptr) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(fmt::format("cannot write {}: {}", path.string(), os_message(errno)));
  usize done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return fail(fmt::format("cannot write {}: {}", path.string(), os_message(err)));
    }
    done += static_cast<usize>(n);
  }
  if (written != nullptr && ::fstat(fd, written) != 0) *written = {};
  if (::close(fd) != 0) return fail(fmt::format("cannot write {}: {}", path.string(), os_message(errno)));
  return {};
}

// Writes the empty used.txt and marks it as used now; a failure is ignored.
void touch_used(const fs::path& folder) {
  fs::path used = folder / "used.txt";
  if (write_file(used, {})) ::utimensat(AT_FDCWD, used.c_str(), nullptr, 0);
}

UnpackReport current_report(const fs::path& folder, UnpackHold hold) {
  return UnpackReport{folder, false, 0, 0, 0, std::move(hold)};
}

// True when `fd` is still the file at `path`: a file deleted (or replaced) after
// it was opened is not.
bool still_the_file(int fd, const fs::path& path) {
  struct stat open_st {}, path_st {};
  return ::fstat(fd, &open_st) == 0 && ::stat(path.c_str(), &path_st) == 0 && open_st.st_dev == path_st.st_dev &&
         open_st.st_ino == path_st.st_ino;
}

// The suffix of an unpack's own folder: ".part-" and 6 letters or digits.
constexpr std::string_view PART_MARK = ".part-";
constexpr usize PART_CODE_LENGTH = 6;

// Makes a fresh, empty folder beside the unpack folders: `name`, ".part-" and
// 6 random lowercase letters or digits.
Result<fs::path> make_part_folder(const fs::path& assets, std::string_view name) {
  static constexpr std::string_view CODE_CHARS = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<usize> pick(0, CODE_CHARS.size() - 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string code;
    for (usize i = 0; i < PART_CODE_LENGTH; ++i) code += CODE_CHARS[pick(device)];
    const fs::path folder = assets / fmt::format("{}{}{}", name, PART_MARK, code);
    if (::mkdir(folder.c_str(), 0777) == 0) return folder;
    if (errno != EEXIST) return fail(fmt::format("cannot create {}: {}", folder.string(), os_message(errno)));
  }
  return fail(fmt::format("cannot create a new folder in {}", assets.string()));
}

// Takes `folder` away when no process holds it: an exclusive lock on its
// used.txt, then the folder renamed to a fresh part folder's name (a start
// that looks for it by its name no longer finds it) and deleted. A folder
// whose used.txt cannot be locked (held, or no locks on its file system) stays.
bool remove_unheld(const fs::path& assets, const fs::path& folder, bool rename_first) {
  const fs::path used = folder / "used.txt";
  const int fd = ::open(used.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool removed = false;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && still_the_file(fd, used)) {
    std::optional<fs::path> doomed;
    if (!rename_first) {
      doomed = folder;
    } else if (auto part = make_part_folder(assets, folder.filename().string())) {
      // The rename replaces the fresh empty folder.
      if (::rename(folder.c_str(), part->c_str()) == 0)
        doomed = std::move(*part);
      else
        ::rmdir(part->c_str());
    }
    if (doomed) {
      std::error_code ec;
      fs::remove_all(*doomed, ec);
      removed = !ec;
    }
  }
  ::close(fd);
  return removed;
}

// The unpacked bytes of an entry, or none when its stream is not a valid raw
// deflate stream of exactly its size and hash.
std::optional<std::vector<u8>> inflate_entry(const MapBundleEntry& entry) {
  std::vector<u8> out(entry.size);
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return std::nullopt;
  const u8* in = entry.compressed.data();
  usize in_left = entry.compressed.size();
  u8* next_out = out.data();
  usize out_left = out.size();
  u8 spare = 0;  // zlib wants an output pointer even for an empty file
  int rc = Z_OK;
  while (true) {
    if (z.avail_in == 0 && in_left > 0) {
      uInt chunk = static_cast<uInt>(std::min<usize>(in_left, UINT_MAX));
      z.next_in = const_cast<Bytef*>(in);
      z.avail_in = chunk;
      in += chunk;
      in_left -= chunk;
    }
    if (z.avail_out == 0) {
      uInt chunk = static_cast<uInt>(std::min<usize>(out_left, UINT_MAX));
      z.next_out = chunk > 0 ? next_out : &spare;
      z.avail_out = chunk;
      next_out += chunk;
      out_left -= chunk;
    }
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK) break;
  }
  const bool whole = rc == Z_STREAM_END && z.avail_out == 0 && out_left == 0;
  inflateEnd(&z);
  if (!whole || fnv1a64(std::span<const u8>(out)) != entry.hash) return std::nullopt;
  return out;
}

// The lock file of an unpack, deleted on every road out.
class LockFile {
 public:
  LockFile(int fd, fs::path path) : fd_(fd), path_(std::move(path)) {}
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;
  ~LockFile() {
    ::close(fd_);
    ::unlink(path_.c_str());
  }
  // Marks progress, so that a waiting process does not take the lock as left over.
  void touch() const { ::futimens(fd_, nullptr); }

 private:
  int fd_;
  fs::path path_;
};

// True when the lock file was last modified more than `age` ago.
bool lock_is_stale(const fs::path& lock, std::chrono::milliseconds age) {
  struct stat st {};
  if (::stat(lock.c_str(), &st) != 0) return false;
  auto modified = std::chrono::system_clock::time_point(std::chrono::seconds(st.st_mtim.tv_sec) +
                                                        std::chrono::nanoseconds(st.st_mtim.tv_nsec));
  return std::chrono::system_clock::now() - modified > age;
}

bool is_hex8(std::string_view s) {
  return s.size() == 8 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

// ---- the record of checked files
//
// Hashing every unpacked file at every start would cost a tenth of a second
// and more. A file is hashed when it may have changed since it was last found
// whole: checked.txt in the unpack folder keeps, for every file found whole,
// its device, inode, size, modification and change times. The change time is
// set by the system on every write and cannot be set back by a program, so a
// file written in place after its check never matches its line again.

constexpr std::string_view CHECKED_FILE = "checked.txt";
// A file changed this recently may still change within the same tick of the
// file system's clock without a new change time: it is hashed again next time.
constexpr auto SETTLED = std::chrono::seconds(2);

struct FileIdentity {
  u64 device = 0;
  u64 inode = 0;
  u64 size = 0;
  i64 modified_ns = 0;
  i64 changed_ns = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

i64 nanoseconds(const timespec& t) { return static_cast<i64>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

FileIdentity identity_of(const struct stat& st) {
  return FileIdentity{static_cast<u64>(st.st_dev), static_cast<u64>(st.st_ino), static_cast<u64>(st.st_size),
                      nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

// One line: the entry's hash in hexadecimal, the identity's five numbers, the path.
std::string checked_line(const MapBundleEntry& e, const FileIdentity& id) {
  return fmt::format("{:016x} {} {} {} {} {} {}\n", e.hash, id.device, id.inode, id.size, id.modified_ns, id.changed_ns,
                     e.path);
}

// The lines of checked.txt by path; a line that cannot be read is left out.
std::map<std::string, std::pair<u64, FileIdentity>, std::less<>> read_checked(const fs::path& folder) {
  std::map<std::string, std::pair<u64, FileIdentity>, std::less<>> out;
  auto bytes = read_regular_file(folder / CHECKED_FILE, u64{1} << 20);
  if (!bytes) return out;
  std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  while (!text.empty()) {
    const usize end = text.find('\n');
    if (end == std::string_view::npos) break;  // a last line without its end is not whole
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    u64 hash = 0;
    FileIdentity id;
    const char* p = line.data();
    const char* const last = line.data() + line.size();
    bool good = true;
    auto number = [&](auto& value, int base) {
      auto [next, ec] = std::from_chars(p, last, value, base);
      if (ec != std::errc() || next == last || *next != ' ') good = false;
      else p = next + 1;
    };
    number(hash, 16);
    if (good) number(id.device, 10);
    if (good) number(id.inode, 10);
    if (good) number(id.size, 10);
    if (good) number(id.modified_ns, 10);
    if (good) number(id.changed_ns, 10);
    if (good && p < last) out[std::string(p, last)] = {hash, id};
  }
  return out;
}

// Replaces checked.txt; a failure only costs a hash at the next start.
void write_checked(const fs::path& folder, const std::string& text) {
  const fs::path file = folder / CHECKED_FILE;
  const fs::path temporary = folder / fmt::format("{}.{}.tmp", CHECKED_FILE, ::getpid());
  if (Result<ReplacementFile> made = open_replacement_file(file, temporary, 0644); made && made->write(text))
    (void)made->commit();
}

// The FNV-1a hash of a regular file (never through a link) and its identity
// before the read; none when it cannot be read or changed while it was read.
std::optional<std::pair<u64, FileIdentity>> hash_file(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat before {}, after {};
  if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  static constexpr usize CHUNK = 1 << 20;
  std::vector<u8> buffer(CHUNK);
  Fnv1a64 h;
  u64 total = 0;
  bool failed = false;
  while (true) {
    const ssize_t n = ::read(fd, buffer.data(), CHUNK);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    h.update(std::span<const u8>(buffer.data(), static_cast<usize>(n)));
    total += static_cast<u64>(n);
  }
  failed = failed || ::fstat(fd, &after) != 0;
  ::close(fd);
  const FileIdentity id = identity_of(before);
  if (failed || identity_of(after) != id || total != id.size) return std::nullopt;
  return std::pair{h.value(), id};
}

// "maps/a" or "2 files (maps/a, maps/b)", at most five named.
std::string named_files(const std::vector<std::string>& paths) {
  if (paths.size() == 1) return paths.front();
  std::string names;
  for (usize i = 0; i < paths.size() && i < 5; ++i) names += (i ? ", " : "") + paths[i];
  if (paths.size() > 5) names += ", \u2026";
  return fmt::format("{} files ({})", paths.size(), names);
}

}  // namespace

MapBundle embedded_bundle() {
  static const std::vector<MapBundleEntry> entries = [] {
    std::vector<MapBundleEntry> out;
    const u64 count = wq_map_bundle_table[0];
    out.reserve(count);
    for (u64 i = 0; i < count; ++i) {
      const u64* row = wq_map_bundle_table + 1 + 6 * i;
      out.push_back(MapBundleEntry{
          std::string_view(reinterpret_cast<const char*>(wq_map_bundle_blob + row[0]), row[1]),
          std::span<const u8>(wq_map_bundle_blob + row[2], row[3]), row[4], row[5]});
    }
    return out;
  }();
  return entries;
}

u64 bundle_fingerprint(MapBundle bundle) {
  Fnv1a64 h;
  for (const auto& e : bundle) {
    h.update(e.path);
    h.update(std::string_view("\0", 1));
    h.update_u64_le(e.size);
    h.update_u64_le(e.hash);
  }
  return h.value();
}

void folder_safe_text(std::string_view text, std::string& out) {
  for (const char32_t c : decode_utf8(text)) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    out += keep ? static_cast<char>(c) : '_';
  }
}

std::u16string wide_text(std::string_view text) {
  std::u16string out;
  for (const char32_t c : decode_utf8(text)) {
    if (c > 0xFFFF) {
      const char32_t v = c - 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  out += u'\0';
  return out;
}

std::string bundle_tag(std::string_view commit, MapBundle bundle) {
  std::string tag;
  folder_safe_text(commit, tag);
  tag += '-';
  tag += hex(bundle_fingerprint(bundle) & 0xffffffffULL, 8);
  return tag;
}

std::string stamp_text(std::string_view commit, MapBundle bundle) {
  return fmt::format("{}\n{}\n{}\n", commit, hex(bundle_fingerprint(bundle), 16), bundle.size());
}

bool stamp_is_current(const fs::path& folder, std::string_view commit, MapBundle bundle) {
  const std::string expected = stamp_text(commit, bundle);
  {
    std::ifstream in(folder / "stamp.txt", std::ios::binary);
    if (!in) return false;
    std::string text(expected.size() + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<usize>(in.gcount()));
    if (text != expected) return false;
  }
  for (const auto& e : bundle) {
    std::error_code ec;
    fs::path p = folder / fs::path(e.path);
    if (!fs::is_regular_file(fs::symlink_status(p, ec)) || ec) return false;
    if (fs::file_size(p, ec) != e.size || ec) return false;
  }
  return true;
}

std::vector<std::string> damaged_files(const fs::path& folder, MapBundle bundle) {
  const auto record = read_checked(folder);
  const auto settled_before = std::chrono::system_clock::now() - SETTLED;
  std::vector<std::string> damaged;
  std::string lines;
  bool learned = false;  // a file was found whole that the record did not hold
  for (const auto& e : bundle) {
    const fs::path p = folder / fs::path(e.path);
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      damaged.emplace_back(e.path);
      continue;
    }
    const FileIdentity id = identity_of(st);
    if (auto it = record.find(e.path); it != record.end() && it->second == std::pair{e.hash, id}) {
      lines += checked_line(e, id);
      continue;
    }
    auto hashed = hash_file(p);
    if (!hashed || hashed->first != e.hash || hashed->second.size != e.size) {
      damaged.emplace_back(e.path);
      continue;
    }
    const auto changed = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(hashed->second.changed_ns)));
    if (changed < settled_before) {
      lines += checked_line(e, hashed->second);
      learned = true;
    }
  }
  if (damaged.empty() && learned) write_checked(folder, lines);
  return damaged;
}

std::chrono::system_clock::time_point last_use_time(const fs::path& folder) {
  for (const fs::path& p : {folder / "used.txt", folder / "stamp.txt", folder}) {
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0)
      return std::chrono::system_clock::time_point(std::chrono::seconds(st.st_mtim.tv_sec) +
                                                   std::chrono::nanoseconds(st.st_mtim.tv_nsec));
  }
  return std::chrono::system_clock::time_point{};
}

UnpackHold& UnpackHold::operator=(UnpackHold&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

UnpackHold::~UnpackHold() {
  if (fd_ >= 0) ::close(fd_);
}

UnpackHold hold_unpack_folder(const fs::path& folder) {
  const fs::path used = folder / "used.txt";
  // A clean-up that held the file deleted it with its folder: the lock then
  // comes on a file that is no longer there, and a folder made again since has
  // a used.txt of its own.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(used.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return {};
    int locked = 0;
    while ((locked = ::flock(fd, LOCK_SH)) != 0 && errno == EINTR) {
    }
    if (locked == 0 && still_the_file(fd, used)) return UnpackHold(fd);
    ::close(fd);
    if (locked != 0) return {};
  }
  return {};
}

bool is_unpack_part_folder(const fs::path& entry) {
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(entry, ec)) || ec) return false;
  const std::string name = entry.filename().string();
  const usize mark = name.rfind(PART_MARK);
  if (mark == std::string::npos || mark == 0 || name.size() != mark + PART_MARK.size() + PART_CODE_LENGTH) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(mark + PART_MARK.size()), name.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

bool is_old_unpack_folder(const fs::path& entry, std::string_view tag) {
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(entry, ec)) || ec) return false;
  const std::string name = entry.filename().string();
  if (name == tag || is_unpack_part_folder(entry)) return false;
  if (fs::is_regular_file(fs::symlink_status(entry / "stamp.txt", ec)) && !ec) return true;
  auto dash = name.rfind('-');
  return dash != std::string::npos && dash > 0 && is_hex8(std::string_view(name).substr(dash + 1));
}

std::vector<BundleCandidate> bundle_folder_candidates(const fs::path& assets, std::string_view current_name) {
  std::vector<BundleCandidate> old;
  std::error_code ec;
  fs::directory_iterator it(assets, ec);
  if (ec) return {};
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (is_old_unpack_folder(it->path(), current_name)) old.push_back({last_use_time(it->path()), it->path()});
  }
  return old;
}

std::vector<fs::path> remove_old_unpacks(const fs::path& assets, std::string_view tag) {
  std::vector<BundleCandidate> old = bundle_folder_candidates(assets, tag);
  std::stable_sort(old.begin(), old.end(), [](const BundleCandidate& a, const BundleCandidate& b) {
    if (a.last_used != b.last_used) return a.last_used > b.last_used;
    return a.folder < b.folder;
  });
  std::vector<fs::path> removed;
  for (usize i = 1; i < old.size(); ++i)
    if (remove_unheld(assets, old[i].folder, true)) removed.push_back(old[i].folder);
  // The folders of unpacks that stopped before they were renamed into place, or
  // of removals that stopped part-way; those of unpacks still writing are held.
  std::vector<fs::path> parts;
  std::error_code ec;
  fs::directory_iterator it(assets, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec))
    if (is_unpack_part_folder(it->path())) parts.push_back(it->path());
  std::sort(parts.begin(), parts.end());
  for (const fs::path& part : parts)
    if (remove_unheld(assets, part, false)) removed.push_back(part);
  return removed;
}

Result<UnpackReport> unpack_into(const fs::path& data_folder, std::string_view commit, MapBundle bundle,
                                 const LockTimings& timings) {
  const std::string tag = bundle_tag(commit, bundle);
  const fs::path assets = data_folder / "assets";
  const fs::path target = assets / tag;
  // The folder holds the bundle when its stamp is current and no file differs
  // from the program's copy; a difference is said once.
  bool told_damage = false;
  const auto holds_bundle = [&] {
    if (!stamp_is_current(target, commit, bundle)) return false;
    const std::vector<std::string> damaged = damaged_files(target, bundle);
    if (damaged.empty()) return true;
    if (!told_damage) {
      told_damage = true;
      log::warn(LOG_TARGET, "maps: {} in {} {} from the program's copy; unpacking the maps again", named_files(damaged),
                target.string(), damaged.size() == 1 ? "differs" : "differ");
    }
    return false;
  };
  // The folder as it is, held first: no other version's clean-up deletes it
  // between the check and its use.
  const auto current = [&]() -> std::optional<UnpackReport> {
    UnpackHold hold = hold_unpack_folder(target);
    if (!holds_bundle()) return std::nullopt;
    touch_used(target);
    return current_report(target, std::move(hold));
  };
  if (auto found = current()) return std::move(*found);

  std::error_code ec;
  fs::create_directories(assets, ec);
  if (ec) return fail(fmt::format("cannot create {}: {}", assets.string(), folder_failure(assets, ec)));

  // Take the lock: a file that only one process can create.
  const fs::path lock_path = assets / (tag + ".lock");
  const auto waiting_since = Clock::now();
  bool told = false;  // the wait is said once, on the console and in the log
  int fd = -1;
  while (true) {
    fd = ::open(lock_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) break;
    const int err = errno;
    if (err == EINTR) continue;
    if (err != EEXIST)
      return fail(fmt::format("cannot create {}: {}", lock_path.string(), os_message(err)));
    if (auto found = current()) return std::move(*found);  // another process finished meanwhile
    if (lock_is_stale(lock_path, timings.stale)) {  // left by a process that died
      if (told) log::info(LOG_TARGET, "the other start stopped before it finished; preparing the maps here");
      ::unlink(lock_path.c_str());
      continue;
    }
    if (!told) {
      told = true;
      log::info(LOG_TARGET, "waiting for another start of Velmora to finish preparing the maps (it holds {})",
                lock_path.string());
    }
    if (Clock::now() - waiting_since > timings.give_up)
      return fail(fmt::format("{} stayed locked", lock_path.string()));
    std::this_thread::sleep_for(timings.retry);
  }
  std::optional<LockFile> lock;
  lock.emplace(fd, lock_path);

  if (auto found = current()) return std::move(*found);
  const auto started = Clock::now();

  // An old stamp goes first: a folder that keeps one would pass for this
  // version's whole unpack.
  if (fs::exists(fs::symlink_status(target, ec))) {
    const fs::path stamp = target / "stamp.txt";
    ::unlink(stamp.c_str());
    if (fs::exists(fs::symlink_status(stamp, ec))) return fail(fmt::format("cannot replace {}", stamp.string()));
  }

  // The unpack's own folder, held while it is written and, once renamed, as the
  // unpack folder. Another version's clean-up may take a folder between its
  // making and its hold: then it is made again.
  fs::path part;
  UnpackHold hold;
  for (int attempt = 0; attempt < 10; ++attempt) {
    auto made = make_part_folder(assets, tag);
    if (!made) return tl::unexpected(std::move(made).error());
    part = std::move(*made);
    hold = hold_unpack_folder(part);
    if (fs::is_directory(fs::symlink_status(part, ec))) break;
  }

  UnpackReport report{target, true, 0, 0, 0};
  const auto write_all = [&]() -> Result<void> {
    // Every file is whole as written, and no other program knows it yet: each is
    // recorded at once, however recent its change time.
    std::string checked;
    for (const auto& entry : bundle) {
      auto bytes = inflate_entry(entry);
      if (!bytes) return fail(fmt::format("the program's copy of {} is damaged", entry.path));
      const fs::path file = part / fs::path(entry.path);
      fs::create_directories(file.parent_path(), ec);
      if (ec) return fail(fmt::format("cannot create {}: {}", file.parent_path().string(), ec.message()));
      struct stat written {};
      WQ_CHECK(write_file(file, *bytes, &written));
      checked += checked_line(entry, identity_of(written));
      lock->touch();
      report.files += 1;
      report.bytes += bytes->size();
    }
    write_checked(part, checked);
    const std::string stamp = stamp_text(commit, bundle);
    WQ_CHECK(
        write_file(part / "stamp.txt", std::span<const u8>(reinterpret_cast<const u8*>(stamp.data()), stamp.size())));
    // Into place: a folder already there (stale or damaged) is moved aside
    // first, then deleted.
    std::optional<fs::path> aside;
    if (fs::exists(fs::symlink_status(target, ec))) {
      auto made = make_part_folder(assets, tag);
      if (!made) return tl::unexpected(std::move(made).error());
      if (::rename(target.c_str(), made->c_str()) != 0) {
        const int err = errno;
        ::rmdir(made->c_str());
        return fail(fmt::format("cannot replace {}: {}", target.string(), os_message(err)));
      }
      aside = std::move(*made);
    }
    if (::rename(part.c_str(), target.c_str()) != 0) {
      const int err = errno;
      if (aside) ::rename(aside->c_str(), target.c_str());
      return fail(fmt::format("cannot rename {} to {}: {}", part.string(), target.string(), os_message(err)));
    }
    if (aside) fs::remove_all(*aside, ec);
    return {};
  };
  if (auto written = write_all(); !written) {
    // A partial unpack is worth nothing and may fill a full disk: it goes.
    fs::remove_all(part, ec);
    return tl::unexpected(std::move(written).error());
  }
  touch_used(target);
  report.seconds = std::chrono::duration<f32>(Clock::now() - started).count();
  report.hold = std::move(hold);
  lock.reset();
  remove_old_unpacks(assets, tag);
  return report;
}

tl::expected<UnpackReport, std::string> unpack_worker(const std::vector<fs::path>& candidates,
                                                      std::string_view commit, MapBundle bundle,
                                                      const LockTimings& timings) {
  std::vector<std::string> failures;
  for (const auto& d : candidates) {
    auto r = unpack_into(d, commit, bundle, timings);
    if (r) return std::move(*r);
    failures.push_back(d.string() + ": " + r.error().chained());
  }
  std::string text;
  for (usize i = 0; i < failures.size(); ++i) {
    if (i) text += "; ";
    text += failures[i];
  }
  return tl::unexpected(std::move(text));
}

void unpack_maps() { unpack_maps(platform::data_dir(), platform::build_tag(), embedded_bundle()); }

void unpack_maps(const std::vector<fs::path>& candidates, std::string_view commit, MapBundle bundle,
                 std::chrono::milliseconds progress_first, std::chrono::milliseconds progress_every) {
  std::atomic<bool> finished{false};
  std::optional<tl::expected<UnpackReport, std::string>> outcome;
  std::thread worker;
  try {
    worker = std::thread([&] {
      pthread_setname_np(pthread_self(), "");  // the worker has no name of its own
      try {
        outcome = unpack_worker(candidates, commit, bundle);
      } catch (const std::exception& e) {
        report_panic(e.what());
      } catch (...) {
        report_panic("the map unpack failed with an unknown exception");
      }
      finished.store(true, std::memory_order_release);
    });
  } catch (const std::system_error& e) {
    panic(fmt::format("failed to spawn the map unpack thread: {}", e.what()));
  }

  const auto start = Clock::now();
  while (!finished.load(std::memory_order_acquire) && Clock::now() - start < SPLASH_DELAY)
    std::this_thread::sleep_for(POLL_INTERVAL);
  if (!finished.load(std::memory_order_acquire) && platform::no_console()) {
    // A run that opens no window never starts the video system for a splash.
    if (platform::may_open_windows())
      show_splash_window(finished);
    else if (!platform::windowless_run())
      log::info(LOG_TARGET, "no display is reachable: preparing the maps without the splash");
  }
  {
    // With a console, or without a splash, a long unpack says how it goes.
    SetUpProgress progress([](std::string_view line) { log::info(LOG_TARGET, "{}", line); }, progress_first,
                           progress_every, "preparing the maps", "");
    progress.stage("unpacking the maps carried in the program");
    worker.join();
  }

  if (!outcome) {
    log::error(LOG_TARGET, "Preparing maps failed: the unpack stopped");
    platform::set_unpack_failure("the unpack stopped");
    return;
  }
  if (!*outcome) {
    const std::string& e = outcome->error();
    log::error(LOG_TARGET, "Preparing maps failed: {}", e);
    platform::set_unpack_failure(e);
    platform::show_error_box("Velmora could not unpack its maps.\n\n" + e);
    return;
  }
  platform::set_unpack_failure(std::nullopt);
  UnpackReport& r = **outcome;
  if (r.unpacked)
    log::info(LOG_TARGET, "Preparing maps: {} files, {} MB in {} s, into {}", r.files,
              fmt_fixed(static_cast<f64>(r.bytes) / 1'000'000.0, 1), fmt_fixed(r.seconds, 2), r.folder.string());
  else
    log::info(LOG_TARGET, "maps: already unpacked in {}", r.folder.string());
  platform::set_unpacked_assets_root(r.folder);
  // The maps are read from the folder for as long as the process runs.
  static UnpackHold process_hold;
  process_hold = std::move(r.hold);
}

namespace {

// ---- the splash ----

constexpr u8 AMBER[3] = {255, 179, 71};
constexpr u8 NAVY[3] = {16, 20, 32};
constexpr u8 LIGHT_GREY[3] = {220, 224, 230};

struct Font {
  std::vector<u8> data;
  stbtt_fontinfo info{};
};

// A font of the splash: from the program's assets when they lie beside it,
// else from where the system keeps it. None when neither can be read.
std::optional<Font> load_font(std::string_view file_name, std::string_view system_folder) {
  std::vector<fs::path> candidates{fs::path("assets") / "fonts" / file_name};
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) candidates.push_back(exe.parent_path() / "assets" / "fonts" / file_name);
  candidates.push_back(fs::path(system_folder) / file_name);
  for (const auto& p : candidates) {
    std::ifstream in(p, std::ios::binary);
    if (!in) continue;
    Font f;
    f.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (f.data.empty()) continue;
    const int offset = stbtt_GetFontOffsetForIndex(f.data.data(), 0);
    if (offset >= 0 && stbtt_InitFont(&f.info, f.data.data(), offset)) return f;
  }
  return std::nullopt;
}

void fill(SplashPicture& pic, u32 x0, u32 y0, u32 x1, u32 y1, const u8 (&rgb)[3]) {
  for (u32 y = y0; y < y1; ++y)
    for (u32 x = x0; x < x1; ++x) {
      u8* p = &pic.rgba[(static_cast<usize>(y) * pic.width + x) * 4];
      p[0] = rgb[0];
      p[1] = rgb[1];
      p[2] = rgb[2];
      p[3] = 255;
    }
}

// Draws one line of text centred across the picture's width and centred
// vertically in the band from `top` to `bottom`. `height` is the font's height
// from its highest ascender to its lowest descender, in pixels.
void draw_text(SplashPicture& pic, const Font& font, std::string_view text, f32 height, const u8 (&rgb)[3],
               int top, int bottom) {
  const f32 scale = stbtt_ScaleForPixelHeight(&font.info, height);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
  const std::u32string chars = decode_utf8(text);
  const std::vector<int> cps(chars.begin(), chars.end());

  f32 width = 0;
  for (usize i = 0; i < cps.size(); ++i) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font.info, cps[i], &advance, &bearing);
    width += static_cast<f32>(advance) * scale;
    if (i + 1 < cps.size()) width += static_cast<f32>(stbtt_GetCodepointKernAdvance(&font.info, cps[i], cps[i + 1])) * scale;
  }
  const f32 line = static_cast<f32>(ascent - descent) * scale;
  const f32 baseline = static_cast<f32>(top) + (static_cast<f32>(bottom - top) - line) / 2 + static_cast<f32>(ascent) * scale;
  f32 pen = (static_cast<f32>(pic.width) - width) / 2;

  std::vector<u8> glyph;
  for (usize i = 0; i < cps.size(); ++i) {
    const int base_x = static_cast<int>(pen);
    const f32 shift_x = pen - static_cast<f32>(base_x);
    const int base_y = static_cast<int>(baseline);
    const f32 shift_y = baseline - static_cast<f32>(base_y);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBoxSubpixel(&font.info, cps[i], scale, scale, shift_x, shift_y, &x0, &y0, &x1, &y1);
    const int gw = x1 - x0, gh = y1 - y0;
    if (gw > 0 && gh > 0) {
      glyph.assign(static_cast<usize>(gw) * static_cast<usize>(gh), 0);
      stbtt_MakeCodepointBitmapSubpixel(&font.info, glyph.data(), gw, gh, gw, scale, scale, shift_x, shift_y, cps[i]);
      for (int gy = 0; gy < gh; ++gy)
        for (int gx = 0; gx < gw; ++gx) {
          const int px = base_x + x0 + gx, py = base_y + y0 + gy;
          if (px < 0 || py < 0 || px >= static_cast<int>(pic.width) || py >= static_cast<int>(pic.height)) continue;
          const u32 a = glyph[static_cast<usize>(gy) * static_cast<usize>(gw) + static_cast<usize>(gx)];
          if (a == 0) continue;
          u8* p = &pic.rgba[(static_cast<usize>(py) * pic.width + static_cast<usize>(px)) * 4];
          for (int c = 0; c < 3; ++c) p[c] = static_cast<u8>((p[c] * (255 - a) + rgb[c] * a + 127) / 255);
        }
    }
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&font.info, cps[i], &advance, &bearing);
    pen += static_cast<f32>(advance) * scale;
    if (i + 1 < cps.size()) pen += static_cast<f32>(stbtt_GetCodepointKernAdvance(&font.info, cps[i], cps[i + 1])) * scale;
  }
}

}  // namespace

SplashPicture paint_splash() {
  SplashPicture pic{SPLASH_WIDTH, SPLASH_HEIGHT, std::vector<u8>(usize{SPLASH_WIDTH} * SPLASH_HEIGHT * 4)};
  fill(pic, 0, 0, pic.width, pic.height, AMBER);
  fill(pic, 2, 2, pic.width - 2, pic.height - 2, NAVY);
  // The display face and the body face of the game.
  if (auto title = load_font("Lato-Black.ttf", "/usr/share/fonts/truetype/lato"))
    draw_text(pic, *title, "Velmora", 38, AMBER, 20, 74);
  if (auto body = load_font("Inter-Regular.otf", "/usr/share/fonts/opentype/inter")) {
    draw_text(pic, *body, "Preparing maps\u2026", 20, LIGHT_GREY, 80, 108);
    draw_text(pic, *body, "Only the first start of a new version.", 15, LIGHT_GREY, 110, 136);
  }
  return pic;
}

void show_splash_window(const std::atomic<bool>& finished) {
  auto done = [&] { return finished.load(std::memory_order_acquire); };
  auto only_wait = [&] {
    while (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return only_wait();
  SDL_Window* window = SDL_CreateWindow("Velmora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SPLASH_WIDTH,
                                        SPLASH_HEIGHT, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
  if (window == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return only_wait();
  }
  SDL_Cursor* cursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
  if (cursor) SDL_SetCursor(cursor);
  SplashPicture pic = paint_splash();
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(pic.rgba.data(), static_cast<int>(pic.width),
                                                            static_cast<int>(pic.height), 32,
                                                            static_cast<int>(pic.width * 4), SDL_PIXELFORMAT_RGBA32);
  auto present = [&] {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || picture == nullptr) return;
    SDL_BlitSurface(picture, nullptr, surface, nullptr);
    SDL_UpdateWindowSurface(window);
  };
  present();
  while (!done()) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) present();
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  SDL_DestroyWindow(window);
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  if (picture) SDL_FreeSurface(picture);
  if (cursor) SDL_FreeCursor(cursor);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace wq::app
