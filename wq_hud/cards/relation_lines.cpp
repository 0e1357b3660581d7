#include "wq_hud/cards/relation_lines.h"

#include <algorithm>
#include <span>

#include <fmt/format.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cards/realm_card.h"
#include "wq_hud/hud.h"
#include "wq_hud/panels/relation_tags.h"
#include "wq_hud/prompts/target_prompt.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 LINES_RED = ui::Color32::from_rgb(255, 92, 92);
constexpr ui::Color32 LINES_AMBER = ui::Color32::from_rgb(255, 179, 71);
constexpr ui::Color32 LINES_DIM = ui::Color32::from_rgb(132, 142, 166);
constexpr ui::Color32 LINES_BLUE = ui::Color32::from_rgb(92, 196, 255);
constexpr u8 BADGE_FILL_ALPHA = 45;

}  // namespace

std::vector<RelationLineTag> relation_line_tags(const RealmRelation& r, bool marked) {
  std::vector<RelationLineTag> tags;
  if (r.their_traitor_left)
    tags.push_back({fmt::format("TRAITOR {}", game::format_clock(*r.their_traitor_left)), LINES_RED,
                    "They broke an alliance: attacks on them cost half and go faster, and nobody will ally with them."});
  if (r.my_embargo_left)
    tags.push_back({fmt::format("EMBARGOED {}", game::format_clock(*r.my_embargo_left)), LINES_AMBER,
                    "Your embargo: no trade between you."});
  if (r.they_embargo_me) tags.push_back({"EMBARGOES YOU", LINES_RED, "Their embargo: no trade between you."});
  if (marked) tags.push_back({"TARGET", LINES_RED, "Your mark: only you see it."});
  return tags;
}

void relation_badge(ui::Ui& ui, const RealmRelation& relation, const Hud& hud, u16 realm, std::string_view kind_word) {
  ui::Context& ctx = ui.ctx();
  const RelationTag badge = relation_tag(relation);
  auto galley = ctx.layout(ui::LayoutJob::simple_singleline(badge.text, ui::display_font(16), badge.colour));
  const bool marked = std::find(hud.marked_realms.begin(), hud.marked_realms.end(), realm) != hud.marked_realms.end();
  const std::vector<RelationLineTag> tags = relation_line_tags(relation, marked);
  const auto draw = [&](ui::Ui& row, usize piece) {
    if (piece == 0) {
      const ui::Vec2 size{galley->size().x + 18, galley->size().y + 8};
      const ui::Rect box = row.allocate_exact_size(size, ui::Sense::hover()).first;
      const ui::Color32 fill =
          ui::Color32::from_rgba_unmultiplied(badge.colour.r, badge.colour.g, badge.colour.b, BADGE_FILL_ALPHA);
      row.painter().rect(box, ui::CornerRadius::same(6), fill, ui::Stroke{1.5f, badge.colour});
      const ui::Rect inner{{box.min.x + 9, box.min.y + 4}, {box.max.x - 9, box.max.y - 4}};
      row.allocate_ui_at_rect(inner, [&](ui::Ui& in) {
        ui::Label(ui::LayoutJob::simple_singleline(badge.text, ui::display_font(16), badge.colour)).ui(in);
      });
    } else if (piece <= tags.size()) {
      const RelationLineTag& tag = tags[piece - 1];
      ui::hover_text_owned(ui::section_heading(row, tag.text, tag.colour), std::string(tag.hover));
    } else {
      ui::Label(ui::LayoutJob::simple_singleline(std::string(kind_word), ui::body_font(12), LINES_DIM)).ui(row);
    }
  };
  // One row that wraps where the next piece does not fit.
  const usize pieces = tags.size() + 2;
  ui.horizontal_wrapped([&](ui::Ui& row) {
    for (usize piece = 0; piece < pieces; ++piece) draw(row, piece);
  });
}

void realm_relation_lines(ui::Ui& ui, const Hud& hud, const sim::Match& m, std::optional<u16> viewer, u16 realm,
                          std::string_view kind_word) {
  if (!viewer || *viewer == realm) return;
  const RealmRelation relation = realm_relation(m, *viewer, realm);
  relation_badge(ui, relation, hud, realm, kind_word);
  const Comparison note = realm_strength_note(m, viewer, realm);
  ui::Label(ui::LayoutJob::simple(note.words, ui::body_font(12),
                                  ui::Color32::from_rgba_unmultiplied(note.colour[0], note.colour[1], note.colour[2],
                                                                      note.colour[3]),
                                  ui.available_width()))
      .ui(ui);
  if (const std::optional<std::string> allies = allied_with_line(m, viewer, realm))
    ui::Label(ui::LayoutJob::simple(*allies, ui::body_font(12), LINES_BLUE, ui.available_width())).ui(ui);
}

void owner_relation_lines(ui::Ui& ui, const Hud& hud, const sim::Match& m, std::optional<u16> viewer, u16 realm) {
  if (realm >= m.players.size()) return;
  realm_relation_lines(ui, hud, m, viewer, realm, realm_kind_word(m, realm));
}

}  // namespace wq::hud
