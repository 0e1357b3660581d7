#include "wq_hud/touchaim/anchors.h"

#include "wq_hud/target_state.h"

namespace wq::hud {

static_assert(static_cast<u8>(HudTargetKind::ShareChip) == SHARE_CHIP_ANCHOR);

std::optional<ui::Rect> find_ui_anchor(const std::vector<AnchorEntry>& anchors, const AnchorKey& key) {
  for (const AnchorEntry& e : anchors) {
    if (e.key.kind != key.kind) continue;
    if (key.kind == 0 && e.key.sub != key.sub) continue;
    if (key.kind == 5 && e.key.object != key.object) continue;
    return e.rect;
  }
  return std::nullopt;
}

std::vector<AnchorEntry> hud_anchor_list(const TargetState& targets) {
  std::vector<AnchorEntry> anchors;
  u64 preset = 0;
  for (const HudTarget& t : targets.targets) {
    AnchorEntry e{.key = {.kind = static_cast<u8>(t.kind)}, .rect = t.rect};
    if (t.kind == HudTargetKind::Shot && t.shot) e.key.sub = static_cast<u8>(*t.shot);
    if (t.kind == HudTargetKind::Preset) e.key.object = preset++;
    anchors.push_back(e);
  }
  return anchors;
}

}  // namespace wq::hud
