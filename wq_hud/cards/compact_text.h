#pragma once
// One drawing step with the interface's compact text ladder switched on; the
// flag it found is put back afterwards.
#include <utility>

#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

template <class F>
decltype(auto) with_compact_text(F&& step) {
  const ui::CellScope<bool> compact(ui::ui_compact_flag(), true);
  return std::forward<F>(step)();
}

}  // namespace wq::hud
