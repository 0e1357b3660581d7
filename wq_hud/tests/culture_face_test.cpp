// The culture card's text face: the gluing of numbers to their units, the row
// glyphs, the caption, the face's texts and the rules panel's rows of every
// culture and of the Random card, the item box with its pips, the cut under a
// limit and the motto that only an unlimited face shows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "wq_hud/cultures/colours.h"
#include "wq_hud/cultures/face.h"
#include "wq_hud/screens/culture_rules_panel.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::hud {
namespace {

TEST(CultureFace, NumbersStayOnTheLineOfTheirUnits) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"Sea gift \u00b7 15% in 20 s", "Sea gift \u00b7 15% in 20\u00a0s"},
      {"Winged Hussars: for 30 s one attack of yours ignores defence posts",
       "Winged Hussars: for 30\u00a0s one attack of yours ignores defence posts"},
      {"a Dates and Milk card every 6 minutes, not 10", "a Dates and Milk card every 6 minutes, not 10"},
      {"x7 (x8 at Mark II)", "x7 (x8 at Mark II)"},
      {" s at the start", " s at the start"},
      {"rebuilt 2 x faster", "rebuilt 2\u00a0x faster"},
      {"up 5 %", "up 5\u00a0%"},
      {"5 sx", "5 sx"},                      // the unit is followed by a letter
      {"5 s2", "5 s2"},                      // ... or a digit
      {"5 s\u00e9", "5 s\u00e9"},            // a letter outside ASCII is a letter too
      {"5 s, then 6 s.", "5\u00a0s, then 6\u00a0s."},
  };
  for (const Case& c : cases) EXPECT_EQ(glue_number_units(c.in), c.out) << c.in;
}

TEST(CultureFace, GlyphsByKind) {
  struct Case {
    u8 kind;
    usize shapes;
  };
  const ui::Color32 ink = ui::Color32::from_rgb(10, 20, 30);
  const ui::Rect rect{{0, 0}, {20, 20}};
  std::vector<ui::Shape> triangle;
  paint_glyph(triangle, rect, 2, ink);
  for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 1}, Case{3, 2}}) {
    std::vector<ui::Shape> s;
    paint_glyph(s, rect, c.kind, ink);
    EXPECT_EQ(s.size(), c.shapes) << int(c.kind);
  }
  for (u8 other : {u8{5}, u8{7}, u8{255}}) {
    std::vector<ui::Shape> s;
    paint_glyph(s, rect, other, ink);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(std::get<ui::PathShape>(s[0]).points, std::get<ui::PathShape>(triangle[0]).points) << int(other);
  }
  const auto& tri = std::get<ui::PathShape>(triangle[0]).points;
  EXPECT_FLOAT_EQ(tri[2].y, 10 + 0.44F * 20);  // the point downwards
  // The ring of kind 3: 1.0 wide at 12 points (2.4 rounds to 2), 2.0 at 20.
  for (const auto& [side, width] : {std::pair{12.0F, 1.0F}, {20.0F, 2.0F}}) {
    std::vector<ui::Shape> s;
    paint_glyph(s, ui::Rect{{0, 0}, {side, side}}, 3, ink);
    const auto& ring = std::get<ui::CircleShape>(s[0]);
    EXPECT_FLOAT_EQ(ring.stroke.width, width) << side;
    EXPECT_FLOAT_EQ(ring.radius, 0.44F * side - width / 2) << side;
    EXPECT_EQ(ring.fill, ui::TRANSPARENT);
    EXPECT_FLOAT_EQ(std::get<ui::CircleShape>(s[1]).radius, 0.2F * side);
  }
  std::vector<ui::Shape> flask;
  paint_glyph(flask, rect, 4, ink);
  EXPECT_FALSE(flask.empty());
}

