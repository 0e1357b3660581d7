#pragma once
// The hand-over between the launcher that installed a new build and the build
// it started. The launcher starts the new build with VELMORA_WATCH naming a
// file and waits for a note in it that the build started; until the note is
// written, a failure ends the process with exit code 3 and no message box (the
// watch rule), so that the launcher can go back to the build before.

#include <string>

namespace wq::platform {

// "VERSION-COMMIT PID\n": what the note says.
std::string started_note();

// Once per process (after the first presented frame, or when the headless run
// has built its match): ends the watch rule and, when VELMORA_WATCH is set and
// not empty, writes the note into that file, replacing its contents. A write
// that fails is logged as a warning; the game goes on either way.
void tell_launcher_started();

}  // namespace wq::platform
