#pragma once
// Starts the real executable as a player or a script starts it, and collects
// what it printed and its exit code.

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

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Starts velmora with the arguments and the environment changes (a value of
// none unsets the variable) and waits for it; standard output and error go to
// files in `dir`, standard input is empty.
Outcome velmora(const std::vector<std::string>& args, const std::map<std::string, std::optional<std::string>>& env,
                const fs::path& dir);

}  // namespace velmora_e2e
