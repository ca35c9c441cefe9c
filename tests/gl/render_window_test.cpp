/*
 * Resizes the core window that the GL tests share, polling an event pump before checking the size
 * and its change signal, then sets and reads back window properties.
 */
#include <gtest/gtest.h>

#include "engine/platform/event_pump.hpp"
#include "tests/gl/render_gl_support.hpp"

namespace sb {
namespace {

TEST(RenderWindow, SizeMinimumSizePointerAndModeReachTheWindow) {
    Window* w = gltest::gl().window.get();
    if (!w) GTEST_SKIP() << gltest::gl().error;
    EventPump pump;
    w->attach(pump);
    int changes = 0;
    auto c = w->size_changed.connect([&] { ++changes; });
    Vec2i before = w->size();

    w->set_size({900, 600});
    pump.poll();
    EXPECT_EQ(w->size(), (Vec2i{900, 600}));
    EXPECT_EQ(changes, 1);
    pump.poll();
    EXPECT_EQ(changes, 1);  // one announcement per change

    w->set_minimum_size({448, 256});
    EXPECT_EQ(w->minimum_size(), (Vec2i{448, 256}));
    w->set_pointer_visible(false);
    EXPECT_FALSE(w->is_pointer_visible());
    w->set_pointer_visible(true);
    EXPECT_TRUE(w->is_pointer_visible());
    EXPECT_FALSE(w->is_minimized());
    EXPECT_FALSE(w->is_fullscreen());

    // Other tests draw in this same window, so its earlier size is put back.
    w->set_size(before);
    pump.poll();
    // The handler holds a reference to the local `changes`, so it must not stay connected once
    // this test returns.
    w->size_changed.disconnect(c);
    EXPECT_EQ(w->size(), before);
}

}  // namespace
}  // namespace sb
