#include "wq_hud/feed/strip.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "wq_hud/art/invader_badges.h"
#include "wq_hud/feed/why_not.h"
#include "wq_hud/warboard/fit.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/card_header.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

constexpr f32 FONT_SIZE = 13;
constexpr f32 WRAP_PLAIN = 284;
constexpr f32 WRAP_BADGED = 262;
constexpr f32 BADGE_ROOM = 22;
constexpr f32 BADGE_SIDE = 18;
constexpr f32 BADGE_INSET = 8;
constexpr f32 BUTTON_GAP = 4;
constexpr f32 GO_WIDTH = 32;
constexpr f32 HELP_WIDTH = 22;
constexpr f32 BUTTON_MAX_HEIGHT = 26;

ui::Color32 faded(u32 colour, f32 by) {
  auto ch = [&](unsigned i) { return static_cast<u8>(std::clamp(colour_byte(colour, i) * by + 0.5f, 0.0f, 255.0f)); };
  return ui::Color32::from_rgba_premultiplied(ch(0), ch(1), ch(2), ch(3));
}

std::string row_text(const FeedMessage& m, bool touch) {
  return ui::touch_wording(touch, feed_line_text(m)).into_string();
}

// A small button of the row: its face fading with the row.
bool row_button(ui::Ui& ui, ui::Rect rect, ui::Id id, std::string_view label, std::string_view hover,
                const FeedRowFade& fade) {
  const ui::Response r = ui.interact(rect, id, ui::Sense::click());
  ui::button_widget_info(r, true, label);
  ui::paint_chip_button(ui.painter(), rect, ui::chip_button_flags(r), label, fade.text, fade.fill);
  ui::hover_text(r, hover);
  return r.clicked();
}

}  // namespace

FeedRowFade feed_row_fade(f32 time, f32 now) {
  const f32 left = time - now + FEED_LIFE_SECONDS;
  // The box goes with its words: a card never stands empty with an empty Go.
  const f32 text = std::clamp((left - 0.5f) * 0.5f, 0.0f, 1.0f);
  return {std::min(std::clamp(2 * left, 0.0f, 1.0f), text), text};
}

std::vector<std::shared_ptr<const ui::Galley>> feed_line_texts(std::span<const FeedMessage> messages, f32 now,
                                                               bool touch, ui::Painter& painter) {
  std::vector<std::shared_ptr<const ui::Galley>> texts;
  texts.reserve(messages.size());
  for (const FeedMessage& m : messages) {
    const f32 wrap = m.badge == NO_BADGE ? WRAP_PLAIN : WRAP_BADGED;
    texts.push_back(
        painter.layout(row_text(m, touch), ui::body_font(FONT_SIZE), faded(m.colour, feed_line_fade(m.time, now)), wrap));
  }
  return texts;
}

std::vector<bool> choose_feed_rows(std::span<const FeedRowSize> rows, f32 room, f32 spacing, bool touch) {
  // By priority, the newest first among equals: the first always, so that the
  // most important row never waits however short the room; the others while
  // they fit, so that the rows keep above the room's bottom as far as it allows.
  std::vector<u8> priorities;
  std::vector<f32> heights;
  priorities.reserve(rows.size());
  heights.reserve(rows.size());
  for (const FeedRowSize& row : rows) {
    priorities.push_back(static_cast<u8>(row.priority));
    heights.push_back(row.height);
  }
  const std::vector<u8> keep = fit_by_priority(priorities, heights, room);
  std::vector<bool> shown(rows.size(), false);
  for (usize i = 0; i < rows.size(); ++i) shown[i] = keep[i] != 0;
  if (touch) {
    // In the touch layout the rows then stop, in list order, where they pass the room.
    f32 sum = 0;
    bool cut = false;
    for (usize i = 0; i < rows.size(); ++i) {
      if (!shown[i]) continue;
      sum += rows[i].height;
      if (sum > room + spacing) cut = true;
      if (cut) shown[i] = false;
    }
  }
  return shown;
}

