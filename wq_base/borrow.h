#pragma once
// A value of one thread lent out in scopes: any number of shared borrows, or
// one exclusive borrow, at a time. A borrow that overlaps an exclusive one, or
// an exclusive one that overlaps any, is a programming error that ends the run
// (a map changed while a caller still walks it); nothing ever waits. The
// borrows are counted, not locked: the value belongs to one thread.

#include <string>
#include <string_view>
#include <utility>

#include "wq_base/panic.h"
#include "wq_base/types.h"

namespace wq {

template <class T>
class Guarded {
 public:
  class Shared {
   public:
    explicit Shared(const Guarded& owner) : owner_(&owner) {
      if (owner.state_ < 0) panic(overlap_text(false, owner.name_));
      ++owner.state_;
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;
    ~Shared() { --owner_->state_; }
    const T& operator*() const { return owner_->value_; }
    const T* operator->() const { return &owner_->value_; }

   private:
    const Guarded* owner_;
  };

  class Exclusive {
   public:
    explicit Exclusive(Guarded& owner) : owner_(&owner) {
      if (owner.state_ != 0) panic(overlap_text(true, owner.name_));
      owner.state_ = -1;
    }
    Exclusive(const Exclusive&) = delete;
    Exclusive& operator=(const Exclusive&) = delete;
    ~Exclusive() { owner_->state_ = 0; }
    T& operator*() const { return owner_->value_; }
    T* operator->() const { return &owner_->value_; }

   private:
    Guarded* owner_;
  };

  // `name` says which value in the panic's message; it must outlive the guard.
  explicit Guarded(std::string_view name, T value = T{}) : value_(std::move(value)), name_(name) {}
  // Moving or copying a guard while it is lent out is the same error.
  Guarded(Guarded&& other) : value_((other.check_idle(), std::move(other.value_))), name_(other.name_) {}
  Guarded& operator=(Guarded&& other) {
    check_idle();
    other.check_idle();
    value_ = std::move(other.value_);
    name_ = other.name_;
    return *this;
  }
  Guarded(const Guarded& other) : value_((other.check_idle(), other.value_)), name_(other.name_) {}
  Guarded& operator=(const Guarded& other) {
    check_idle();
    other.check_idle();
    value_ = other.value_;
    name_ = other.name_;
    return *this;
  }

  Shared read() const { return Shared(*this); }
  Exclusive write() { return Exclusive(*this); }
  // Whether a borrow is out (for checks).
  bool lent() const { return state_ != 0; }

 private:
  static std::string overlap_text(bool exclusive, std::string_view name) {
    return exclusive ? "an exclusive borrow of " + std::string(name) + " overlaps another borrow"
                     : "a shared borrow of " + std::string(name) + " overlaps an exclusive one";
  }
  void check_idle() const {
    if (state_ != 0) panic(std::string("the ") + std::string(name_) + " moved or copied while lent out");
  }

  T value_;
  std::string_view name_;
  mutable i32 state_ = 0;  // borrows out: > 0 shared, -1 exclusive
};

}  // namespace wq
