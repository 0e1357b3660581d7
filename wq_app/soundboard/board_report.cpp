#include "wq_app/soundboard/board_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "wq_base/files.h"

namespace wq::app {

namespace {

namespace fs = std::filesystem;

usize failures(std::span<const audio::SoundBoardCheck> checks) {
  return static_cast<usize>(std::count_if(checks.begin(), checks.end(), [](const auto& c) { return !c.passed; }));
}

void put_u16(std::vector<u8>& out, u16 v) {
  out.push_back(static_cast<u8>(v & 0xFF));
  out.push_back(static_cast<u8>(v >> 8));
}

void put_u32(std::vector<u8>& out, u32 v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<u8>((v >> shift) & 0xFF));
}

void put_tag(std::vector<u8>& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

u32 xorshift(u32& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

i16 dithered(f32 x, u32& state) {
  const f32 r1 = static_cast<f32>(xorshift(state)) / 4294967296.0f;
  const f32 r2 = static_cast<f32>(xorshift(state)) / 4294967296.0f;
  const f32 v = ((r2 - 0.5f) + (r1 - 0.5f)) + std::clamp(x, -1.0f, 1.0f) * 32767.0f;
  if (std::isnan(v)) return 0;
  return static_cast<i16>(std::clamp(std::round(v), -32768.0f, 32767.0f));
}

// A file's bytes go to a temporary file made afresh beside it ("NAME.tmp"),
// which then replaces the file: a full disk leaves no cut file under the
// file's name. Only a regular file is replaced: a pipe, a device, a folder or
// a link in the file's place is refused, never opened or replaced.
Result<void> write_whole_file(const fs::path& path, std::string_view bytes) {
  const auto failed = [&](const Error& e) { return fail(fmt::format("could not write {}: {}", path.string(), e.message())); };
  if (auto why = output_path_refusal(path)) return fail(fmt::format("could not write {}: {}", path.string(), *why));
  fs::path temporary = path;
  temporary += ".tmp";
  Result<ReplacementFile> file = open_replacement_file(path, temporary, 0644);
  if (!file) return failed(file.error());
  if (Result<void> w = file->write(bytes); !w) return failed(w.error());
  if (Result<void> c = file->commit(); !c) return failed(c.error());
  return {};
}

// A folder of the board made with its missing ancestors.
Result<void> make_folder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail(fmt::format("could not make the folder {}: {}", folder.string(), ec.message()));
  return {};
}

Result<void> write_rendering(const fs::path& folder, const audio::SoundBoardFile& file) {
  const fs::path path = folder / file.path;
  WQ_CHECK(make_folder(path.parent_path()));
  const std::vector<u8> bytes = wav_file_bytes(file);
  return write_whole_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

std::vector<u8> wav_file_bytes(const audio::SoundBoardFile& file) {
  const u16 channels = file.channels;
  const u32 data = static_cast<u32>(2 * file.samples.size());
  std::vector<u8> out;
  out.reserve(44 + static_cast<usize>(data));
  put_tag(out, "RIFF");
  put_u32(out, data + 36);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put_u32(out, 16);
  put_u16(out, 1);
  put_u16(out, channels);
  put_u32(out, 44100);
  put_u32(out, static_cast<u32>(channels) * 88200);
  put_u16(out, static_cast<u16>(channels * 2));
  put_u16(out, 16);
  put_tag(out, "data");
  put_u32(out, data);
  u32 state = 0x12345678;
  for (f32 x : file.samples) put_u16(out, static_cast<u16>(dithered(x, state)));
  return out;
}

std::string check_line(const audio::SoundBoardCheck& check) {
  return fmt::format("{} {} ({})", check.passed ? "PASS" : "FAIL", check.name, check.detail);
}

std::string board_text(std::span<const audio::SoundBoardRow> rows, std::span<const audio::SoundBoardCheck> checks) {
  const usize failed = failures(checks);
  std::string out = "Velmora sound board, the interface's sounds (2 October) and the music (3 October)\n";
  out += failed == 0 ? fmt::format("{} checks, all PASS \n", checks.size())
                     : fmt::format("{} checks, FAIL: {}\n", checks.size(), failed);
  out += "\n";
  out += fmt::format("{:<40} {:>7} {:>9} {:>9} {:>9}\n", "file", "ms", "peak dB", "rms dB", "cent kHz");
  for (const audio::SoundBoardRow& r : rows)
    out += fmt::format("{:<40} {:>7.0f} {:>9.1f} {:>9.1f} {:>9.2f}\n", r.file, r.length_s * 1000, r.peak_db, r.rms_db,
                       r.centroid_khz);
  out += "\nchecks\n";
  for (const audio::SoundBoardCheck& c : checks) out += check_line(c) + "\n";
  return out;
}

std::string board_page(std::span<const audio::SoundBoardFile> files, std::span<const audio::SoundBoardRow> rows,
                       std::span<const audio::SoundBoardCheck> checks) {
  const usize failed = failures(checks);
  std::string out =
      "<!doctype html><meta charset=utf-8><meta name=viewport content='width=device-width,initial-scale=1'>"
      "<title>Velmora sound board</title><style>body{font:15px system-ui,sans-serif;margin:16px;max-width:900px}"
      "td{padding:2px 8px}audio{height:32px;width:220px}h2{margin-top:28px}</style><h1>Velmora sound board</h1>";
  out += fmt::format("<p>{} checks, {}.</p>", checks.size(),
                     failed == 0 ? std::string("all pass") : fmt::format("{} fail", failed));
  std::optional<std::string> group;
  for (usize i = 0; i < std::min(files.size(), rows.size()); ++i) {
    const audio::SoundBoardFile& f = files[i];
    const audio::SoundBoardRow& r = rows[i];
    const std::string g = f.path.substr(0, f.path.find('/'));
    if (g != group) {
      if (group) out += "</table>";
      out += fmt::format("<h2>{}</h2><table>", g);
      group = g;
    }
    out += fmt::format(
        "<tr><td>{}</td><td><audio controls preload=none src='{}'></audio></td><td>{:.0f} ms</td>"
        "<td>{:.1f} dB peak</td><td>{:.1f} dB rms</td><td>{:.2f} kHz</td><td>{}</td></tr>",
        f.path, f.path, r.length_s * 1000, r.peak_db, r.rms_db, r.centroid_khz, f.note);
  }
  out += "</table><h2>checks</h2><pre>";
  for (const audio::SoundBoardCheck& c : checks) out += check_line(c) + "\n";
  out += "</pre>";
  return out;
}

std::string board_summary(usize files, std::span<const audio::SoundBoardCheck> checks, std::string_view folder) {
  const usize failed = failures(checks);
  std::string out = fmt::format("sound board: {} files and {} checks in {}, {}\n", files, checks.size(), folder,
                                failed == 0 ? std::string("all pass") : fmt::format("{} FAIL", failed));
  for (const audio::SoundBoardCheck& c : checks)
    if (!c.passed) out += fmt::format("FAIL {} ({})\n", c.name, c.detail);
  return out;
}

namespace {

// A file of the board that could not be replaced whole: what is at its path
// or at its temporary name is not a file of the board's.
Result<void> check_board_file(const fs::path& path) {
  if (auto why = output_path_refusal(path)) return fail(fmt::format("could not write {}: {}", path.string(), *why));
  fs::path temporary = path;
  temporary += ".tmp";
  if (auto why = temporary_path_refusal(temporary))
    return fail(fmt::format("could not write {}: {}", path.string(), *why));
  return {};
}

}  // namespace

Result<void> check_board_files(const fs::path& dir, std::span<const std::string> files) {
  std::vector<fs::path> paths;
  for (const std::string& f : files) paths.push_back(dir / f);
  for (const char* report : {"board.txt", "index.html"}) paths.push_back(dir / report);
  for (const fs::path& path : paths) {
    // A folder on the way that is still to be made holds nothing to look at;
    // one whose place something else takes cannot be made.
    for (fs::path folder = path.parent_path(); !folder.empty() && folder != dir.parent_path();
         folder = folder.parent_path()) {
      std::error_code ec;
      const fs::file_status status = fs::status(folder, ec);
      if (fs::is_directory(status)) break;
      if (fs::exists(status))
        return fail(fmt::format("could not make the folder {}: {} is not a folder", path.parent_path().string(),
                                folder.string()));
    }
    std::error_code ec;
    if (fs::is_directory(path.parent_path(), ec)) WQ_CHECK(check_board_file(path));
  }
  return {};
}

Result<bool> write_sound_board(const audio::SoundBoard& board, std::string_view folder, std::FILE* out) {
  std::vector<audio::SoundBoardRow> rows;
  rows.reserve(board.files.size());
  for (const audio::SoundBoardFile& f : board.files) rows.push_back(audio::clip_row(f));
  const fs::path dir(folder);
  // Every file is looked at before the first is written: a file the board
  // cannot replace ends the run with nothing of it half written.
  std::vector<std::string> names;
  names.reserve(board.files.size());
  for (const audio::SoundBoardFile& f : board.files) names.push_back(f.path);
  WQ_CHECK(check_board_files(dir, names));
  for (const audio::SoundBoardFile& f : board.files) WQ_CHECK(write_rendering(dir, f));
  WQ_CHECK(make_folder(dir));
  WQ_CHECK(write_whole_file(dir / "board.txt", board_text(rows, board.checks)));
  WQ_CHECK(write_whole_file(dir / "index.html", board_page(board.files, rows, board.checks)));
  const std::string summary = board_summary(board.files.size(), board.checks, folder);
  std::fwrite(summary.data(), 1, summary.size(), out);
  std::fflush(out);
  return failures(board.checks) == 0;
}

Result<void> check_sound_board_folder(std::string_view folder, std::span<const std::string> files) {
  if (folder.empty()) return fail("--sound-board needs a folder: \"\" names none");
  const fs::path dir(folder);
  WQ_CHECK(make_folder(dir));
  // A file made and taken away again: a folder the run cannot write in is said
  // before the renderings take their time.
  fs::path probe = dir / ".velmora-sound-board-XXXXXX";
  std::string name = probe.string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return fail(fmt::format("could not write in the folder {}: {}", dir.string(), system_sentence(errno)));
  ::close(fd);
  ::unlink(name.c_str());
  // Every file of the board, named before anything is rendered.
  return check_board_files(dir, files);
}

Result<bool> sound_board_report(std::string folder, const std::function<audio::SoundBoard()>& render) {
  WQ_CHECK(check_sound_board_folder(folder, audio::sound_board_paths()));
  return write_sound_board(render(), folder, stdout);
}

}  // namespace wq::app