ui::Rect message_feed_strip(ui::Context& ctx, const FeedStripInputs& in) {
  const bool touch = in.touch_size.has_value();
  const bool any_place = std::ranges::any_of(in.messages, [](const FeedMessage& m) { return m.place.has_value(); });
  const ui::Area area = ui::Area(ui::Id::make("dispatches"))
                            .order(ui::Order::Middle)
                            .anchor(in.left ? ui::Align2::left_top() : ui::Align2::right_top(),
                                    {in.left ? *in.left : -in.right, in.top})
                            .interactable(any_place);
  // The rows' own rectangle (the area answers none unless it is interactable).
  ui::Rect drawn = ui::Rect::nothing();
  area.show(ctx, [&](ui::Ui& ui) {
    const f32 spacing = ui.spacing().item_spacing.y;
    struct Row {
      std::shared_ptr<const ui::Galley> galley;
      f32 height = 0;
      FeedRowFade fade;
      std::optional<std::string_view> key;
    };
    std::vector<Row> rows;
    std::vector<FeedRowSize> sizes;
    std::vector<std::shared_ptr<const ui::Galley>> texts = feed_line_texts(in.messages, in.now, touch, ui.painter());
    for (usize i = 0; i < in.messages.size(); ++i) {
      const FeedMessage& m = in.messages[i];
      Row row;
      row.fade = feed_row_fade(m.time, in.now);
      row.key = click_refusal_text(m.text);
      row.galley = std::move(texts[i]);
      row.height = row.galley->size().y + 6;
      if (touch && (m.place || row.key)) row.height = std::max(row.height, *in.touch_size);
      // A row faded out takes no room and no clicks.
      sizes.push_back({row.fade.text > 0 ? row.height + spacing : 0.0f, m.priority});
      rows.push_back(std::move(row));
    }
    const std::vector<bool> shown = choose_feed_rows(sizes, in.room, spacing, touch);
    for (usize i = 0; i < in.messages.size(); ++i) {
      if (!shown[i] || rows[i].fade.text <= 0) continue;
      const FeedMessage& m = in.messages[i];
      const Row& row = rows[i];
      const f32 badge = m.badge == NO_BADGE ? 0 : BADGE_ROOM;
      const f32 h = touch ? *in.touch_size : std::min(row.height, BUTTON_MAX_HEIGHT);
      const f32 box_width = row.galley->size().x + 16 + badge;
      const f32 go_width = m.place ? BUTTON_GAP + (touch ? h : GO_WIDTH) : 0;
      const f32 help_width = row.key ? BUTTON_GAP + (touch ? h : HELP_WIDTH) : 0;
      // One allocation for the row and its buttons, which widen the strip's rectangle.
      const auto [whole, resp] =
          ui.allocate_exact_size({box_width + go_width + help_width, std::max(row.height, m.place || row.key ? h : 0.0f)},
                                 ui::Sense::hover());
      const ui::Rect rect{whole.min, {whole.min.x + box_width, whole.min.y + row.height}};
      ui::Painter& p = ui.painter();
      const u8 fill = static_cast<u8>(std::lround(248 * row.fade.fill));
      if (fill > 0)
        p.rect_filled(rect, ui::CornerRadius::same(6),
                      ui::Color32::from_rgba_premultiplied(static_cast<u8>(16 * fill / 255), static_cast<u8>(20 * fill / 255),
                                                           static_cast<u8>(32 * fill / 255), fill));
      p.rect_filled(ui::Rect{rect.min, {rect.min.x + 3, rect.max.y}}, ui::CornerRadius::same(2),
                    faded(m.colour, row.fade.text));
      if (m.badge < INVADER_BADGE_COUNT) {
        // The invader's badge, 8 in from the card's left edge and faded with the row's text.
        const f32 before = p.opacity();
        p.set_opacity(before * row.fade.text);
        paint_badge_icon(p, ui::Rect::from_min_size({rect.min.x + BADGE_INSET, rect.center().y - BADGE_SIDE / 2},
                                                    ui::Vec2::splat(BADGE_SIDE)),
                         static_cast<InvaderBadge>(m.badge));
        p.set_opacity(before);
      }
      p.galley({rect.min.x + 10 + badge, rect.center().y - row.galley->size().y / 2}, row.galley,
               faded(m.colour, row.fade.text));
      const ui::Response text_resp = ui.interact(rect, ui::Id::make("feed_row").with(u64{i}), ui::Sense::hover());
      text_resp.widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, row_text(m, touch)));
      if (m.target) ui::hover_text_string(text_resp, *m.target);
      f32 x = rect.max.x + BUTTON_GAP;
      if (m.place) {
        const ui::Rect go{{x, rect.min.y}, {x + (touch ? h : GO_WIDTH), rect.min.y + h}};
        if (row_button(ui, go, ui::Id::make("feed_go").with(u64{i}), "Go", "Look there", row.fade) && in.actions) {
          in.actions->push_back(hud_action::LookAt{m.place->first, m.place->second});
          if (m.realm) in.actions->push_back(hud_action::PingMark{m.place->first, m.place->second, *m.realm});
        }
        x = go.max.x + BUTTON_GAP;
      }
      if (row.key) {
        const ui::Rect help{{x, rect.min.y}, {x + (touch ? h : HELP_WIDTH), rect.min.y + h}};
        if (row_button(ui, help, ui::Id::make("feed_glossary").with(u64{i}), "?", "What this means", row.fade) &&
            in.actions)
          in.actions->push_back(hud_action::OpenGlossary{std::string(*row.key)});
      }
    }
    drawn = ui.min_rect();
  });
  return drawn;
}

}  // namespace wq::hud
