#pragma once
// Collects the log lines of one test (the logger's writer, restored at the end).

#include <mutex>
#include <string>
#include <string_view>

#include "wq_base/log.h"

namespace wq::test_support {

class LogCapture {
 public:
  LogCapture() {
    log::set_writer([this](std::string_view line) {
      std::lock_guard lock(mutex_);
      text_ += line;
    });
  }
  ~LogCapture() { log::set_writer(nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::string text() {
    std::lock_guard lock(mutex_);
    return text_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    text_.clear();
  }

 private:
  std::mutex mutex_;
  std::string text_;
};

}  // namespace wq::test_support
