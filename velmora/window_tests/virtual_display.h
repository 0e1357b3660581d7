#pragma once
// A virtual X server (Xvfb) for one test: the real window opens on it. The
// server picks a free display number itself, so tests and other runs on the same
// machine never fight over one.

#include <string>

#include <sys/types.h>

namespace velmora_e2e {

class VirtualDisplay {
 public:
  // Starts the server with one 1280 x 1024 screen of 24-bit colour, waiting at
  // most 20 s for it to come up.
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", or "" when the server did not start.
  const std::string& display() const { return display_; }
  // Why the server did not start; "" when it did.
  const std::string& error() const { return error_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};

}  // namespace velmora_e2e
