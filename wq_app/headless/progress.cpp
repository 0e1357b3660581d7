#include "wq_app/headless/progress.h"

#include <algorithm>

#include <pthread.h>

#include <fmt/format.h>

namespace wq::app {

SetUpProgress::SetUpProgress(Say say, std::chrono::milliseconds first, std::chrono::milliseconds every,
                             std::string title, std::string done)
    : say_(std::move(say)), first_(first), every_(std::max(every, std::chrono::milliseconds(1))),
      title_(std::move(title)), done_(std::move(done)), thread_([this](std::stop_token stop) { tell(stop); }) {}

SetUpProgress::~SetUpProgress() { stop(); }

void SetUpProgress::stage(std::string what) {
  const std::lock_guard lock(mutex_);
  stage_ = std::move(what);
}

void SetUpProgress::done() {
  if (stop() && said_ && !done_.empty()) say_(fmt::format("{} after {:.0f} s", done_, seconds()));
}

bool SetUpProgress::stop() {
  if (!thread_.joinable()) return false;
  thread_.request_stop();
  thread_.join();
  // A set-up that ran past `first` says where it was even when its thread was
  // not given the processor in time to say a line of its own (a loaded machine).
  if (!said_ && Clock::now() - start_ >= first_) {
    said_ = true;
    say_(fmt::format("{}: {}, {:.0f} s so far", title_, stage_, seconds()));
  }
  return true;
}

f64 SetUpProgress::seconds() const { return std::chrono::duration<f64>(Clock::now() - start_).count(); }

void SetUpProgress::tell(std::stop_token stop) {
  pthread_setname_np(pthread_self(), "set-up progress");
  std::unique_lock lock(mutex_);
  Clock::time_point next = start_ + first_;
  while (!wake_.wait_until(lock, stop, next, [] { return false; }) && !stop.stop_requested()) {
    const std::string line = fmt::format("{}: {}, {:.0f} s so far", title_, stage_, seconds());
    said_ = true;
    lock.unlock();
    say_(line);
    lock.lock();
    next += every_;
  }
}

}  // namespace wq::app
