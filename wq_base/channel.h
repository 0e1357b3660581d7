#pragma once
// An unbounded first-in first-out channel between two threads, with one sending
// end and one receiving end. Each end knows when the other is gone: a send to a
// channel whose receiver was dropped fails, and a receiver learns that the sender
// was dropped once it has taken every item.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace wq {

template <class T>
class ChannelSender;
template <class T>
class ChannelReceiver;

namespace detail {
template <class T>
struct ChannelState {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<T> items;
  bool sender_alive = true;
  bool receiver_alive = true;
};
}  // namespace detail

// What a receive gives when it has no item.
enum class ChannelEmpty { Empty, Disconnected, TimedOut };

template <class T>
class ChannelSender {
 public:
  ChannelSender() = default;
  explicit ChannelSender(std::shared_ptr<detail::ChannelState<T>> s) : state_(std::move(s)) {}
  ChannelSender(ChannelSender&&) noexcept = default;
  ChannelSender& operator=(ChannelSender&& o) noexcept {
    if (this != &o) {
      drop();
      state_ = std::move(o.state_);
    }
    return *this;
  }
  ~ChannelSender() { drop(); }

  // False (and the item dropped) when the receiver is gone.
  bool send(T item) {
    if (!state_) return false;
    {
      std::lock_guard lock(state_->mutex);
      if (!state_->receiver_alive) return false;
      state_->items.push_back(std::move(item));
    }
    state_->ready.notify_one();
    return true;
  }

 private:
  void drop() {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      state_->sender_alive = false;
    }
    state_->ready.notify_all();
    state_.reset();
  }
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
class ChannelReceiver {
 public:
  using Clock = std::chrono::steady_clock;
  // An item, or why there is none.
  struct Taken {
    std::optional<T> item;
    ChannelEmpty why = ChannelEmpty::Empty;
  };

  ChannelReceiver() = default;
  explicit ChannelReceiver(std::shared_ptr<detail::ChannelState<T>> s) : state_(std::move(s)) {}
  ChannelReceiver(ChannelReceiver&&) noexcept = default;
  ChannelReceiver& operator=(ChannelReceiver&& o) noexcept {
    if (this != &o) {
      drop();
      state_ = std::move(o.state_);
    }
    return *this;
  }
  ~ChannelReceiver() { drop(); }

  // Takes one item without waiting.
  Taken try_receive() {
    if (!state_) return {std::nullopt, ChannelEmpty::Disconnected};
    std::lock_guard lock(state_->mutex);
    return take_locked();
  }

  // Takes one item, waiting until the deadline (none: without limit).
  Taken receive_until(std::optional<Clock::time_point> deadline) {
    if (!state_) return {std::nullopt, ChannelEmpty::Disconnected};
    std::unique_lock lock(state_->mutex);
    auto arrived = [&] { return !state_->items.empty() || !state_->sender_alive; };
    if (deadline) {
      if (!state_->ready.wait_until(lock, *deadline, arrived)) return {std::nullopt, ChannelEmpty::TimedOut};
    } else {
      state_->ready.wait(lock, arrived);
    }
    return take_locked();
  }

 private:
  Taken take_locked() {
    if (!state_->items.empty()) {
      Taken t{std::move(state_->items.front()), ChannelEmpty::Empty};
      state_->items.pop_front();
      return t;
    }
    return {std::nullopt, state_->sender_alive ? ChannelEmpty::Empty : ChannelEmpty::Disconnected};
  }
  void drop() {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      state_->receiver_alive = false;
      state_->items.clear();
    }
    state_.reset();
  }
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
std::pair<ChannelSender<T>, ChannelReceiver<T>> make_channel() {
  auto state = std::make_shared<detail::ChannelState<T>>();
  return {ChannelSender<T>(state), ChannelReceiver<T>(state)};
}

}  // namespace wq
