/*
 * Checks the view side of rendering with no window open: the mapping from world to pixels, the
 * choice of the current camera, effect parameters, window sizes and the renderer that draws
 * nothing. Camera2D nodes live in a SceneTree and are turned into a plain ViewCamera, the same
 * type the mapping tests fill in by hand and draw_view takes.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/render/color_rect.hpp"
#include "engine/render/display.hpp"
#include "engine/render/null_renderer.hpp"
#include "engine/render/post_effect.hpp"

namespace sb {
namespace {

TEST(ViewCamera, MapsWorldToViewPixels) {
    struct Case {
        ViewCamera cam;
        Vec2 world, view;
    };
    // The zoom is 1080 / 256, so 256 world units fill the view's height. World (0, 0) then lands
    // at x = 960 - 224 * 4.21875 = 15 and y = 540 - 128 * 4.21875 = 0.
    ViewCamera centred{{224, 128}, {4.21875f, 4.21875f}, {}, true};
    // Without centring, the position is the view's top left corner: world (10, 40) is (10, 10)
    // away from it, which zoom 2 turns into pixel (20, 20).
    ViewCamera top_left{{0, 30}, {2, 2}, {}, false};
    // The offset shifts the point looked at, so (224 + 10, 128 - 5) = (234, 123) is what lands in
    // the middle of the view.
    ViewCamera offset{{224, 128}, {1, 1}, {10, -5}, true};
    const Case cases[] = {
        {centred, {224, 128}, {960, 540}}, {centred, {0, 0}, {960 - 224 * 4.21875f, 0}},
        {top_left, {0, 30}, {0, 0}},       {top_left, {10, 40}, {20, 20}},
        {offset, {234, 123}, {960, 540}},
    };
    for (const Case& c : cases) {
        Vec2 v = c.cam.world_to_view({1920, 1080}).xform(c.world);
        EXPECT_NEAR(v.x, c.view.x, 1e-3f);
        EXPECT_NEAR(v.y, c.view.y, 1e-3f);
    }
    Rect2 seen = centred.visible_world_rect({1920, 1080});
    EXPECT_NEAR(seen.size.y, 256.0f, 1e-3f);
    // The view is 1920 / 4.21875, about 455.1 units wide, so its left edge lies at about -3.6, a
    // little outside the world's origin.
    EXPECT_NEAR(seen.position.x, 224.0f - 960.0f / 4.21875f, 1e-3f);
}

TEST(Camera2D, TheCurrentCameraIsTheLastMadeCurrentElseTheFirstEnabled) {
    SceneTree tree;
    auto* a = tree.root()->add<Camera2D>("A");
    auto* b = tree.root()->add<Camera2D>("B");
    EXPECT_EQ(Camera2D::find_current(tree.root()), a);
    b->make_current();
    EXPECT_EQ(Camera2D::find_current(tree.root()), b);
    EXPECT_FALSE(a->is_current());
    // b was the last made current, but a disabled camera does not count, so the choice falls back
    // to a. Once a is removed only the disabled b remains, and the result is null.
    b->enabled = false;
    EXPECT_EQ(Camera2D::find_current(tree.root()), a);
    tree.root()->remove_child(a);
    EXPECT_EQ(Camera2D::find_current(tree.root()), nullptr);

    auto* parent = tree.root()->add<Node2D>();
    parent->position = {100, 0};
    auto* c = parent->add<Camera2D>();
    c->position = {5, 6};
    c->zoom = {3, 3};
    c->offset = {0, 30};
    c->anchor_mode = Camera2D::AnchorMode::FixedTopLeft;
    // The view takes the camera's place in the world, 100 + 5 = 105 across, and carries the offset
    // separately instead of adding it in.
    ViewCamera v = c->view_camera();
    EXPECT_EQ(v.position, (Vec2{105, 6}));
    EXPECT_EQ(v.offset, (Vec2{0, 30}));
    EXPECT_FALSE(v.centered);
}

TEST(PostEffect, NamedParametersAreCheckedByNameAndType) {
    PostEffect fx("crt", "void main() { frag_color = picture(uv); }",
                  {{"warp_amount", 0.3f}, {"roll", true}, {"resolution", Vec2{448, 256}}});
    EXPECT_EQ(fx.get_float("warp_amount"), 0.3f);
    uint64_t v = fx.version();
    EXPECT_TRUE(fx.set_shader_parameter("warp_amount", 0.0f));
    EXPECT_TRUE(fx.set_shader_parameter("warp_amount", 1));  // a whole number for a real
    EXPECT_EQ(fx.get_float("warp_amount"), 1.0f);
    EXPECT_GT(fx.version(), v);
    EXPECT_TRUE(fx.set_shader_parameter("resolution", Vec2{512, 256}));
    EXPECT_EQ(std::get<Vec2>(*fx.get_shader_parameter("resolution")), (Vec2{512, 256}));

    log::Capture capture;
    // A misspelt name must be refused and logged, not added as a new parameter.
    EXPECT_FALSE(fx.set_shader_parameter("warp_amout", 0.1f));
    EXPECT_FALSE(fx.set_shader_parameter("roll", 0.5f));
    EXPECT_TRUE(capture.contains("crt: no parameter named \"warp_amout\""));
    EXPECT_TRUE(capture.contains("\"roll\" has another type"));
    // The refused real number must leave the old value and its type in place; std::get would throw
    // if the type had changed.
    EXPECT_TRUE(std::get<bool>(*fx.get_shader_parameter("roll")));
    EXPECT_FALSE(fx.get_shader_parameter("nothing").has_value());
}

TEST(Display, HeadlessKeepsTheWindowValuesAndAnnouncesSizeChanges) {
    Display d;
    int changes = 0;
    d.size_changed.connect([&] { ++changes; });
    d.set_minimum_size({448, 256});
    d.set_window_size({300, 200});
    EXPECT_EQ(d.window_size(), (Vec2i{448, 256}));
    EXPECT_EQ(changes, 0);  // clamped to the size it already had
    d.set_window_size({1920, 1080});
    // Setting the same size again announces nothing, which is why the count stays at one.
    d.set_window_size({1920, 1080});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(d.view_rect(), (ViewRect{0, 0, 1920, 1080}));
    // This is 448 by 256 scaled by 4 and centred in the window: (1920 - 1792) / 2 = 64 and (1080 -
    // 1024) / 2 = 28. Before this call the view filled the whole window.
    d.set_view_rect({64, 28, 1792, 1024});
    EXPECT_EQ(d.view_rect(), (ViewRect{64, 28, 1792, 1024}));
    d.set_fullscreen(true);
    EXPECT_TRUE(d.is_fullscreen());

    NullRenderer r;
    std::string why;
    d.request_capture([&](Result<Image> img) { why = img ? "" : img.error(); });
    // The callback must run even though this renderer has no picture to give, and it must receive
    // an error. If it were dropped, the message would stay as it was and the check below would
    // fail.
    d.run_captures(r);
    EXPECT_NE(why, "");
}

TEST(NullRenderer, WalksTheSceneSoDrawingCodeRuns) {
    SceneTree tree;
    tree.root()->add<ColorRect>("R", Vec2{4, 4}, Color{});
    auto* hidden = tree.root()->add<ColorRect>("H", Vec2{4, 4}, Color{});
    hidden->visible = false;
    NullRenderer r;
    r.set_view_rect({0, 0, 448, 256});
    r.draw_view(tree.root(), ViewCamera{}, tree.service<TextureRegistry>());
    // Two rectangles are in the tree, but the hidden one must not be counted.
    EXPECT_EQ(r.last_sprite_count(), 1u);
    EXPECT_FALSE(r.capture());
}

}  // namespace
}  // namespace sb
