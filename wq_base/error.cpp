#include "wq_base/error.h"

#include <fmt/format.h>

namespace wq {

const std::string& Error::message() const {
  static const std::string empty;
  return chain_.empty() ? empty : chain_.front();
}

std::string Error::chained() const {
  std::string out;
  for (std::size_t i = 0; i < chain_.size(); ++i) {
    if (i) out += ": ";
    out += chain_[i];
  }
  return out;
}

std::string Error::debug() const {
  std::string out = message();
  if (chain_.size() <= 1) return out;
  out += "\n\nCaused by:";
  if (chain_.size() == 2) {
    out += "\n    ";
    out += chain_[1];
    return out;
  }
  for (std::size_t i = 1; i < chain_.size(); ++i) out += fmt::format("\n{:>5}: {}", i - 1, chain_[i]);
  return out;
}

}  // namespace wq
