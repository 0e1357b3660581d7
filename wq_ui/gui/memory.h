#pragma once
// Typed temporary memory: values of any copyable type kept per (id, type), for
// as long as the context lives or until removed. Two types under one id are two
// slots.

#include <any>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

#include "wq_ui/gui/id.h"

namespace wq::ui {

class IdTypeMap {
 public:
  template <class T>
  void insert_temp(Id id, T value) {
    map_[key<T>(id)] = Slot{id, type_tag<T>(), std::any(std::move(value))};
  }

  template <class T>
  std::optional<T> get_temp(Id id) const {
    const T* p = find<T>(id);
    if (!p) return std::nullopt;
    return *p;
  }

  template <class T>
  const T* find(Id id) const {
    auto it = map_.find(key<T>(id));
    if (it == map_.end() || it->second.tag != type_tag<T>()) return nullptr;
    return std::any_cast<T>(&it->second.value);
  }

  // The stored value, inserted first as `make()` when absent.
  template <class T>
  T* find_mut(Id id) {
    auto it = map_.find(key<T>(id));
    if (it == map_.end() || it->second.tag != type_tag<T>()) return nullptr;
    return std::any_cast<T>(&it->second.value);
  }
  template <class T, class Make>
  T& get_temp_mut_or_insert_with(Id id, Make make) {
    Slot& s = map_[key<T>(id)];
    if (s.tag != type_tag<T>() || !s.value.has_value()) s = Slot{id, type_tag<T>(), std::any(T(make()))};
    return *std::any_cast<T>(&s.value);
  }
  template <class T>
  T& get_temp_mut_or_default(Id id) {
    return get_temp_mut_or_insert_with<T>(id, [] { return T{}; });
  }

  // Every stored value of type T, in no particular order.
  template <class T, class Fn>
  void for_each_mut(Fn&& fn) {
    for (auto& [key, slot] : map_)
      if (slot.tag == type_tag<T>()) fn(slot.id, *std::any_cast<T>(&slot.value));
  }

  template <class T>
  void remove(Id id) {
    auto it = map_.find(key<T>(id));
    if (it != map_.end() && it->second.tag == type_tag<T>()) map_.erase(it);
  }

 private:
  struct Slot {
    Id id;
    const void* tag = nullptr;
    std::any value;
  };
  template <class T>
  static const void* type_tag() {
    static const char tag = 0;
    return &tag;
  }
  template <class T>
  static u64 key(Id id) {
    return hash_combine(id.value(), reinterpret_cast<std::uintptr_t>(type_tag<T>()));
  }
  std::unordered_map<u64, Slot> map_;
};

}  // namespace wq::ui
