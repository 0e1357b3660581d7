#pragma once
// Starts the real executable as a player or a script starts it, and collects
// what it printed and its exit code.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora_e2e {

namespace fs = std::filesystem;

// The whole contents of a file; "" when it cannot be read.
std::string read_text(const fs::path& p);

// A fresh folder for one test, removed at its end. The maps are unpacked once,
// into a data folder that all the tests share.
class Folder {
 public:
  Folder();
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The version constants of the build under test, read from the header the build
// writes (WQ_VERSION_HEADER): the tests compare what the program prints with it
// without compiling it in, so a new commit does not recompile them. Empty
// texts when the header cannot be read.
struct BuildStamp {
  std::string version, commit;
  bool modified = false;
};
BuildStamp build_stamp(const fs::path& header);
#ifdef WQ_VERSION_HEADER
inline const BuildStamp& this_build() {
  static const BuildStamp stamp = build_stamp(WQ_VERSION_HEADER);
  return stamp;
}
#endif

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

using Env = std::map<std::string, std::optional<std::string>>;

// Starts velmora with the arguments and the environment changes (a value of
// none unsets the variable) and waits for it; standard output and error go to
// files of its own in `dir`, standard input is closed at once.
Outcome velmora(const std::vector<std::string>& args, const Env& env, const fs::path& dir);

// A program that runs while the test goes on: its standard input is a pipe the
// test writes lines to, its standard output and error go to files of its own
// in `dir` (never shared with another program started there), which is also
// its working folder.
// Its end is awaited at the latest when it is dropped.
class Running {
 public:
  // `exe` with the arguments, in the environment velmora() gives.
  Running(const fs::path& exe, const std::vector<std::string>& args, const Env& env, const fs::path& dir);
  ~Running();
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  bool started() const { return pid_ > 0; }
  // Writes the line and a newline to its standard input.
  void say(const std::string& line);
  // What it has printed so far.
  std::string out() const;
  // Waits until its output holds `text`; false when the time ran out first.
  bool wait_for_out(const std::string& text, std::chrono::milliseconds timeout) const;
  // The same for its standard error (where the log goes).
  std::string err() const;
  bool wait_for_err(const std::string& text, std::chrono::milliseconds timeout) const;
  // Closes its standard input and waits for its end.
  Outcome wait();
  // The same, but a program still running after `limit` is killed (its exit
  // code then reads 128 + 9).
  Outcome wait(std::chrono::milliseconds limit);
  // The same, its standard input kept open until it has ended or is killed:
  // a program that waits for a line of input does not end by itself.
  Outcome wait_input_open(std::chrono::milliseconds limit);
  // Kills it at once, as a crash or a closed laptop would end it.
  void kill();
  // Sends it the signal, as a terminal's Ctrl+C (SIGINT) or a service manager
  // (SIGTERM) would.
  void signal(int number);

 private:
  fs::path out_;
  fs::path err_;
  int input_ = -1;
  int pid_ = -1;
  std::optional<Outcome> done_;
};

}  // namespace velmora_e2e
