// The CRT effect's parameters: the four switches, the geometry the scaler hands it, and the death
// flash at chosen times on the engine's clock.
#include <map>

#include "tests/game/presentation/screen_test_support.hpp"

namespace sb::game::testing {
namespace {

using Params = std::map<std::string, sb::ShaderValue>;

// Drives a CrtShader inside a real tree and reads its material's parameters after each action. The
// switches write fixed on and off values; a death flash moves aberration, roll speed and
// distortion up and back over time, so the tests step the tree by whole frames and compare
// samples. A flash, whether finished or cut short by a switch, must leave the values the switches
// call for. The final test uses the whole screen setup instead, because the warp scale depends on
// how the scaler fits the picture into the window.
class CrtTest : public ::testing::Test {
  protected:
    void SetUp() override { crt = tree.root()->add<CrtShader>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) tree.iteration(sb::SceneTree::PHYSICS_DELTA);
    }
    float p(const char* name) const { return crt->get_float(name); }
    void set_switches(bool curvature, bool scanlines, bool distortion, bool aberration) {
        crt->set_curvature(curvature);
        crt->set_scanlines(scanlines);
        crt->set_distortion(distortion);
        crt->set_aberration(aberration);
    }

    sb::SceneTree tree;
    CrtShader* crt = nullptr;
};

TEST_F(CrtTest, EachSwitchWritesItsOnAndOffValuesAndNothingElse) {
    auto curvature = [](CrtShader& crt, bool on) { crt.set_curvature(on); };
    auto scanlines = [](CrtShader& crt, bool on) { crt.set_scanlines(on); };
    auto distortion = [](CrtShader& crt, bool on) { crt.set_distortion(on); };
    auto aberration = [](CrtShader& crt, bool on) { crt.set_aberration(on); };
    struct Case {
        const char* what;
        void (*set)(CrtShader&, bool);
        bool state;
        Params expected;
    };
    const Case cases[] = {
        {"curvature on", curvature, true, {{"warp_amount", 0.3f}, {"vignette_intensity", 0.3f}}},
        {"curvature off", curvature, false, {{"warp_amount", 0.0f}, {"vignette_intensity", 0.0f}}},
        {"scanlines on", scanlines, true, {{"scanlines_opacity", 0.25f}, {"brightness", 1.25f}}},
        // Without the lines the picture is dimmed below full, not left at 1.
        {"scanlines off", scanlines, false, {{"scanlines_opacity", 0.0f}, {"brightness", 0.95f}}},
        {"distortion on",
         distortion,
         true,
         {{"noise_opacity", 0.12f}, {"distort_intensity", 0.002f}, {"roll", true}}},
        {"distortion off",
         distortion,
         false,
         {{"noise_opacity", 0.0f}, {"distort_intensity", 0.0f}, {"roll", false}}},
        {"aberration on", aberration, true, {{"aberration", 0.005f}}},
        {"aberration off", aberration, false, {{"aberration", 0.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Start from the opposite state so every written value is a change.
        c.set(*crt, !c.state);
        Params before = crt->material()->parameters();
        c.set(*crt, c.state);
        // The loop runs over all parameters of the material, not just the expected ones, so a
        // switch that touched another's value would show as a difference from before.
        for (const auto& [name, value] : crt->material()->parameters()) {
            auto it = c.expected.find(name);
            if (it == c.expected.end())
                EXPECT_EQ(value, before.at(name)) << name << " changed";
            else
                EXPECT_EQ(value, it->second) << name;
        }
    }
}

TEST_F(CrtTest, ItIsTheDisplaysEffectAndKeepsTheEffectsOwnValuesAsResting) {
    EXPECT_EQ(tree.service<sb::Display>().post_effect, crt->material());
    // Read from the effect on entering, before any switch is set.
    EXPECT_FLOAT_EQ(crt->resting_aberration(), 0.005f);
    EXPECT_FLOAT_EQ(crt->resting_roll_speed(), 1.0f);
    EXPECT_FLOAT_EQ(crt->resting_distort_intensity(), 0.002f);
    EXPECT_FLOAT_EQ(crt->roll_size(), 15.0f);
    EXPECT_TRUE(crt->curvature() && crt->scanlines() && crt->distortion() && crt->aberration());
    // Leaving the tree must also take the effect off the display, or post_effect would go on
    // naming the material of a node that has left.
    auto node = tree.root()->remove_child(crt);
    EXPECT_EQ(tree.service<sb::Display>().post_effect, nullptr);
}

TEST_F(CrtTest, WithEverySwitchOffAPlainCopyAtTheDimmedBrightnessStandsIn) {
    set_switches(false, false, false, false);
    ASSERT_TRUE(crt->material()->stand_in);
    // This is the brightness the scanlines switch writes when off, so the plain copy shows the
    // picture as bright as the full effect would.
    EXPECT_FLOAT_EQ(crt->material()->stand_in->get_float("brightness"), 0.95f);
    // Any one switch brings the whole effect back.
    for (int on = 0; on < 4; ++on) {
        set_switches(on == 0, on == 1, on == 2, on == 3);
        EXPECT_FALSE(crt->material()->stand_in) << "switch " << on;
    }
}

TEST_F(CrtTest, TheDeathFlashRisesFor0_2SecondsAndReturnsFor0_2) {
    struct Sample {
        int frame;  // 60 a second
        float aberration, roll_speed, distort;
    };
    struct Case {
        const char* what;
        bool distortion, aberration;
        // Frames count from the death and must ascend, since the loop runs the difference: 6, then
        // 12 - 6 = 6 more. Frame 6 is halfway up, so aberration is (0.005 + 0.02) / 2 = 0.0125 and
        // roll speed (1 + 4.5) / 2 = 2.75. Frame 12 is the peak at 0.2 seconds, frame 24 the end
        // at 0.4, and frame 40 shows that nothing moves afterwards.
        std::vector<Sample> samples;
    };
    // Resting: aberration 0.005, roll speed 1, distortion 0.002; peaks 0.02, 4.5, 0.02. A switch
    // that is off keeps its off value (0) and roll speed its resting value.
    const Case cases[] = {
        {"both on",
         true,
         true,
         {{6, 0.0125f, 2.75f, 0.011f},
          {12, 0.02f, 4.5f, 0.02f},
          {18, 0.0125f, 2.75f, 0.011f},
          {24, 0.005f, 1.0f, 0.002f},
          {40, 0.005f, 1.0f, 0.002f}}},
        {"aberration off, distortion on",
         true,
         false,
         {{6, 0.0f, 2.75f, 0.011f}, {12, 0.0f, 4.5f, 0.02f}, {24, 0.0f, 1.0f, 0.002f}}},
        {"aberration on, distortion off",
         false,
         true,
         {{6, 0.0125f, 1.0f, 0.0f}, {12, 0.02f, 1.0f, 0.0f}, {24, 0.005f, 1.0f, 0.0f}}},
        {"both off", false, false, {{6, 0.0f, 1.0f, 0.0f}, {24, 0.0f, 1.0f, 0.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_switches(true, true, c.distortion, c.aberration);
        Params before = crt->material()->parameters();
        crt->death_distortion();
        // With both switches off there is nothing to move, so no flash starts at all.
        EXPECT_EQ(crt->is_flashing(), c.distortion || c.aberration);
        int at = 0;
        for (const Sample& s : c.samples) {
            frames(s.frame - at);
            at = s.frame;
            SCOPED_TRACE(s.frame);
            EXPECT_NEAR(p("aberration"), s.aberration, 1e-5f);
            EXPECT_NEAR(p("roll_speed"), s.roll_speed, 1e-4f);
            EXPECT_NEAR(p("distort_intensity"), s.distort, 1e-5f);
        }
        EXPECT_FALSE(crt->is_flashing());
        // Curvature and scanlines take no part; a finished flash leaves everything as it was.
        EXPECT_EQ(crt->material()->parameters(), before);
    }
}

TEST_F(CrtTest, ASecondDeathStopsTheFirstFlashAndRisesAgainFromRest) {
    crt->death_distortion();
    frames(6);
    ASSERT_NEAR(p("roll_speed"), 2.75f, 1e-4f);
    crt->death_distortion();
    // Stopped where it was; only the aberration is put back at once.
    EXPECT_NEAR(p("aberration"), 0.005f, 1e-6f);
    EXPECT_NEAR(p("roll_speed"), 2.75f, 1e-4f);
    frames(6);
    EXPECT_NEAR(p("aberration"), 0.0125f, 1e-5f);
    // Halfway up from rest is 2.75 again; a rise that began at the stopped value would stand at
    // (2.75 + 4.5) / 2 = 3.625.
    EXPECT_NEAR(p("roll_speed"), 2.75f, 1e-4f);
    EXPECT_NEAR(p("distort_intensity"), 0.011f, 1e-5f);
    frames(6);
    EXPECT_NEAR(p("roll_speed"), 4.5f, 1e-4f);
    frames(12);
    EXPECT_NEAR(p("roll_speed"), 1.0f, 1e-4f);
    EXPECT_FALSE(crt->is_flashing());
    EXPECT_EQ(tree.tween_count(), 0u);  // the first flash is gone, not running behind
}

TEST_F(CrtTest, TheFlashPlaysThroughTheDeathFreeze) {
    // The tree is paused, yet its iterations must still advance the flash: peak after 12 frames,
    // rest after 24.
    tree.set_paused(true);
    crt->death_distortion();
    frames(12);
    EXPECT_NEAR(p("aberration"), 0.02f, 1e-5f);
    frames(12);
    EXPECT_NEAR(p("aberration"), 0.005f, 1e-5f);
}

TEST_F(CrtTest, ASwitchTurnedOffDuringAFlashStaysOff) {
    crt->death_distortion();
    frames(6);
    crt->set_aberration(false);
    EXPECT_EQ(p("aberration"), 0.0f);
    EXPECT_NEAR(p("roll_speed"), 1.0f, 1e-6f);  // the flash ended at once, at rest
    // 30 frames outlast a whole flash of 24, so a tween left running would have written the
    // aberration again by now.
    frames(30);
    EXPECT_EQ(p("aberration"), 0.0f);
    crt->set_aberration(true);
    crt->set_distortion(false);
    crt->death_distortion();
    // This flash began with distortion off and so moves the aberration alone. Switching distortion
    // on partway must end with both at their resting values, not with distortion left at 0.
    frames(6);
    crt->set_distortion(true);
    frames(30);
    EXPECT_NEAR(p("aberration"), 0.005f, 1e-6f);
    EXPECT_NEAR(p("distort_intensity"), 0.002f, 1e-6f);
}

// The geometry comes from the scaler's fits.
TEST_F(ScreenTest, WarpScaleFollowsTheBoxOfTheViewAtTheEndOfTheFrame) {
    struct Case {
        Vec2i window;
        bool pixel_perfect;
        // The window divided by the picture's box, axis by axis. With pixel_perfect the 448 by 256
        // view grows by whole steps: 4 times fits into 1920 by 1080, giving 1792 by 1024 and 1920
        // / 1792, about 1.071. A value of 1 means the box fills the window on that axis.
        Vec2 warp_scale;
    };
    const Case cases[] = {
        {{1920, 1080}, true, {1920.0f / 1792, 1080.0f / 1024}},  // about (1.071, 1.055)
        {{2560, 1080}, false, {2560.0f / 2160, 1.0f}},
        {{1000, 800}, false, {1.0f, 800.0f / 769}},
        {{1920, 1080}, false, {1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.x) + "x" + std::to_string(c.window.y));
        restart();
        write_settings(
            settings_with_video(windowed_video(c.window.x, c.window.y, c.pixel_perfect)));
        start(c.window);
        frames(1);
        auto warp = std::get<Vec2>(*crt->material()->get_shader_parameter("warp_scale"));
        EXPECT_NEAR(warp.x, c.warp_scale.x, 1e-5f);
        EXPECT_NEAR(warp.y, c.warp_scale.y, 1e-5f);
        // The resolution is that of the game's own view and stays the same for each window in the
        // table.
        EXPECT_EQ(std::get<Vec2>(*crt->material()->get_shader_parameter("resolution")),
                  (Vec2{448, 256}));
    }
    // Set during a frame, the size and the scale follow at its end, together.
    display().set_window_size({2560, 1080});
    // The last case left a box of 1920 by 1080. Changing the window must not move the size before
    // the frame ends, or size and warp scale would disagree in between.
    EXPECT_EQ(crt->size, (Vec2{1920, 1080}));
    frames(1);
    EXPECT_EQ(crt->size, (Vec2{2160, 1080}));
    EXPECT_NEAR(std::get<Vec2>(*crt->material()->get_shader_parameter("warp_scale")).x,
                2560.0f / 2160, 1e-5f);
}

}  // namespace
}  // namespace sb::game::testing
