#pragma once
// A value kept on the heap: copied, moved and compared as the value itself, so
// that a record can hold a part whose type its header only declares. The type
// must be complete wherever a box of it is made, copied, compared or destroyed
// (the owner defines those members out of line, beside the part's header);
// reading it through -> or * needs the part's header only.
//
// A box always holds a value: a moved-from box holds a value moved from, as a
// moved-from member would.

#include <memory>
#include <utility>

namespace wq {

template <class T>
class Box {
 public:
  Box() : value_(std::make_unique<T>()) {}
  explicit Box(T value) : value_(std::make_unique<T>(std::move(value))) {}
  Box(const Box& other) : value_(std::make_unique<T>(*other.value_)) {}
  Box(Box&& other) : value_(std::make_unique<T>(std::move(*other.value_))) {}
  Box& operator=(const Box& other) {
    *value_ = *other.value_;
    return *this;
  }
  Box& operator=(Box&& other) noexcept {
    *value_ = std::move(*other.value_);
    return *this;
  }
  ~Box() = default;

  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return value_.get(); }
  const T* operator->() const { return value_.get(); }

  friend bool operator==(const Box& a, const Box& b) { return *a.value_ == *b.value_; }

 private:
  std::unique_ptr<T> value_;
};

}  // namespace wq