TEST(CultureFace, CaptionsAndSoftColour) {
  EXPECT_EQ(culture_card_caption(255), (std::pair<std::string, std::string>{"Random", "Let the dice choose"}));
  EXPECT_EQ(culture_card_caption(4), (std::pair<std::string, std::string>{"Greece", "Beware Greeks bearing gifts"}));
  EXPECT_DEATH(culture_card_caption(9), "a card has a def");
  // The deal's titles keep its order; Random is a title too.
  EXPECT_EQ(culture_caption_titles({4, 255, 4}), (std::vector<std::string>{"Greece", "Random", "Greece"}));
  EXPECT_TRUE(culture_caption_titles({}).empty());
  // 30% of the text colour over 70% of (196, 204, 222).
  EXPECT_EQ(face_soft_colour(ui::Color32::from_rgb(255, 255, 255)), ui::Color32::from_rgb(214, 219, 232));
  EXPECT_EQ(face_soft_colour(ui::Color32::from_rgb(0, 0, 0)), ui::Color32::from_rgb(137, 143, 155));
}

TEST(CultureFace, FaceTextsOfEveryCard) {
  struct Case {
    u8 card;
    std::string item_title;
    u8 start;
    u8 most;
  };
  const Case cases[] = {{1, "Dates and Milk", 0, 3},   {2, "Winged Hussars", 2, 3},   {3, "Réduit", 2, 3},
                        {4, "Trojan Horse", 2, 3},     {5, "Freedom Delivery", 2, 3}, {6, "Military Parade", 1, 1},
                        {255, "Mystery", 0, 0}};
  for (const Case& c : cases) {
    const CardFaceTexts t = card_face_texts(c.card);
    const CultureCardLines l = culture_card_lines(c.card == 255 ? 0 : c.card);
    EXPECT_EQ(t.item_title, c.item_title);
    EXPECT_EQ(t.is_culture, c.card != 255);
    EXPECT_EQ(t.start_charges, c.start) << int(c.card);
    EXPECT_EQ(t.max_charges, c.most) << int(c.card);
    EXPECT_EQ(std::vector<std::string>({t.item_body, t.passive, t.unique, t.unique_note, t.weakness, t.research}),
              std::vector<std::string>({l.power, l.unit, l.building, l.extra, l.flaw, l.start}))
        << int(c.card);
  }
}

TEST(CultureFace, TheRandomCardsRulesRows) {
  const std::vector<CultureInfoRow> rows = culture_item_text(255);
  const std::vector<CultureInfoRow> expected{{"PASSIVE", 0, "One of the six, drawn when the match begins."},
                                             {"ITEM", 3, "The drawn culture's item."},
                                             {"UNIQUE", 1, "The drawn culture's unique."},
                                             {"WEAKNESS", 2, "The drawn culture's weakness."},
                                             {"RESEARCH", 4, "Research: its culture's own project"}};
  EXPECT_EQ(rows, expected);
  for (u8 id = 1; id <= 6; ++id) {
    const std::vector<CultureInfoRow> r = culture_item_text(id);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].text, sim::culture_by_id(id)->passive_text);
    for (usize i = 0; i < 5; ++i) EXPECT_EQ(r[i].label, expected[i].label);
    EXPECT_FALSE(r[4].text.empty());
  }
}

// The face painted over the headless GUI: its texts in order, its pips.
class CardFace : public ::testing::Test {
 protected:
  struct Painted {
    std::vector<std::string> texts;
    std::vector<ui::CircleShape> circles;
    CardFaceEnd end;
  };
  Painted paint(u8 card, f32 limit = std::numeric_limits<f32>::infinity()) {
    Painted p;
    h_.frame_ctx([&](ui::Context& ctx) {
      std::vector<ui::Shape> shapes;
      const ui::Color32 accent = card_accent(card);
      const CardFaceStyle style{.unit = 1, .limit = limit, .accent = accent, .text_colour = card_tint(accent)};
      p.end = paint_card_face(shapes, ctx, ui::Rect{{0, 0}, {300, 480}}, style, card);
      for (const ui::Shape& s : shapes) {
        if (const auto* t = std::get_if<ui::TextShape>(&s)) p.texts.push_back(t->galley->text());
        if (const auto* c = std::get_if<ui::CircleShape>(&s)) p.circles.push_back(*c);
      }
    });
    return p;
  }
  ui::testing::Harness h_{ui::Vec2{800, 600}};
};

