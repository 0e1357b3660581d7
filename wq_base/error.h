#pragma once
// Failures as values: an English sentence plus the context added as it rises.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

namespace wq {

class Error {
 public:
  Error() = default;
  explicit Error(std::string message) { chain_.push_back(std::move(message)); }

  // Wraps this error in an outer sentence; the former sentence becomes its first cause.
  Error context(std::string outer) && {
    chain_.insert(chain_.begin(), std::move(outer));
    return std::move(*this);
  }
  Error context(std::string outer) const& { return Error(*this).context(std::move(outer)); }

  // The outermost sentence alone.
  const std::string& message() const;
  // Causes, outermost first (without the message itself).
  std::vector<std::string> causes() const { return {chain_.empty() ? chain_.end() : chain_.begin() + 1, chain_.end()}; }
  // The sentences of the error and all its causes joined by ": ".
  std::string chained() const;
  // The message, then a blank line, "Caused by:" and one indented line per cause,
  // numbered from 0 when there are two or more.
  std::string debug() const;

  friend bool operator==(const Error&, const Error&) = default;

 private:
  std::vector<std::string> chain_;
};

template <class T>
using Result = tl::expected<T, Error>;

inline tl::unexpected<Error> fail(std::string message) { return tl::unexpected(Error(std::move(message))); }

// Adds context to the error of a result, leaving a value untouched.
template <class T>
Result<T> with_context(Result<T> r, std::string_view outer) {
  if (!r) return tl::unexpected(std::move(r).error().context(std::string(outer)));
  return r;
}

}  // namespace wq

#define WQ_CONCAT_INNER(a, b) a##b
#define WQ_CONCAT(a, b) WQ_CONCAT_INNER(a, b)

// `WQ_TRY(expr)`: evaluates a Result-returning expression; on failure returns the
// error from the enclosing function, else yields the value. (A statement
// expression, which g++ and clang++ both take.)
#define WQ_TRY(...)                                                                  \
  ({                                                                                 \
    auto&& WQ_CONCAT(wq_try_, __LINE__) = (__VA_ARGS__);                             \
    if (!WQ_CONCAT(wq_try_, __LINE__))                                               \
      return ::tl::unexpected(std::move(WQ_CONCAT(wq_try_, __LINE__)).error());      \
    std::move(*WQ_CONCAT(wq_try_, __LINE__));                                        \
  })

// `WQ_CHECK(expr)`: the same for results without a value.
#define WQ_CHECK(...)                                                                \
  do {                                                                               \
    auto&& WQ_CONCAT(wq_chk_, __LINE__) = (__VA_ARGS__);                             \
    if (!WQ_CONCAT(wq_chk_, __LINE__))                                               \
      return ::tl::unexpected(std::move(WQ_CONCAT(wq_chk_, __LINE__)).error());      \
  } while (0)
