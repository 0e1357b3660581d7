#pragma once
// Lines on a set-up that runs long (a large map's load, a match of many bots),
// for the headless match and the window, which says them on the console.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "wq_base/types.h"

namespace wq::app {

// Nothing for a set-up shorter than `first`, then a line every `every` naming
// the stage and the time so far ("setting up the match: loading the map world,
// 3 s so far": the title, the stage), and a last one when it is done ("the
// match is set up after 7 s"; none with an empty `done`). A thread of its own says them, since a stage runs long with no pause of
// its own (building a match of 65,000 bots on the world map takes most of a
// minute); it reads only the clock and the stage's name.
class SetUpProgress {
 public:
  using Say = std::function<void(std::string_view line)>;
  SetUpProgress(Say say, std::chrono::milliseconds first, std::chrono::milliseconds every,
                std::string title = "setting up the match", std::string done = "the match is set up");
  ~SetUpProgress();
  SetUpProgress(const SetUpProgress&) = delete;
  SetUpProgress& operator=(const SetUpProgress&) = delete;

  void stage(std::string what);
  // The set-up is done: the last line, when any was said, gives the whole time.
  void done();

 private:
  using Clock = std::chrono::steady_clock;
  // Ends the lines, saying the stage when the set-up ran past `first` without
  // a line yet; false when they had ended already.
  bool stop();
  f64 seconds() const;
  void tell(std::stop_token stop);

  Say say_;
  std::chrono::milliseconds first_, every_;
  std::string title_, done_;
  Clock::time_point start_ = Clock::now();
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::string stage_ = "starting";
  bool said_ = false;  // under the mutex until the thread is joined
  std::jthread thread_;  // last: it starts once the rest is there
};

}  // namespace wq::app