TEST_F(CardFace, TextsOfEveryCardInOrder) {
  struct Case {
    u8 card;
    std::vector<std::string> head;  // title, tag line, motto, ITEM, the item's name
  };
  const Case cases[] = {
      {1, {"EGYPT", "POPULATION \u00b7 CITIES", "The Field Marshal's mega-projects", "ITEM", "Dates and Milk"}},
      {2, {"POLAND", "CAVALRY \u00b7 FACTORIES", "The cavalry always arrives", "ITEM", "Winged Hussars"}},
      {3, {"SWITZERLAND", "DEFENCE \u00b7 FORTS", "Neutral, armed, and on high ground", "ITEM", "Réduit"}},
      {4, {"GREECE", "NAVY \u00b7 PORTS", "Beware Greeks bearing gifts", "ITEM", "Trojan Horse"}},
      {5, {"USA", "AIR \u00b7 AIRPORTS", "Freedom, delivered by air", "ITEM", "Freedom Delivery"}},
      {6, {"NORTH KOREA", "NUCLEAR \u00b7 SILOS", "The Supreme Leader is watching", "ITEM", "Military Parade"}},
      {255, {"RANDOM", "Let the dice choose", "ITEM", "Mystery"}},  // no tag line
  };
  for (const Case& c : cases) {
    paint(c.card);
    const Painted p = paint(c.card);
    const CardFaceTexts t = card_face_texts(c.card);
    std::vector<std::string> expected = c.head;
    expected.push_back(glue_number_units(t.item_body));
    for (const std::string* row : {&t.passive, &t.unique, &t.unique_note, &t.weakness, &t.research})
      if (!row->empty()) expected.push_back(glue_number_units(*row));
    EXPECT_EQ(p.texts, expected) << int(c.card);
    EXPECT_EQ(p.end.cut, 0) << int(c.card);
  }
}

TEST_F(CardFace, PipsShowTheStartingCharges) {
  struct Case {
    u8 card;
    usize filled;
    usize outlined;
  };
  for (const Case& c : {Case{6, 1, 0}, Case{1, 0, 3}, Case{2, 2, 1}, Case{5, 2, 1}, Case{255, 0, 0}}) {
    paint(c.card);
    const Painted p = paint(c.card);
    usize filled = 0, outlined = 0;
    f32 last_right = 0;
    for (const ui::CircleShape& s : p.circles) {
      // Pips at unit 1: filled of radius 3.6, outlined of 3.0 (the flask has circles of its own).
      if (std::abs(s.radius - 3.6F) > 1e-4 && std::abs(s.radius - 3.0F) > 1e-4) continue;
      if (s.fill != ui::TRANSPARENT) ++filled;
      else ++outlined;
      last_right = s.center.x + s.radius + (s.fill == ui::TRANSPARENT ? 0.6F : 0);
    }
    EXPECT_EQ(filled, c.filled) << int(c.card);
    EXPECT_EQ(outlined, c.outlined) << int(c.card);
    // The last pip ends 8 from the box's right edge (pad 30 on a 300 card).
    if (filled + outlined > 0) {
      EXPECT_NEAR(last_right, 300 - 30 - 8, 1e-3) << int(c.card);
    }
  }
}

TEST_F(CardFace, ALimitAboveTheItemBoxCutsTheFaceToItsCaption) {
  paint(2);
  const Painted full = paint(2);
  // Under a limit the motto is gone; the box no longer fits: only the title
  // and tag line, and both values are the box's top.
  const Painted cut = paint(2, 200);
  EXPECT_EQ(cut.texts, (std::vector<std::string>{"POLAND", "CAVALRY \u00b7 FACTORIES"}));
  EXPECT_GT(cut.end.cut, 0);
  EXPECT_EQ(cut.end.cut, cut.end.content_bottom);
  // A limit that holds the box but not every row: the rows stop at the first
  // that does not fit, even when a later one is shorter.
  const Painted rows = paint(2, full.end.content_bottom - 20);
  EXPECT_EQ(rows.end.cut, 0);
  EXPECT_LT(rows.texts.size(), full.texts.size() - 1);
  EXPECT_EQ(std::vector<std::string>(full.texts.begin() + 3, full.texts.begin() + 3 + (rows.texts.size() - 2)),
            std::vector<std::string>(rows.texts.begin() + 2, rows.texts.end()));
}

}  // namespace
}  // namespace wq::hud
