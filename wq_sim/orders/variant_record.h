#pragma once
// The JSON record of one struct variant of a tagged union (orders, settings,
// scenarios): its fields in declaration order. The record name is the
// expectation text that array-length errors quote ("struct variant
// Action::Build with 2 elements"). Use it at global scope, with `S` naming the
// variant inside the field list.

#include <string_view>
#include <tuple>

#include "wq_base/json_codec.h"

#define WQ_VARIANT_RECORD(Outer, Variant, ...)                                       \
  template <>                                                                        \
  struct wq::json::Record<wq::sim::Outer::Variant> {                                 \
    using S = wq::sim::Outer::Variant;                                               \
    static constexpr std::string_view name = "struct variant " #Outer "::" #Variant; \
    static constexpr auto fields = std::tuple{__VA_ARGS__};                          \
  };
