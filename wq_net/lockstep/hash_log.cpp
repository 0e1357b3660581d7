#include "wq_net/lockstep/hash_log.h"

#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "wq_base/files.h"
#include "wq_base/log.h"
#include "wq_net/lockstep/lockstep.h"

namespace wq::net {

namespace {


u32 step_count_of(const Lockstep& ls) { return ls.next_turn > ls.paused_turns ? ls.next_turn - ls.paused_turns : 0; }

}  // namespace

std::string hash_log_line(u32 step, u64 hash) { return fmt::format("{} {:016x}\n", step, hash); }

void hash_log_items(std::span<const std::pair<u32, u64>> pairs, std::string& out) {
  for (const auto& [step, hash] : pairs) fmt::format_to(std::back_inserter(out), "{} {:016x}\n", step, hash);
}

HashLogWriter::HashLogWriter(HashLogWriter&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), written_(other.written_) {}

HashLogWriter& HashLogWriter::operator=(HashLogWriter&& other) noexcept {
  if (this != &other) {
    if (file_ != nullptr) std::fclose(file_);
    file_ = std::exchange(other.file_, nullptr);
    written_ = other.written_;
  }
  return *this;
}

HashLogWriter::~HashLogWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

Result<HashLogWriter> create_hash_log(const std::filesystem::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "wbe");
  if (f == nullptr) return tl::unexpected(Error(system_sentence(errno)).context("creating the hash log " + path.string()));
  std::setvbuf(f, nullptr, _IOFBF, 8192);
  return HashLogWriter(f);
}

Result<void> append_hash_log(HashLogWriter& writer, const Lockstep* ls) {
  if (ls == nullptr || !ls->hash_log || writer.written_ >= ls->hash_log->size()) return {};
  if (writer.file_ == nullptr) return fail("the hash log is closed");
  const std::span<const std::pair<u32, u64>> pairs(*ls->hash_log);
  std::string block;
  hash_log_items(pairs.subspan(writer.written_), block);
  if (std::fwrite(block.data(), 1, block.size(), writer.file_) != block.size() || std::fflush(writer.file_) != 0) {
    const int code = errno;
    return fail(system_sentence(code != 0 ? code : EIO));
  }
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
