#include "wq_render/gpu/timestamps.h"

#include <epoxy/gl.h>

namespace wq::render::gpu {

std::optional<TimestampPair> TimestampPair::create() {
  GLint bits = 0;
  glGetQueryiv(GL_TIMESTAMP, GL_QUERY_COUNTER_BITS, &bits);
  if (bits <= 0) return std::nullopt;
  TimestampPair pair;
  glCreateQueries(GL_TIMESTAMP, 2, pair.names_.data());
  return pair;
}

TimestampPair& TimestampPair::operator=(TimestampPair&& other) noexcept {
  if (this != &other) {
    if (names_[0] != 0) glDeleteQueries(2, names_.data());
    names_ = std::exchange(other.names_, {});
  }
  return *this;
}

TimestampPair::~TimestampPair() {
  if (names_[0] != 0) glDeleteQueries(2, names_.data());
}

void TimestampPair::write(u32 index) { glQueryCounter(names_[index & 1], GL_TIMESTAMP); }

std::optional<std::pair<u64, u64>> TimestampPair::poll() const {
  GLint ready = 0;
  glGetQueryObjectiv(names_[1], GL_QUERY_RESULT_AVAILABLE, &ready);
  if (ready == 0) return std::nullopt;
  GLuint64 start = 0, end = 0;
  glGetQueryObjectui64v(names_[0], GL_QUERY_RESULT, &start);
  glGetQueryObjectui64v(names_[1], GL_QUERY_RESULT, &end);
  return std::pair<u64, u64>{start, end};
}

}  // namespace wq::render::gpu
