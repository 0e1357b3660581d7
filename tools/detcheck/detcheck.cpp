// Prints digests of deterministic computations, one line each. The same source
// built by different compilers and at different optimisation levels must print
// the same lines; test.sh compares them.

#include <bit>
#include <cstdio>
#include <string>

#include "wq_base/json.h"
#include "wq_base/numfmt.h"
#include "wq_base/types.h"

namespace {

using wq::u64;

// FNV-1a over the bytes of a text.
struct Digest {
  u64 h = 0xcbf29ce484222325ull;
  void add(std::string_view s) {
    for (unsigned char c : s) {
      h ^= c;
      h *= 0x100000001b3ull;
    }
  }
};

// A small xorshift stream to produce varied inputs without platform maths.
struct Stream {
  u64 s = 0x9e3779b97f4a7c15ull;
  u64 next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
};

void number_printers() {
  Digest d;
  Stream st;
  for (int i = 0; i < 200000; ++i) {
    u64 bits = st.next();
    double v = std::bit_cast<double>(bits);
    std::string s;
    wq::append_json(s, v);
    s += ' ';
    wq::append_debug(s, v);
    s += ' ';
    wq::append_display(s, static_cast<double>(static_cast<wq::i64>(bits >> 12)) / 1024.0);
    s += ' ';
    wq::append_fixed(s, static_cast<double>(static_cast<wq::i64>(bits >> 20)) / 3.0, 1);
    d.add(s);
  }
  std::printf("number printers %016llx\n", static_cast<unsigned long long>(d.h));
}

void json_writer() {
  Digest d;
  Stream st;
  for (int i = 0; i < 20000; ++i) {
    wq::json::Value obj = wq::json::Value::object();
    // One draw per statement: the order in which function arguments are
    // evaluated differs between compilers.
    std::string key = "a" + std::to_string(st.next() % 50);
    double share = static_cast<double>(st.next() % 100000) / 7.0;
    obj.set(key, wq::json::Value(share));
    obj.set("b", wq::json::Value(std::to_string(st.next())));
    wq::json::Value arr = wq::json::Value::array();
    for (int k = 0; k < 5; ++k) arr.push_back(wq::json::Value(st.next() >> 3));
    obj.set("c", std::move(arr));
    std::string text = obj.dump();
    auto back = wq::json::parse_tree(text);
    d.add(text);
    d.add(back && *back == obj ? "=" : "!");
  }
  std::printf("json writer %016llx\n", static_cast<unsigned long long>(d.h));
}

}  // namespace

int main() {
  number_printers();
  json_writer();
  return 0;
}
