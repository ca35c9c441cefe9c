/*
 * Tests how sprites are collected, culled, sorted and turned into vertices. Callers hand quads to
 * the batch, which drops those that cannot be seen; build then sorts by z, applies the view
 * transform and writes four vertices per quad, grouped into runs that share a texture. Vertices,
 * runs and stored sprites can be read back, so no graphics device is needed. A last test covers
 * how Sprite2D picks its source region and its rectangle.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/render/sprite2d.hpp"
#include "engine/render/sprite_batch.hpp"

namespace sb {
namespace {

// A 4 by 4 quad whose origin is its top left corner. Texture id 0 is kept as it is by build,
// unlike an unknown id, which becomes the placeholder.
SpriteDraw quad(int z, TextureId tex = 0, Color c = {}) {
    SpriteDraw d;
    d.texture = tex;
    d.size = {4.0f, 4.0f};
    d.region = Rect2{{0, 0}, {4, 4}};
    d.z = z;
    d.modulate = c;
    return d;
}

TEST(SpriteBatch, SortsByZKeepingDrawOrderAndSplitsRunsByTexture) {
    TextureRegistry reg;
    Texture a = reg.create("a", Image(8, 8));
    Texture b = reg.create("b", Image(8, 8));
    SpriteBatch batch;
    // Tags in the red channel tell the quads apart after sorting.
    auto tagged = [&](int z, TextureId t, int tag) {
        return quad(z, t, Color::rgba8(uint8_t(tag), 0, 0));
    };
    batch.draw_sprite(tagged(2, a.id, 1));
    batch.draw_sprite(tagged(0, a.id, 2));
    batch.draw_sprite(tagged(2, a.id, 3));
    batch.draw_sprite(tagged(0, b.id, 4));
    batch.draw_sprite(tagged(-1, 0, 5));
    batch.build(Transform2D{}, reg);

    std::vector<int> order;
    // A quad owns four vertices in a row, so every fourth one is a first corner; the low byte of
    // its colour is the red channel with the tag.
    for (size_t q = 0; q < batch.vertices().size() / 4; ++q)
        order.push_back(int(batch.vertices()[q * 4].rgba & 0xff));
    EXPECT_EQ(order, (std::vector<int>{5, 2, 4, 1, 3}));
    // The order 5, 2, 4, 1, 3 gives runs of 1, 1, 1 and 2 quads. Texture a appears twice because
    // joining its runs would move quads across b and break the z order.
    ASSERT_EQ(batch.runs().size(), 4u);
    EXPECT_EQ(batch.runs()[0].texture, 0u);
    EXPECT_EQ(batch.runs()[1].texture, a.id);
    EXPECT_EQ(batch.runs()[2].texture, b.id);
    EXPECT_EQ(batch.runs()[3].texture, a.id);
    EXPECT_EQ(batch.runs()[3].quad_count, 2u);
}

TEST(SpriteBatch, MapsRegionsFlipsAndTransforms) {
    TextureRegistry reg;
    Texture t = reg.create("sheet", Image(32, 16));
    SpriteDraw d = quad(0, t.id);
    d.region = Rect2{{16, 0}, {16, 16}};
    d.size = {16, 16};
    d.flip_h = true;
    d.transform = Transform2D::make({10, 20}, 0.0f, {1, 1});
    SpriteBatch batch;
    batch.draw_sprite(d);
    // A camera zoom of 2 with the world shifted by (-5, 0).
    Transform2D view = Transform2D::make({-10, 0}, 0.0f, {2, 2});
    batch.build(view, reg);
    const auto& v = batch.vertices();
    ASSERT_EQ(v.size(), 4u);
    // Corners run clockwise from the top left. The first is 10 * 2 - 10 = 10 and 20 * 2 = 40; the
    // third, at (26, 36) in the world, becomes (42, 72).
    EXPECT_FLOAT_EQ(v[0].x, 10.0f);
    EXPECT_FLOAT_EQ(v[0].y, 40.0f);
    EXPECT_FLOAT_EQ(v[2].x, 42.0f);
    EXPECT_FLOAT_EQ(v[2].y, 72.0f);
    // Flipped: the left edge samples the region's right edge.
    EXPECT_FLOAT_EQ(v[0].u, 1.0f);
    EXPECT_FLOAT_EQ(v[1].u, 0.5f);
    EXPECT_FLOAT_EQ(v[0].v, 0.0f);
    EXPECT_FLOAT_EQ(v[3].v, 1.0f);
}

TEST(SpriteBatch, SnapsUnrotatedQuadsToWholePixelsWithoutChangingTheirSize) {
    TextureRegistry reg;
    SpriteDraw d = quad(0);
    d.size = {3, 3};
    d.transform = Transform2D::make({1.4f, 2.6f}, 0.0f, {1, 1});
    SpriteBatch batch;
    batch.draw_sprite(d);
    // The second quad turns about its own origin, so its first corner, vertex 4, should stay at
    // the unrounded position.
    d.transform = Transform2D::make({1.4f, 2.6f}, 0.3f, {1, 1});
    batch.draw_sprite(d);
    batch.build(Transform2D{}, reg);
    const auto& v = batch.vertices();
    EXPECT_FLOAT_EQ(v[0].x, 1.0f);
    EXPECT_FLOAT_EQ(v[0].y, 3.0f);
    EXPECT_FLOAT_EQ(v[2].x - v[0].x, 3.0f);
    // A rotated quad keeps its exact place.
    EXPECT_FLOAT_EQ(v[4].x, 1.4f);
    EXPECT_FLOAT_EQ(v[4].y, 2.6f);
}

TEST(SpriteBatch, UnknownTextureDrawsThePlaceholderAndInvisibleQuadsAreDropped) {
    TextureRegistry reg;
    SpriteBatch batch;
    batch.draw_sprite(quad(0, 999));
    // Zero alpha makes this quad invisible, so a single quad with four vertices remains.
    batch.draw_sprite(quad(0, 0, Color{1, 1, 1, 0}));
    batch.build(Transform2D{}, reg);
    ASSERT_EQ(batch.runs().size(), 1u);
    EXPECT_EQ(batch.runs()[0].texture, reg.placeholder().id);
    EXPECT_EQ(batch.vertices().size(), 4u);
    EXPECT_FLOAT_EQ(batch.vertices()[2].u, 1.0f);
}

TEST(SpriteBatch, LeavesOutQuadsWhollyOutsideTheVisibleWorldOnly) {
    SpriteBatch batch;
    batch.visible_world = Rect2{{0.0f, 0.0f}, {100.0f, 50.0f}};
    struct Case {
        const char* what;
        Transform2D xf;
        bool kept;
    };
    // clang-format off
    const Case cases[] = {
        {"inside",                Transform2D::make({10, 10}, 0.0f, {1, 1}),    true},
        {"across the left edge",  Transform2D::make({-2, 10}, 0.0f, {1, 1}),    true},
        {"left of it",            Transform2D::make({-5, 10}, 0.0f, {1, 1}),    false},
        {"below it",              Transform2D::make({10, 51}, 0.0f, {1, 1}),    false},
        {"mirrored back into it", Transform2D::make({102, 10}, 0.0f, {-1, 1}),  true},
        {"rotated out of it",     Transform2D::make({-1, 10}, 1.5708f, {1, 1}), false},
        {"rotated across it",     Transform2D::make({3, 10}, 1.5708f, {1, 1}),  true},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Clearing removes the sprites but keeps visible_world, which was set once before the
        // loop.
        batch.clear();
        SpriteDraw d = quad(0);
        d.transform = c.xf;
        batch.draw_sprite(d);
        // The count is read without a build, so culling has to happen when the sprite is drawn
        // into the batch.
        EXPECT_EQ(batch.sprite_count(), c.kept ? 1u : 0u) << c.what;
    }
    // Without a visible rectangle everything is kept.
    batch.clear();
    batch.visible_world.reset();
    SpriteDraw far = quad(0);
    far.transform = Transform2D::make({5000, 5000}, 0.0f, {1, 1});
    batch.draw_sprite(far);
    EXPECT_EQ(batch.sprite_count(), 1u);
}

TEST(Sprite2D, CentresAndPicksSheetCells) {
    TextureRegistry reg;
    Sprite2D s;
    s.texture = reg.create("sheet", Image(64, 32));
    s.hframes = 4;
    s.vframes = 2;
    // The cells are 16 by 16 and numbered row by row, so 5 is column 1 of row 1.
    s.frame = 5;
    EXPECT_EQ(s.source_rect(), (Rect2{{16, 16}, {16, 16}}));
    EXPECT_EQ(s.get_rect(), (Rect2{{-8, -8}, {16, 16}}));
    s.frame = 99;  // clamped to the last cell
    EXPECT_EQ(s.source_rect(), (Rect2{{48, 16}, {16, 16}}));
    s.centered = false;
    s.offset = {1, 2};
    s.hframes = s.vframes = 1;
    s.region_enabled = true;
    s.region_rect = Rect2{{4, 4}, {7, 5}};
    // With the region enabled, the size comes from region_rect rather than the texture, and
    // without centring the rectangle starts at the offset.
    EXPECT_EQ(s.get_rect(), (Rect2{{1, 2}, {7, 5}}));
}

}  // namespace
}  // namespace sb
