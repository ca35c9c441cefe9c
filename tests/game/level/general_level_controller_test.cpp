/*
 * Checks how a level's controller arranges characters, timer, counters, colours and quantum
 * managers. The tests build the small fixture level, reach its controller through the first child,
 * set flags on it, and then let the level enter the tree, where most of those flags take effect.
 * Characters are looked up through the shared Global, while the level itself passes to the tree
 * and the raw controller pointer stays in use. Changes made in play are deferred, so those tests
 * step the tree before looking at the result.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "game/level/general_level_controller.hpp"
#include "game/level/level_builder.hpp"
#include "game/level/level_objects.hpp"
#include "game/level/level_tile_body.hpp"
#include "game/level/player_spawn_point.hpp"
#include "game/player/player_chara.hpp"
#include "game/state/level_hooks.hpp"
#include "tests/game/level/level_test_support.hpp"

namespace sb::game {
namespace {

// The fixture's spawn points in picture pixels: left low on the left, right higher on the right.
constexpr Vec2 LEFT_SPAWN{64.0f, 200.0f};
constexpr Vec2 RIGHT_SPAWN{352.0f, 120.0f};
constexpr float W = GeneralLevelController::PICTURE_WIDTH;

// Reflects a point about the picture's vertical middle line: x = 64 becomes W - 64 and y stays.
// Applying it twice gives the point back.
Vec2 mirrored(Vec2 p) {
    return {W - p.x, p.y};
}

// Relies on the controller being the level's first child and gives null when that child is of
// another type. The level owns the result, so the pointer is good only as long as the level lives.
GeneralLevelController* controller_of(Node* level) {
    return dynamic_cast<GeneralLevelController*>(level->child(0));
}

class LevelControllerTest : public testing::LevelTest {
  protected:
    std::unique_ptr<Node> make_level() {
        auto level = instantiate_scene("scenes/levels/small");
        EXPECT_TRUE(level);
        return level;
    }
    // Slot 0 is the left character and slot 1 the right one. A slot can be empty, for instance
    // after its level is freed, so check the pointer before using it.
    PlayerChara* chara(int slot) {
        return Global::get().player_charas[static_cast<size_t>(slot)].get();
    }
};

// One row of the table below. The characters trade places when exactly one of these holds: the
// level is mirrored without keep_places_on_mirror, or it is swapped. Mirroring then reflects
// whichever place each one got. With all three flags set only the swap counts, so the left
// character starts at mirrored(RIGHT_SPAWN).
struct Arrangement {
    const char* what;
    bool mirror;
    bool swap;
    bool keep_places_on_mirror;
    Vec2 left;  // where the left character starts on screen
    Vec2 right;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure
// messages; without it the raw bytes of the struct would be shown.
void PrintTo(const Arrangement& a, std::ostream* os) {
    *os << a.what;
}

class MirrorAndSwap : public LevelControllerTest,
                      public ::testing::WithParamInterface<Arrangement> {};

TEST_P(MirrorAndSwap, PutTheCharactersWhereTheyBelong) {
    const Arrangement& a = GetParam();
    auto level = make_level();
    GeneralLevelController* c = controller_of(level.get());
    ASSERT_TRUE(c);
    // Set ahead of both mirror() and the entry into the tree, so the flag is in place whenever the
    // controller consults it.
    c->charas_souldnt_swap_on_mirror = a.keep_places_on_mirror;
    int signals = 0;
    c->called_mirror_or_swap.connect([&] { ++signals; });
    // As the loader does: before the level has entered.
    if (a.mirror) c->mirror();
    if (a.swap) c->swap();
    // One signal is expected per call, so the sum is 0, 1 or 2; with both mirror and swap it must
    // be 2, not one combined signal.
    EXPECT_EQ(signals, int(a.mirror) + int(a.swap));
    EXPECT_EQ(c->mirrored, a.mirror);
    EXPECT_EQ(c->swapped, a.swap);
    auto sp = c->spawn_points();
    ASSERT_TRUE(sp[0] && sp[1]);
    EXPECT_EQ(sp[0]->position, LEFT_SPAWN) << "the spawn points move only once the level is in";

    // Ownership leaves this test here, but the nodes themselves do not move, so c and sp can still
    // be used afterwards.
    enter_deferred(std::move(level));
    ASSERT_TRUE(chara(0) && chara(1));
    // The side belongs to the slot, not to the place: slot 0 stays the left character even in rows
    // where it starts at the right spawn point.
    EXPECT_TRUE(chara(0)->side_left);
    EXPECT_FALSE(chara(1)->side_left);
    // Compares the height too, which works only because the characters have not yet begun to fall
    // at this moment.
    EXPECT_EQ(chara(0)->global_position(), a.left) << a.what;
    EXPECT_EQ(chara(1)->global_position(), a.right) << a.what;
    // Flipped twice (level and spawn point), the characters themselves are drawn the right way.
    for (int i = 0; i < 2; ++i) EXPECT_GT(chara(i)->global_transform().x.x, 0.0f) << a.what;
    // The counters stay readable in a mirrored level.
    EXPECT_GT(c->UI->global_transform().x.x, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MirrorAndSwap,
    ::testing::Values(
        Arrangement{"plain", false, false, false, LEFT_SPAWN, RIGHT_SPAWN},
        // Mirrored, the left hand still starts on the left: at the mirror image of the right place.
        Arrangement{"mirror", true, false, false, mirrored(RIGHT_SPAWN), mirrored(LEFT_SPAWN)},
        Arrangement{"swap", false, true, false, RIGHT_SPAWN, LEFT_SPAWN},
        // Exchanged twice: each character at the mirror image of its own place.
        Arrangement{"mirror_and_swap", true, true, false, mirrored(LEFT_SPAWN),
                    mirrored(RIGHT_SPAWN)},
        Arrangement{"mirror_keeping_places", true, false, true, mirrored(LEFT_SPAWN),
                    mirrored(RIGHT_SPAWN)},
        Arrangement{"mirror_keeping_places_and_swap", true, true, true, mirrored(RIGHT_SPAWN),
                    mirrored(LEFT_SPAWN)}),
    [](const ::testing::TestParamInfo<Arrangement>& info) { return std::string(info.param.what); });

// Mirror and swap are applied to a running level and then taken back. Together they cancel the
// exchange of places, so the left character first stands at the reflection of its own column, W -
// 64, and must return to 64 afterwards.
TEST_F(LevelControllerTest, UndoingMirrorAndSwapInPlayRestoresTheLevel) {
    auto level = make_level();
    Node2D* root = dynamic_cast<Node2D*>(level.get());
    GeneralLevelController* c = controller_of(level.get());
    enter_deferred(std::move(level));
    auto sp = c->spawn_points();

    c->mirror();
    c->swap();
    // In play the spawn points move at the end of the frame, not at once.
    EXPECT_EQ(sp[0]->position, LEFT_SPAWN);
    tree.iteration(SceneTree::PHYSICS_DELTA);
    // The characters fall from their spawn points, so only their columns are compared.
    EXPECT_EQ(chara(0)->global_position().x, mirrored(LEFT_SPAWN).x);
    // The spawn point is flipped against the flipped level, and the two negative scales multiply
    // to a positive one for the character.
    EXPECT_EQ(sp[0]->scale.x, -1.0f);

    c->unmirror();
    c->unswap();
    // Undoing is deferred as well, so a second step is needed before positions and scales can be
    // compared.
    tree.iteration(SceneTree::PHYSICS_DELTA);
    EXPECT_FALSE(c->mirrored);
    EXPECT_FALSE(c->swapped);
    EXPECT_EQ(root->scale.x, 1.0f);
    EXPECT_EQ(c->UI->scale.x, 1.0f);
    EXPECT_EQ(sp[0]->scale.x, 1.0f);
    EXPECT_EQ(sp[1]->scale.x, 1.0f);
    EXPECT_EQ(chara(0)->global_position().x, LEFT_SPAWN.x);
    EXPECT_EQ(chara(1)->global_position().x, RIGHT_SPAWN.x);
}

// The level is added directly instead of through enter_deferred, so its deferred step is still
// waiting when the level is queued for deletion. One iteration then has to deal with both, and
// live and the controller must not be used after it.
TEST_F(LevelControllerTest, ALevelFreedBeforeItsDeferredStepRunsIsLeftAlone) {
    auto level = make_level();
    Node* live = tree.root()->add_child(std::move(level));
    controller_of(live)->mirror();
    live->queue_free();
    tree.iteration(SceneTree::PHYSICS_DELTA);  // must not touch the freed spawn points
    EXPECT_EQ(tree.root()->child_count(), 0u);
    EXPECT_FALSE(Global::get().player_charas[0]);
}

// --- time limit ----------------------------------------------------------------------------------

class FakeTimer : public Node2D, public LevelTimerInterface {
  public:
    void initialize(double t, double t_extra) override {
        ++initialized;
        time = t;
        time_with_extra = t_extra;
    }
    void set_disable_timer(bool d) override { disabled = d; }
    void stop_timer() override { ++stopped; }
    void confirm_failure() override {}
    int initialized = 0;
    int stopped = 0;
    // Starting at -1 keeps "never initialized" apart from a real limit of 0, which the no_limit
    // row expects to be passed on.
    double time = -1, time_with_extra = -1;
    bool disabled = false;
};

struct TimerCase {
    const char* what;
    double time;
    double mobile_extra_time;
    int extra_percent;
    bool mobile;
    bool disable_timer;
    // The limit is time, plus mobile_extra_time on a phone only; the second value adds
    // extra_percent to that sum. For the phone row 30 + 5 = 35 and 35 * 1.5 = 52.5. For the
    // desktop row the 5 is ignored, so 20 * 1.25 = 25.
    double expect_time;
    double expect_with_extra;
};

void PrintTo(const TimerCase& c, std::ostream* os) {
    *os << c.what;
}

class SetTimer : public LevelControllerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(SetTimer, InitializesTheLevelTimer) {
    const TimerCase& tc = GetParam();
    // Must come before make_level(), because the controller already holds its timer once the level
    // is built.
    register_scene("scenes/level_timer", [] { return std::make_unique<FakeTimer>(); });
    bool was_mobile = Global::get().mobile;
    Global::get().mobile = tc.mobile;
    Global::get().extra_time = tc.extra_percent;
    auto level = make_level();
    GeneralLevelController* c = controller_of(level.get());
    auto* timer = dynamic_cast<FakeTimer*>(c->timer.get());
    ASSERT_TRUE(timer);
    // These are set between building and entering: entry is what initializes the timer, so later
    // changes would miss it.
    c->time = tc.time;
    c->mobile_extra_time = tc.mobile_extra_time;
    c->disable_timer = tc.disable_timer;
    enter_deferred(std::move(level));
    // Global outlives the test, so the flag is put back right after entry, ahead of the early
    // return for a disabled timer.
    Global::get().mobile = was_mobile;
    EXPECT_EQ(timer->disabled, tc.disable_timer);
    // A disabled timer is told so but never initialized, which is why the expected times of that
    // row are not compared.
    if (tc.disable_timer) {
        EXPECT_EQ(timer->initialized, 0);
        return;
    }
    EXPECT_EQ(timer->initialized, 1);
    EXPECT_DOUBLE_EQ(timer->time, tc.expect_time) << tc.what;
    EXPECT_DOUBLE_EQ(timer->time_with_extra, tc.expect_with_extra) << tc.what;
    c->stop_timer();
    EXPECT_EQ(timer->stopped, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, SetTimer,
                         ::testing::Values(TimerCase{"desktop", 20, 5, 25, false, false, 20, 25},
                                           TimerCase{"phone", 30, 5, 50, true, false, 35, 52.5},
                                           TimerCase{"no_limit", 0, 0, 25, false, false, 0, 0},
                                           TimerCase{"disabled", 20, 0, 0, false, true, 0, 0}),
                         [](const ::testing::TestParamInfo<TimerCase>& info) {
                             return std::string(info.param.what);
                         });

// With no timer scene registered the controller's timer is null. Entering the level and calling
// the three timer methods must simply get through, so there is no result to compare.
TEST_F(LevelControllerTest, WithoutATimerSetTimerDoesNothing) {
    unregister_scene("scenes/level_timer");
    auto level = make_level();
    GeneralLevelController* c = controller_of(level.get());
    EXPECT_FALSE(c->timer);
    enter_deferred(std::move(level));
    c->set_timer();
    c->stop_timer();
    c->fade_timer();
}

// --- counters, forest colours, preview -----------------------------------------------------------

TEST_F(LevelControllerTest, CountersShowTheirDigits) {
    auto level = make_level();
    GeneralLevelController* c = controller_of(level.get());
    c->update_level_label("042");
    c->update_retry_label("90817");
    // The frame number is the digit itself, and leading zeros are shown: "042" gives frames 0, 4
    // and 2.
    const int level_digits[] = {0, 4, 2};
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(c->level_numbers[i]->frame, level_digits[i]) << i;
    const int retry_digits[] = {9, 0, 8, 1, 7};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(c->retry_numbers[i]->frame, retry_digits[i]) << i;
    // Left to right on screen, one digit picture apart, and never overlapping their panel's edge.
    for (size_t i = 1; i < 5; ++i)
        EXPECT_EQ(c->retry_numbers[i]->position.x - c->retry_numbers[i - 1]->position.x,
                  c->numbers_font.digit_size.x);
    auto* edge = c->retry_counter_color_rects[0].get();
    EXPECT_LE(c->retry_numbers[4]->position.x + c->numbers_font.digit_size.x,
              edge->position.x + edge->size.x);
    // A character that is not a digit shows nothing rather than a wrong digit.
    c->update_level_label("7?");
    EXPECT_EQ(c->level_numbers[0]->frame, 7);
    EXPECT_FALSE(c->level_numbers[1]->visible);
    // "7?" has only two characters for three pictures, so the last picture has nothing to show and
    // must be hidden too, not keep the 2 from "042".
    EXPECT_FALSE(c->level_numbers[2]->visible);
}

TEST_F(LevelControllerTest, HiddenTilesAndForestColours) {
    auto level = make_level();
    GeneralLevelController* c = controller_of(level.get());
    c->hide_tiles = true;
    c->forest_colors = true;
    c->hide_UI = true;
    enter_deferred(std::move(level));
    auto* body = dynamic_cast<LevelTileBody*>(c->level_layout.get());
    ASSERT_TRUE(body);
    EXPECT_EQ(body->name(), "TileMap");
    EXPECT_FALSE(body->visible);
    // Hiding the tiles also takes away their collisions, not just their picture.
    EXPECT_FALSE(tile_collisions(*body));
    EXPECT_FALSE(c->UI->visible);
    for (auto& r : c->level_counter_color_rects) EXPECT_EQ(r->color.a, 0.0f);
    EXPECT_EQ(c->retry_counter_color_rects[0]->color, c->forest_color_1);
    EXPECT_EQ(c->retry_counter_color_rects[1]->color, c->forest_color_2);
    for (auto& s : c->level_numbers) EXPECT_EQ(s->modulate.a, 0.0f);
    for (auto& s : c->level_other_numbers) EXPECT_EQ(s->modulate.a, 0.0f);
    // Digits and icon share the colour of the first panel rectangle, while the level counter is
    // made fully transparent instead of recoloured.
    for (auto& s : c->retry_numbers) EXPECT_EQ(s->modulate, c->forest_color_1);
    EXPECT_EQ(c->retry_icon->modulate, c->forest_color_1);
}

TEST_F(LevelControllerTest, ForestColoursNeedHiddenTiles) {
    auto level = make_level();
    GeneralLevelController* c = controller_of(level.get());
    c->forest_colors = true;
    // Taken before entry, since that is when the forest colours would be applied; here hide_tiles
    // is unset and the colour must not change.
    sb::Color before = c->retry_counter_color_rects[0]->color;
    enter_deferred(std::move(level));
    EXPECT_TRUE(c->level_layout->visible);
    EXPECT_TRUE(tile_collisions(*dynamic_cast<LevelTileBody*>(c->level_layout.get())));
    EXPECT_EQ(c->retry_counter_color_rects[0]->color, before);
    EXPECT_TRUE(c->UI->visible);
}

TEST_F(LevelControllerTest, PreviewShowsThePreviewLayerAndFreezesTheCharacters) {
    auto level = make_level();
    GeneralLevelController* c = controller_of(level.get());
    ASSERT_TRUE(c->level_layout_preview);
    EXPECT_FALSE(c->level_layout_preview->visible);
    // Called before entry, so the characters are already disabled when the test first looks them
    // up.
    c->set_preview();
    enter_deferred(std::move(level));
    EXPECT_TRUE(c->preview);
    EXPECT_FALSE(c->level_layout->visible);
    EXPECT_TRUE(c->level_layout_preview->visible);
    EXPECT_FALSE(c->UI->visible);
    ASSERT_TRUE(chara(0) && chara(1));
    EXPECT_TRUE(chara(0)->chara_disabled);
    EXPECT_TRUE(chara(1)->chara_disabled);
}

// The icon turns white immediately, while the panel rectangles fade out and the digits blend to
// white over time.
TEST_F(LevelControllerTest, EndCreditsColoursBlendInOneSecond) {
    auto level = make_level();
    GeneralLevelController* c = controller_of(level.get());
    c->forest_colors = true;
    c->hide_tiles = true;
    enter_deferred(std::move(level));
    c->change_number_colors_for_end_credits();
    EXPECT_EQ(c->retry_icon->modulate, (Color{1, 1, 1, 1}));  // at once
    tree.iteration(0.5);
    EXPECT_GT(c->retry_counter_color_rects[0]->color.a, 0.0f);
    // Half a second of the blend remains, so 40 steps suffice as long as PHYSICS_DELTA is at least
    // 0.5 / 40 = 0.0125 s. The exact comparisons below need the blend to have ended.
    for (int i = 0; i < 40; ++i) tree.iteration(SceneTree::PHYSICS_DELTA);
    EXPECT_EQ(c->retry_counter_color_rects[0]->color.a, 0.0f);
    EXPECT_EQ(c->retry_counter_color_rects[1]->color.a, 0.0f);
    for (auto& s : c->retry_numbers) EXPECT_EQ(s->modulate, (Color{1, 1, 1, 1}));
}

// --- quantum managers ----------------------------------------------------------------------------

class FakeQuantumManager : public Node2D, public QuantumManagerInterface {
  public:
    explicit FakeQuantumManager(std::vector<bool> s) : start(std::move(s)) {}
    std::vector<bool> get_cubes_states() override { return start; }
    // Returns the given list with one true added, so a result shows which list this manager
    // received: {false} comes back as {false, true}.
    std::vector<bool> initialize(const std::vector<bool>& previous) override {
        received = previous;
        std::vector<bool> next = previous;
        next.push_back(true);
        return next;
    }
    std::vector<bool> start;
    std::vector<bool> received;
};

TEST_F(LevelControllerTest, QuantumManagersHandOverInMapOrder) {
    ObjectType qm;
    qm.fields = {{"cubes", PropertyType::Int, true}};
    qm.build = [](const MapObject& o) {
        // The count becomes an unsigned size, so the map must not give a negative one; the objects
        // below use 3 and 1.
        return std::make_unique<FakeQuantumManager>(
            std::vector<bool>(static_cast<size_t>(o.properties.get_int("cubes")), true));
    };
    register_object_type("test_quantum_manager", qm);
    auto text = read_file(testing::fixture_map("small"));
    ASSERT_TRUE(text);
    std::string t = text.value();
    auto manager = [](int id, int cubes) {
        return "<object id=\"" + std::to_string(id) +
               "\" type=\"test_quantum_manager\" x=\"0\" y=\"0\"><properties>"
               "<property name=\"cubes\" type=\"int\" value=\"" +
               std::to_string(cubes) + "\"/></properties></object>\n";
    };
    // Both objects go in front of the first closing objectgroup tag, 10 ahead of 11, and this
    // order is what the test checks. If the tag were absent, insert would throw.
    t.insert(t.find(" </objectgroup>"), manager(10, 3) + manager(11, 1));
    auto map = parse_level_map(t, testing::fixture_map("small"), testing::fixture_data_dir());
    ASSERT_TRUE(map) << map.error();
    auto level = build_level_scene(map.value());
    GeneralLevelController* c = controller_of(level.get());
    ASSERT_EQ(c->quantum_managers.size(), 2u);
    auto original = c->get_original_quantum_cubes_states();
    EXPECT_EQ(original, (std::vector<std::vector<bool>>{{true, true, true}, {true}}));

    // Lists are matched to managers by index: the first manager gets three states and returns
    // four, the second gets one and returns two.
    auto next = c->initialize_quantum_cubes({{false, true, false}, {false}});
    EXPECT_EQ(next, (std::vector<std::vector<bool>>{{false, true, false, true}, {false, true}}));
    // A list too short for the level (handed over from elsewhere) is not read past its end.
    auto from_short = c->initialize_quantum_cubes({{true}});
    ASSERT_EQ(from_short.size(), 2u);
    // The second manager has no list of its own, so it is given an empty one and returns just the
    // true it adds.
    EXPECT_EQ(from_short[1], (std::vector<bool>{true}));
}

}  // namespace
}  // namespace sb::game
