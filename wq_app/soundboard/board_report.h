#pragma once
// The sound board's run: everything the audio layer renders and checks, written
// into one folder as WAV files (16-bit PCM with a triangular dither restarted
// for every file), the text board `board.txt`, the page `index.html` to listen
// and read, and a summary on standard output. Single-threaded, every file built
// in memory and written in one go.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_audio/soundboard.h"
#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::app {

// The whole run into `folder`: true when every check passed, false when one
// failed; the first folder or write error ends it (earlier files stay, the
// reports are not written). The folder and every file the board will write
// (`audio::sound_board_paths`) are looked at before `render` renders anything.
// Every error names the path and the system's cause.
Result<bool> sound_board_report(std::string folder,
                                const std::function<audio::SoundBoard()>& render = audio::sound_board);
// The folder made (with its missing ancestors) and shown to take a new file,
// then the renderings `files` (paths in the folder) and the two reports looked
// at (`check_board_files`): "" is refused, as is a folder that cannot be made
// or written in.
Result<void> check_sound_board_folder(std::string_view folder, std::span<const std::string> files = {});
// Every file of the board in `dir`, the renderings `files` (paths in `dir`)
// and the two reports, looked at before the first is written: a path (or its
// ".tmp" twin) that is no file of the board's is refused ("could not write x:
// x is a FIFO"), and so is a folder on the way that is something else.
Result<void> check_board_files(const std::filesystem::path& dir, std::span<const std::string> files);
// The same over lists already made, the summary going to `out`; every file is
// looked at (`check_board_files`) before the first is written.
Result<bool> write_sound_board(const audio::SoundBoard& board, std::string_view folder, std::FILE* out);

// A file's WAV bytes: the 44-byte RIFF header, then the samples as dithered
// 16-bit values.
std::vector<u8> wav_file_bytes(const audio::SoundBoardFile& file);
// One check line of both reports: "PASS name (detail)".
std::string check_line(const audio::SoundBoardCheck& check);
std::string board_text(std::span<const audio::SoundBoardRow> rows, std::span<const audio::SoundBoardCheck> checks);
std::string board_page(std::span<const audio::SoundBoardFile> files, std::span<const audio::SoundBoardRow> rows,
                       std::span<const audio::SoundBoardCheck> checks);
// The summary's first line and one "FAIL name (detail)" line per failing check.
std::string board_summary(usize files, std::span<const audio::SoundBoardCheck> checks, std::string_view folder);

}  // namespace wq::app
