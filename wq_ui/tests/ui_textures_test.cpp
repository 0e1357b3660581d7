// The GUI's store of the program's pictures: ids by name, versions, refusals.
#include <gtest/gtest.h>

#include "wq_ui/gui/textures.h"

namespace wq::ui {
namespace {

TEST(TextureStore, KeepsOneIdPerNameAndHandsEachVersionOnce) {
  TextureStore store;
  const std::vector<u8> one(2 * 3 * 4, 9);
  const TextureId a = *store.load("minimap", 2, 3, one, 1);
  const TextureId b = *store.load("flags", 2, 3, one, 1);
  EXPECT_NE(a, TextureId::font());
  EXPECT_NE(a, b);
  EXPECT_EQ(store.id_of("minimap"), a);
  EXPECT_EQ(store.id_of("unknown"), std::nullopt);
  EXPECT_EQ(store.take_uploads().size(), 2u);
  EXPECT_TRUE(store.take_uploads().empty());

  // The same version is not copied again; a new one (or a new size) is.
  EXPECT_EQ(*store.load("minimap", 2, 3, one, 1), a);
  EXPECT_TRUE(store.take_uploads().empty());
  const std::vector<u8> two(3 * 2 * 4, 7);
  EXPECT_EQ(*store.load("minimap", 3, 2, two, 1), a);
  const std::vector<TextureUpload> ups = store.take_uploads();
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].id, a);
  EXPECT_EQ(ups[0].picture->width, 3u);
  EXPECT_EQ(ups[0].picture->rgba, two);
  EXPECT_EQ(store.picture(a), ups[0].picture);
  EXPECT_EQ(store.picture(TextureId{99}), nullptr);

  // A picture is sampled smoothly unless loaded with the nearest filter; a new
  // filter hands the same version over again.
  EXPECT_EQ(store.picture(a)->filter, TextureFilter::Linear);
  EXPECT_EQ(*store.load("minimap", 3, 2, two, 1, TextureFilter::Nearest), a);
  ASSERT_EQ(store.take_uploads().size(), 1u);
  EXPECT_EQ(store.picture(a)->filter, TextureFilter::Nearest);
}

TEST(TextureStore, RefusesAPictureOfTheWrongSize) {
  TextureStore store;
  const std::vector<u8> bytes(24, 0);
  struct Case {
    u32 width, height;
    usize bytes;
  };
  for (const Case c : {Case{2, 3, 23}, Case{0, 0, 0}, Case{3, 0, 0}, Case{2, 3, 24 + 4}}) {
    const std::vector<u8> px(c.bytes, 0);
    const Result<TextureId> id = store.load("minimap", c.width, c.height, px, 1);
    ASSERT_FALSE(id.has_value()) << c.width << "x" << c.height << " with " << c.bytes;
    EXPECT_TRUE(id.error().chained().find("minimap") != std::string::npos);
  }
  EXPECT_FALSE(store.id_of("minimap"));
  EXPECT_TRUE(store.take_uploads().empty());
  // A refused picture leaves the one before it as it was.
  const TextureId id = *store.load("minimap", 2, 3, bytes, 1);
  store.take_uploads();
  EXPECT_FALSE(store.load("minimap", 2, 3, std::span(bytes).first(20), 2));
  EXPECT_TRUE(store.take_uploads().empty());
  EXPECT_EQ(store.picture(id)->rgba.size(), 24u);
}

}  // namespace
}  // namespace wq::ui
