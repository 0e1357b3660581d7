#include "wq_hud/front/pages/rule_rows.h"

#include <algorithm>

#include "wq_hud/lists/placement.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

struct FittingRow {
  std::vector<std::pair<usize, f32>> fitting;  // (wording, height)
  usize chosen = 0;                            // into `fitting`
};

FittingRow row_fitting_list(ui::Context& ctx, const RuleRow& row, f32 value_width, f32 offset) {
  FittingRow out;
  const f32 cb = offset + rule_caption_galley(ctx, row.caption)->size().y;
  for (const FittedLine& line : fit_lines(ctx, row.variants, 0, 13, value_width, cb))
    out.fitting.emplace_back(line.index, line.height);
  return out;
}

}  // namespace

ui::GalleyRef rule_value_galley(ui::Context& ctx, std::string_view text, f32 width, ui::Color32 colour) {
  return ui::wrapped_galley(ctx, text, 13, colour, width, 3);
}

ui::GalleyRef rule_caption_galley(ui::Context& ctx, std::string_view caption) {
  ui::LayoutJob job = ui::dim_caption_job(caption, false, 1.0f);
  job.wrap.max_width = 64;
  job.wrap.max_rows = 2;
  return ctx.layout(std::move(job));
}

std::vector<PlacedRuleRow> rule_rows_column(ui::Context& ctx, std::span<const RuleRow> rows, f32 x, f32 y, f32 width,
                                            f32 s) {
  std::vector<PlacedRuleRow> out;
  for (const RuleRow& row : rows) {
    PlacedRuleRow p;
    p.caption = ctx.layout(ui::dim_caption_job(row.caption, true, s));
    p.caption_at = {x, y};
    const std::string first = row.variants.empty() ? std::string() : row.variants.front();
    p.value = ui::wrapped_galley(ctx, first, 15 * s, ui::SOFT_OUTLINE, width, 8);
    p.value_at = {x, y + p.caption->size().y + 4 * s};
    y = p.value_at.y + p.value->size().y + 8 * s;
    out.push_back(std::move(p));
  }
  return out;
}

std::optional<RuleRowsFit> rule_rows_fit(ui::Context& ctx, std::span<const RuleRow> rows, bool reserve, f32 value_width,
                                         f32 height, f32 g) {
  const f32 m = ctx.layout_no_wrap("Ag", ui::body_font(13), ui::LIGHT_TEXT)->size().y;
  const f32 a = ctx.layout(ui::dim_caption_job("A", false, 1.0f))->size().y;
  const f32 o = (m - a) / 2;
  const usize n = std::min<usize>(rows.size(), 4);
  std::vector<FittingRow> fitted;
  for (usize i = 0; i < n; ++i) {
    fitted.push_back(row_fitting_list(ctx, rows[i], value_width, o));
    if (fitted.back().fitting.empty()) return std::nullopt;
  }
  const f32 extra = reserve || rows.size() > 4 ? m + g : 0.0f;
  auto used = [&] {
    f32 sum = 0;
    for (const FittingRow& r : fitted) sum += r.fitting[r.chosen].second;
    return sum;
  };
  const f32 gaps = n > 0 ? static_cast<f32>(n - 1) * g : 0.0f;
  while (used() + gaps + extra > height + 0.5f) {
    std::optional<usize> pick;
    for (usize i = 0; i < fitted.size(); ++i) {
      const FittingRow& r = fitted[i];
      if (r.chosen + 1 >= r.fitting.size()) continue;
      if (!pick || r.fitting[r.chosen].second >= fitted[*pick].fitting[fitted[*pick].chosen].second) pick = i;
    }
    if (!pick) return std::nullopt;
    ++fitted[*pick].chosen;
  }
  RuleRowsFit fit;
  fit.gap = g;
  for (usize i = 0; i < fitted.size(); ++i) {
    const usize v = fitted[i].fitting[fitted[i].chosen].first;
    fit.variant.push_back(v);
    fit.total += v;
    if (rows[i].variants.size() > 1 && v + 1 == rows[i].variants.size()) fit.shortest_used = true;
  }
  if (rows.size() > 4) {
    const FittingRow fifth = row_fitting_list(ctx, rows[4], value_width, o);
    const f32 room = height - gaps - used() - g + 0.5f;
    usize v = fifth.fitting.empty() ? 0 : fifth.fitting.back().first;
    for (const auto& [index, h] : fifth.fitting)
      if (h <= room) {
        v = index;
        break;
      }
    fit.variant.push_back(v);
    fit.total += v;
  }
  return fit;
}

std::optional<RuleRowsFit> fit_rule_rows(ui::Context& ctx, std::span<const RuleRow> rows, f32 value_width, f32 height,
                                         bool reserve) {
  std::optional<RuleRowsFit> wide = rule_rows_fit(ctx, rows, reserve, value_width, height, 4);
  std::optional<RuleRowsFit> tight = rule_rows_fit(ctx, rows, reserve, value_width, height, 0);
  if (wide && tight) return tight->total < wide->total ? tight : wide;
  return wide ? wide : tight;
}

}  // namespace wq::hud
