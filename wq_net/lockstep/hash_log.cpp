#include "wq_net/lockstep/hash_log.h"

#include <cerrno>
#include <string_view>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "wq_base/files.h"
#include "wq_base/log.h"
#include "wq_net/lockstep/lockstep.h"

namespace wq::net {

namespace {

u32 step_count_of(const Lockstep& ls) { return ls.next_turn > ls.paused_turns ? ls.next_turn - ls.paused_turns : 0; }

tl::unexpected<Error> refused(std::string_view why) {
  return fail(fmt::format("--hash-log needs a regular file (or a path where one can be made), and {}", why));
}

// Writes the whole lines and hands them to the file. A write the disk cuts
// short (a full disk, a limit on the size of files) is taken back to the last
// whole line and the file is closed: a log never ends inside a line. The
// error names the file system's cause.
Result<void> write_whole_lines(std::FILE*& file, std::string_view lines) {
  // Every call hands its lines on whole, so the file's size is where they begin.
  struct stat st {};
  const off_t before = ::fstat(::fileno(file), &st) == 0 ? st.st_size : -1;
  errno = 0;
  if (std::fwrite(lines.data(), 1, lines.size(), file) == lines.size() && std::fflush(file) == 0) return {};
  const int code = errno != 0 ? errno : EIO;
  // The stream may still hold part of the lines: it goes, then the file is
  // cut back through a descriptor of its own.
  const int kept = ::dup(::fileno(file));
  std::fclose(std::exchange(file, nullptr));
  if (kept >= 0) {
    if (before >= 0) (void)::ftruncate(kept, before);
    ::close(kept);
  }
  return fail(system_sentence(code));
}

}  // namespace

std::string hash_log_line(u32 step, u64 hash) { return fmt::format("{} {:016x}\n", step, hash); }

void hash_log_items(std::span<const std::pair<u32, u64>> pairs, std::string& out) {
  for (const auto& [step, hash] : pairs) out += hash_log_line(step, hash);
}

HashLogWriter::HashLogWriter(HashLogWriter&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), written_(other.written_), first_(other.first_) {}

HashLogWriter& HashLogWriter::operator=(HashLogWriter&& other) noexcept {
  if (this != &other) {
    if (file_ != nullptr) std::fclose(file_);
    file_ = std::exchange(other.file_, nullptr);
    written_ = other.written_;
    first_ = other.first_;
  }
  return *this;
}

HashLogWriter::~HashLogWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

Result<HashLogFileOpen> open_hash_log_file(const std::filesystem::path& path) {
  // Held from here on, not blocking, not through a link: a FIFO, a device or a
  // link in the path's place is refused, never waited on, and a second run
  // onto the file is refused while this one writes it.
  const auto opened = open_output_descriptor(path);
  if (!opened) {
    if (opened.error().refused) return refused(opened.error().sentence);
    return hash_log_context(Result<HashLogFileOpen>(fail(opened.error().sentence)), path);
  }
  return HashLogFileOpen{opened->fd, opened->created};
}

Result<HashLogWriter> create_hash_log(const std::filesystem::path& path) {
  const HashLogFileOpen opened = WQ_TRY(open_hash_log_file(path));
  std::FILE* f = ::ftruncate(opened.fd, 0) == 0 ? ::fdopen(opened.fd, "ab") : nullptr;
  if (f == nullptr) {
    const int code = errno;
    ::close(opened.fd);
    return hash_log_context(Result<HashLogWriter>(tl::unexpected(Error(system_sentence(code)))), path);
  }
  std::setvbuf(f, nullptr, _IOFBF, 8192);
  return HashLogWriter(f);
}

void start_hash_log_match(HashLogWriter& writer) {
  writer.first_.reset();
  writer.written_ = 0;
}

Result<void> append_hash_log_line(HashLogWriter& writer, u32 step, u64 hash) {
  if (writer.file_ == nullptr) return fail("the hash log is closed");
  WQ_CHECK(write_whole_lines(writer.file_, hash_log_line(step, hash)));
  // A match of the lockstep that follows writes from its own first line.
  writer.first_.reset();
  return {};
}

Result<void> append_hash_log(HashLogWriter& writer, const Lockstep* ls) {
  if (ls == nullptr || !ls->hash_log || ls->hash_log->empty()) return {};
  if (writer.first_ != ls->hash_log->front()) {
    // Another match: its lines follow those of the one before, from its first.
    writer.first_ = ls->hash_log->front();
    writer.written_ = 0;
  }
  if (writer.written_ >= ls->hash_log->size()) return {};
  if (writer.file_ == nullptr) return fail("the hash log is closed");
  // The pairs since the last call, the first line on its own and the rest after it.
  const std::span<const std::pair<u32, u64>> pairs(*ls->hash_log);
  const std::span<const std::pair<u32, u64>> fresh = pairs.subspan(writer.written_);
  std::string block = hash_log_line(fresh.front().first, fresh.front().second);
  hash_log_items(fresh.subspan(1), block);
  WQ_CHECK(write_whole_lines(writer.file_, block));
  writer.written_ = ls->hash_log->size();
  return {};
}

void flush_online_replay(Lockstep& ls) {
  if (!ls.online_replay) return;
  if (auto r = game::write_replay_end(*ls.online_replay, step_count_of(ls)); !r) {
    log::warn("wq_app::lockstep", "could not write to the online replay file: {}", r.error().chained());
    ls.online_replay.reset();
  }
}

void finish_online_replay(Lockstep& ls) {
  if (!ls.online_replay) return;
  std::unique_ptr<game::ReplayWriter> writer = std::move(ls.online_replay);
  const Result<void> r = game::finish_replay(std::move(*writer), step_count_of(ls));
  writer.reset();
  if (!r) log::warn("wq_app::lockstep", "could not finish the online replay file: {}", r.error().chained());
}

}  // namespace wq::net
