// The screen scaler: the fitting rules as a table, then the timed behaviour (minimum size, saving
// the window size, the saved settings at start, the phone's touch framing) on the engine's clock.
#include <SDL.h>

#include <cmath>

#include "engine/input/input_map.hpp"
#include "game/flow/level_loader.hpp"
#include "game/flow/main_scene.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/state/steam_manager.hpp"
#include "tests/game/presentation/screen_test_support.hpp"
#include "tests/game/save_config_support.hpp"

namespace sb::game::testing {
namespace {

// Checks how a window size becomes a view rectangle and a camera zoom, and what the screen scaler
// then does over time. The FitView tests call the sizing functions directly; the others write a
// settings file, build the store, CRT effect and scaler, or the whole main scene, and step frames
// while they change the headless display. The settings must be on disk before the scene is built,
// because they are applied in its first frame. Tests about resizing and saving first let 1.5 s
// pass, since size changes in the initial period are neither saved nor announced.
TEST(FitView, ZoomAndViewRectangleByAspectRatio) {
    struct Case {
        const char* what;
        Vec2i window;
        bool pixel_perfect;
        // In window pixels; the origin goes negative when the picture is larger than the window
        // and its edges are cut off.
        ViewRect view;
        float zoom;
        Vec2 world_seen;  // world pixels the view shows
    };
    // The picture is 448 by 256. At 1920 by 1080, pixel-perfect takes 4x, 1792 by 1024, and
    // centres it at (64, 28). Otherwise the view follows the window between ratios 1.3 and 2: 2560
    // by 1080 is cut to 2 * 1080 = 2160 wide with 200 at each side, and 1000 by 800 to 1000 / 1.3
    // = 769 high. From 1.777 up the height sets the zoom, below it the width.
    const Case cases[] = {
        {"16:9 fills the window",
         {1920, 1080},
         false,
         {0, 0, 1920, 1080},
         1080.0f / 256,
         {455.1f, 256}},
        {"16:9 pixel-perfect", {1920, 1080}, true, {64, 28, 1792, 1024}, 4.0f, {448, 256}},
        {"ultra-wide pillarbox",
         {2560, 1080},
         false,
         {200, 0, 2160, 1080},
         1080.0f / 256,
         {512, 256}},
        {"4:3 fills by width", {1024, 768}, false, {0, 0, 1024, 768}, 1024.0f / 448, {448, 336}},
        {"5:4 letterbox", {1000, 800}, false, {0, 15, 1000, 769}, 1000.0f / 448, {448, 344.5f}},
        // Eight pixels short of a 3x picture: 3x it stays, cut by four at the top and bottom.
        {"just short of 3x", {1344, 760}, true, {0, -4, 1344, 768}, 3.0f, {448, 256}},
        {"smaller than native", {300, 200}, false, {0, 0, 300, 200}, 300.0f / 448, {448, 298.7f}},
        {"smaller than native, pixel-perfect",
         {300, 200},
         true,
         {-74, -28, 448, 256},
         1.0f,
         {448, 256}},
        {"phone landscape", {2400, 1080}, false, {120, 0, 2160, 1080}, 1080.0f / 256, {512, 256}},
        {"exactly 1.777 counts as wide",
         {1777, 1000},
         false,
         {0, 0, 1777, 1000},
         1000.0f / 256,
         {454.9f, 256}},
        {"just under 1.777 fits by width",
         {1776, 1000},
         false,
         {0, 0, 1776, 1000},
         1776.0f / 448,
         {448, 252.3f}},
        {"exactly 2 fills", {2000, 1000}, false, {0, 0, 2000, 1000}, 1000.0f / 256, {512, 256}},
        {"exactly 1.3 fills",
         {1300, 1000},
         false,
         {0, 0, 1300, 1000},
         1300.0f / 448,
         {448, 344.6f}},
        {"minimised: no area", {0, 0}, false, {0, 0, 0, 0}, 1.0f, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewFit fit = fit_view(c.window, c.pixel_perfect);
        EXPECT_EQ(fit.view, c.view);
        EXPECT_NEAR(fit.zoom, c.zoom, 1e-5f);
        // View size divided by zoom is the part of the world on screen: 1920 / 4.21875 = 455.1.
        // The margin of 0.1 allows for the table's rounding.
        EXPECT_NEAR(fit.view.width / fit.zoom, c.world_seen.x, 0.1f);
        EXPECT_NEAR(fit.view.height / fit.zoom, c.world_seen.y, 0.1f);
        EXPECT_TRUE(std::isfinite(fit.zoom));
    }
}

TEST(FitView, TouchPlayZoomLeavesRoomForTheThumbs) {
    EXPECT_FLOAT_EQ(touch_play_zoom({2400, 1080}), 3.375f);  // (1080 / 256) * 0.8
    // At ratio 1.3 the width sets the zoom and nothing is taken off. At 1.4 the height sets it,
    // and the factor applies: 1000 / 256 * 0.8 = 3.125.
    EXPECT_FLOAT_EQ(touch_play_zoom({1300, 1000}), 1300.0f / 448);
    EXPECT_FLOAT_EQ(touch_play_zoom({1400, 1000}), 1000.0f / 256 * 0.8f);
    // A window without area gives 1 rather than 0, so that dividing by the zoom stays possible.
    EXPECT_FLOAT_EQ(touch_play_zoom({0, 0}), 1.0f);
}

TEST_F(ScreenTest, StartAppliesTheSavedWindowPixelPerfectAndShaderChoices) {
    Value video = windowed_video(1000, 800, true);
    video["shader_scanlines"] = false;
    video["shader_aberration"] = false;
    write_settings(settings_with_video(video));
    start();
    int announced = 0;
    // Connected before the first frame, so an announcement caused by the start itself would be
    // counted.
    scaler->size_changed.connect([&] { ++announced; });
    EXPECT_EQ(Global::get().subviewport_container.get(), scaler);
    EXPECT_TRUE(scaler->camera->is_current());
    frames(1);

    EXPECT_EQ(window(), (Vec2i{1000, 800}));
    EXPECT_FALSE(display().is_fullscreen());
    EXPECT_TRUE(scaler->pixel_perfect);
    // The largest whole zoom that fits is 2, as 1000 / 448 is 2.23. The picture is then 896 by
    // 512, with (1000 - 896) / 2 = 52 and (800 - 512) / 2 = 144 around it.
    EXPECT_EQ(display().view_rect(), (ViewRect{52, 144, 896, 512}));
    EXPECT_EQ(scaler->subviewport->size, (Vec2i{896, 512}));
    EXPECT_EQ(scaler->camera->zoom, (Vec2{2, 2}));
    EXPECT_EQ(scaler->camera->position, (Vec2{0, 0}));
    EXPECT_EQ(scaler->camera->global_position(), (Vec2{224, 128}));  // the native picture's middle
    EXPECT_TRUE(crt->curvature() && crt->distortion());
    EXPECT_FALSE(crt->scanlines() || crt->aberration());
    EXPECT_EQ(crt->size, (Vec2{896, 512}));
    EXPECT_EQ(crt->position, (Vec2{52, 144}));

    // The sizes the start itself causes are neither saved nor announced.
    seconds(3);
    // Three seconds cover the initial period and the one-second delay of a save, so a save armed
    // at the start would have landed by now.
    EXPECT_EQ(files.settings_writes, 0);
    EXPECT_EQ(announced, 0);
}

TEST_F(ScreenTest, ATooSmallWindowGrowsToTheNativePicture0_1SecondsAfterTheFit) {
    write_settings(settings_with_video(windowed_video(1000, 800)));
    start();
    seconds(1.5);
    display().set_window_size({300, 200});
    // The check comes 0.1 s, or six frames, after the fit: five frames leave the window small and
    // the sixth enlarges it.
    frames(5);
    EXPECT_EQ(window(), (Vec2i{300, 200}));
    frames(1);
    EXPECT_EQ(window(), (Vec2i{448, 256}));
    EXPECT_EQ(display().view_rect(), (ViewRect{0, 0, 448, 256}));

    // Each axis by itself; a later fit replaces a pending check.
    display().set_window_size({300, 900});
    frames(3);
    // Comes three frames into the wait of the first size and starts it anew. Five frames later the
    // first check would have been due already, yet nothing has moved; on the sixth the height
    // alone grows, from 100 to 256.
    display().set_window_size({1200, 100});
    frames(5);
    EXPECT_EQ(window(), (Vec2i{1200, 100}));
    frames(1);
    EXPECT_EQ(window(), (Vec2i{1200, 256}));
}

TEST_F(ScreenTest, DraggingTheEdgeFor3SecondsSavesOnce1SecondAfterTheDragEnds) {
    write_settings(settings_with_video(windowed_video(1000, 800)));
    start();
    int announced = 0;
    scaler->size_changed.connect([&] { ++announced; });
    seconds(1.5);
    // Resizes during the initial period are not saved, so the counts below mean something only
    // once it is over.
    ASSERT_FALSE(scaler->is_initial_period());

    for (int i = 1; i <= 180; ++i) {
        // A new size in each of 180 frames, ending at 1000 + 180 by 800 + 90. Each one restarts
        // the one-second wait, so no save happens during the drag.
        display().set_window_size({1000 + i, 800 + i / 2});
        frames(1);
    }
    EXPECT_EQ(files.settings_writes, 0);
    EXPECT_EQ(announced, 180);  // every change is announced, at the end of its frame
    frames(58);                 // the last change was 59 frames ago
    EXPECT_EQ(files.settings_writes, 0);
    // The sixtieth frame after the last change completes the second.
    frames(1);
    EXPECT_EQ(files.settings_writes, 1);
    seconds(3);
    EXPECT_EQ(files.settings_writes, 1);

    Value saved = saved_settings()["video"];
    EXPECT_EQ(saved["fullscreen"], false);
    // The save holds the last size of the drag, 1180 by 890.
    EXPECT_EQ(saved["window_resolution"], Value::array({1180, 890}));
    EXPECT_EQ(saved["pixel_perfect"], false);  // the rest of "video" is kept
}

TEST_F(ScreenTest, ASaveRecordsFullScreenAndKeepsTheWindowedSizeOtherwise) {
    write_settings(settings_with_video(windowed_video(1000, 800)));
    start();
    seconds(1.5);
    struct Step {
        const char* what;
        bool fullscreen, maximized;
        Vec2i size;
        bool saved_fullscreen;
        // The size expected in the file: it follows the window only when that is neither full
        // screen nor maximised, so leaving either mode can bring the old size back.
        Vec2i saved_size;
    };
    const Step steps[] = {
        {"full screen", true, false, {1920, 1080}, true, {1000, 800}},
        {"maximised", false, true, {1900, 1000}, false, {1000, 800}},
        {"plain window", false, false, {900, 700}, false, {900, 700}},
    };
    // The steps build on each other: the first two must leave 1000 by 800 in the file, and the
    // last replaces it.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        display().set_fullscreen(s.fullscreen);
        display().set_maximized(s.maximized);
        // The mode is set first, so it is already in force when the size change arms the save.
        display().set_window_size(s.size);
        seconds(1.1);
        Value video = saved_settings()["video"];
        EXPECT_EQ(video["fullscreen"], s.saved_fullscreen);
        EXPECT_EQ(video["window_resolution"], Value::array({s.saved_size.x, s.saved_size.y}));
    }
}

TEST_F(ScreenTest, AMinimisedWindowIsNeitherFittedNorEnlargedNorSaved) {
    // Full screen, then alt-tab: the window is minimised and reports 0 by 0.
    write_settings(settings_with_video(SaveLoad::default_video()));
    start({1920, 1080});
    seconds(1.5);
    ASSERT_TRUE(display().is_fullscreen());
    int announced = 0;
    scaler->size_changed.connect([&] { ++announced; });
    display().set_window_size({1900, 1000});  // arms a save...
    frames(30);
    // Half a second into the save's one-second wait, so it comes due during the 3 s below.
    display().set_minimized(true);  // ...that comes due while minimised
    display().set_window_size({0, 0});
    seconds(3);

    EXPECT_EQ(files.settings_writes, 0);
    EXPECT_EQ(window(), (Vec2i{0, 0}));  // not "enlarged" behind the player's back
    // The last real fit is kept, so the camera does not get a zoom worked out from a window of no
    // size.
    EXPECT_EQ(scaler->current_fit().view, (ViewRect{0, 0, 1900, 1000}));
    EXPECT_TRUE(std::isfinite(scaler->camera->zoom.x));
    // Only the change to 1900 by 1000 is announced, not the drop to 0 by 0.
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(saved_settings()["video"]["fullscreen"], true);

    // Restored: fitted and saved as full screen again.
    display().set_minimized(false);
    display().set_window_size({1920, 1080});
    seconds(1.1);
    EXPECT_EQ(files.settings_writes, 1);
    EXPECT_EQ(saved_settings()["video"]["fullscreen"], true);
    // Still the default size, because a save in full screen leaves the stored window size alone.
    EXPECT_EQ(saved_settings()["video"]["window_resolution"], Value::array({448, 256}));
    EXPECT_EQ(scaler->current_fit().view, (ViewRect{0, 0, 1920, 1080}));
}

TEST_F(ScreenTest, SettingsWithoutAUsableVideoKeepEverythingElse) {
    Value controls = {
        {"left_l", Value::array({{{"type", "key"}, {"keycode", 97}, {"physical_keycode", 4}}})}};
    Value audio = {{"master", 40}, {"music", 70}, {"sounds", 90}};
    // The three cases are a missing section, a string and an array; none of them is the object the
    // settings need.
    for (Value video : {Value(), Value("broken"), Value::array({1, 2})}) {
        SCOPED_TRACE(video.dump());
        Value settings = {
            {"language", "es"}, {"audio", audio}, {"controls", controls}, {"keyboard_test", true}};
        // The null case leaves the key out altogether instead of writing a null.
        if (!video.is_null()) settings["video"] = video;
        write_settings(settings);
        // Each case needs a new tree, because the settings are read and applied at a start.
        restart();
        start();
        frames(2);

        Value saved = saved_settings();
        // The repaired section is written back to the file, while the checks below see that the
        // sections beside it come through unchanged.
        EXPECT_EQ(saved["video"], SaveLoad::default_video());
        EXPECT_EQ(saved["language"], "es");
        EXPECT_EQ(saved["audio"], audio);
        EXPECT_EQ(saved["controls"], controls);
        EXPECT_EQ(saved["keyboard_test"], true);
        EXPECT_TRUE(display().is_fullscreen());  // the defaults were applied
        EXPECT_TRUE(crt->curvature() && crt->scanlines() && crt->distortion() && crt->aberration());
    }
}

TEST_F(ScreenTest, OneSecondAfterStartAWindowModeThatDidNotTakeIsAskedForAgain) {
    // The settings ask for full screen, but the system left the window windowed.
    write_settings(settings_with_video(SaveLoad::default_video()));
    start();
    frames(1);
    ASSERT_TRUE(display().is_fullscreen());
    // Undoes the mode after the first frame has applied it, as a system that ignored the request
    // would.
    display().set_fullscreen(false);
    // With the first frame this makes 59, one short of the second at which the mode is checked.
    // The two frames below go past it.
    frames(58);
    EXPECT_FALSE(display().is_fullscreen());
    frames(2);
    EXPECT_TRUE(display().is_fullscreen());

    // The settings ask for a window, but it came up full screen.
    write_settings(settings_with_video(windowed_video(1000, 800)));
    // A new tree begins a new initial period, and with it another check after one second.
    restart();
    start();
    frames(1);
    ASSERT_EQ(window(), (Vec2i{1000, 800}));
    display().set_fullscreen(true);
    display().set_window_size({1920, 1080});
    seconds(1.1);
    // Both the mode and the saved size are asked for again; leaving full screen alone would keep
    // 1920 by 1080.
    EXPECT_FALSE(display().is_fullscreen());
    EXPECT_EQ(window(), (Vec2i{1000, 800}));
}

TEST_F(ScreenTest, AWindowChosenOnTheCommandLineKeepsItsModeAndSize) {
    write_settings(settings_with_video(SaveLoad::default_video()));
    start({1344, 760});
    // Set before the first frame, which is when the saved full screen would otherwise be applied.
    scaler->window_from_command_line = true;
    Value video = SaveLoad::default_video();
    video["pixel_perfect"] = true;
    // Pixel-perfect is still taken from the settings: the view below is the 3x picture, 768 high
    // in a window of 760, so its top is at -4.
    store->save_settings("video", video);
    seconds(2);
    EXPECT_FALSE(display().is_fullscreen());
    EXPECT_EQ(window(), (Vec2i{1344, 760}));
    EXPECT_EQ(display().view_rect(), (ViewRect{0, -4, 1344, 768}));
}

// The phone build, through the main scene: the loader reports play and the tracker the device.
class PhoneScreenTest : public ScreenTest {
  protected:
    // Replaces the base set-up, so that the globals describe the phone build before the scene is
    // made. The base tear-down puts the desktop flags back.
    void SetUp() override { Global::reinit(BuildFlags{true, false}); }
    // The main scene makes its own store, effect and scaler, so the fixture's pointers to them
    // stay null here; reach them through the returned scene. The window has its size before the
    // build, and two frames let the start finish.
    MainScene* start_main(Vec2i window) {
        display().set_window_size(window);
        SaveLoadConfig config = scratch_save_config(dir.path());
        MainScene* main = build_main_scene(tree(), config);
        frames(2);
        return main;
    }
};

TEST_F(PhoneScreenTest, TouchPlayZoomsOutAndLowersTheCamera) {
    MainScene* main = start_main({2400, 1080});
    auto* s = static_cast<SubViewportContainer*>(main->subviewport_container.get());
    LevelLoader* loader = main->level_loader.get();
    ASSERT_TRUE(s && loader);
    ASSERT_EQ(Global::get().general_input_controller->last_action_device,
              GeneralInputController::DEVICE_TOUCH);

    // The framing changes within this call: the checks below run without a frame in between.
    loader->set_playing(true);
    EXPECT_FLOAT_EQ(s->camera->zoom.x, 3.375f);
    // The camera sits 30 lower, which moves the picture up on the screen.
    EXPECT_EQ(s->camera->position, (Vec2{0, 30}));
    EXPECT_EQ(s->current_fit().view, (ViewRect{120, 0, 2160, 1080}));  // the view itself stays
    // Every fit re-applies it while play goes on.
    display().set_window_size({2340, 1080});
    EXPECT_FLOAT_EQ(s->camera->zoom.x, 3.375f);

    // A counter screen forces the desktop picture for the one call.
    loader->force_desktop_screen = true;
    // With the flag set, this gives the normal zoom although touch play is still going on.
    s->restore_normal_screen_for_mobile();
    EXPECT_FLOAT_EQ(s->camera->zoom.x, 1080.0f / 256);
    EXPECT_EQ(s->camera->position, (Vec2{0, 0}));
    // Cleared again, so that the next check depends on the device alone.
    loader->force_desktop_screen = false;

    // A controller takes over: the normal picture.
    Global::get().general_input_controller->last_action_device =
        GeneralInputController::DEVICE_CONTROLLER;
    s->on_size_changed();
    // Full height zoom, 1080 / 256 = 4.21875, without the touch factor of 0.8.
    EXPECT_FLOAT_EQ(s->camera->zoom.x, 1080.0f / 256);

    // Not playing: the touch zoom, but the camera stays level.
    Global::get().general_input_controller->last_action_device =
        GeneralInputController::DEVICE_TOUCH;
    loader->set_playing(false);
    s->adapt_level_screen_for_mobile();
    EXPECT_FLOAT_EQ(s->camera->zoom.x, 3.375f);
    EXPECT_EQ(s->camera->position.y, 0.0f);
}

TEST_F(ScreenTest, TheMainSceneWiresTheScalerAndTheCrtToItsControllers) {
    SaveLoadConfig config = scratch_save_config(dir.path());
    // Must be on disk before build_main_scene, because the store reads it at the start.
    write_settings(settings_with_video(windowed_video(1000, 800)));
    MainScene* main = build_main_scene(tree(), config);
    seconds(1.5);
    auto* s = dynamic_cast<SubViewportContainer*>(main->subviewport_container.get());
    auto* c = dynamic_cast<CrtShader*>(main->CRT_shader.get());
    ASSERT_TRUE(s && c);
    // The loader has to hold the same scaler and effect as the scene: it passes on play and deaths
    // to them, so a second instance would leave the screen unchanged.
    EXPECT_EQ(main->level_loader->subviewport_container.get(), s);
    EXPECT_EQ(main->level_loader->CRT_shader.get(), c);
    EXPECT_EQ(s->save_load.get(), main->save_load.get());
    EXPECT_EQ(display().post_effect, c->material());
    EXPECT_EQ(window(), (Vec2i{1000, 800}));

    // The full-screen key goes through the input tracker to the window and the scaler.
    auto key = [&](bool down) {
        // Sent in through the input map as a real key press would be, so the whole way from the
        // key to the window is tested.
        InputMap::of(tree()).parse_input_event(
            InputEvent::key(SDL_GetKeyFromScancode(SDL_SCANCODE_F11), SDL_SCANCODE_F11, down));
    };
    key(true);
    EXPECT_TRUE(display().is_fullscreen());
    EXPECT_TRUE(s->is_resolution_save_pending());
    // The key has to come up before the second press below can count as a new one.
    key(false);
    seconds(1.1);
    EXPECT_EQ(saved_settings()["video"]["fullscreen"], true);
    display().set_window_size({1920, 1080});  // what the system does for full screen
    key(true);
    key(false);
    EXPECT_FALSE(display().is_fullscreen());
    // The size comes back from the settings, where the save made in full screen had left 1000 by
    // 800 in place.
    EXPECT_EQ(window(), (Vec2i{1000, 800}));

    // A death flashes the CRT effect.
    main->level_loader->reset_level(false);
    EXPECT_TRUE(c->is_flashing());
}

}  // namespace
}  // namespace sb::game::testing
