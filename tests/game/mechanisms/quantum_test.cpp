// Quantum cubes and their managers: the two forms, double cubes, the draw of each new life, the
// hand-over from life to life through the level loader, and seeded draws.
#include <set>

#include "game/mechanisms/quantum_cube.hpp"
#include "game/mechanisms/quantum_manager.hpp"
#include "tests/game/mechanisms/mechanisms_3_support.hpp"

namespace sb::game::testing {
namespace {

using CubeNode = sb::game::QuantumCube;
using ManagerNode = sb::game::QuantumManager;

class QuantumCube : public MechanismLevelWorld {};

TEST_F(QuantumCube, ShowsTheChosenFormOrAGhostWhenMissing) {
    struct Case {
        const char* name;
        bool cube;
        bool present;
    };
    const Case cases[] = {{"block", false, true},
                          {"crystal cube", true, true},
                          {"missing block", false, false},
                          {"missing cube", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTree bare;
        auto* cube = bare.root()->add_child_typed(build_quantum_cube_scene());
        cube->set_cube(c.cube);
        cube->set_start_active(c.present);
        bare.flush();
        EXPECT_EQ(!cube->collision->is_disabled(), c.present && !c.cube);
        EXPECT_EQ(!cube->collision_cube->is_disabled(), c.present && c.cube);
        EXPECT_EQ(cube->sprite->visible, c.present && !c.cube);
        EXPECT_EQ(cube->sprite_cube->visible, c.present && c.cube);
        EXPECT_EQ(cube->ghost->visible, !c.present);
        // Enabling and disabling never rewrites the initial layout.
        c.present ? cube->disable() : cube->enable();
        EXPECT_EQ(cube->start_active(), c.present);
    }
}

TEST_F(QuantumCube, ADoubleCubeAppearsAndVanishesWhole) {
    SceneTree bare;
    auto* twin = bare.root()->add<QuantumCubeDouble>();
    auto* a = bare.root()->add_child_typed(build_quantum_cube_scene());
    auto* b = bare.root()->add_child_typed(build_quantum_cube_scene());
    twin->set_cube(true);
    twin->add_member(*a);
    twin->add_member(*b);
    bare.flush();
    EXPECT_TRUE(a->cube() && b->cube());
    twin->disable();
    EXPECT_FALSE(a->is_enabled() || b->is_enabled());
    EXPECT_TRUE(a->collision_cube->is_disabled() && b->collision_cube->is_disabled());
    twin->enable();
    EXPECT_TRUE(a->is_enabled() && b->is_enabled());
    EXPECT_FALSE(b->collision_cube->is_disabled());
}

class QuantumManager : public MechanismLevelWorld {};

std::vector<bool> flags(const char* text) {
    std::vector<bool> out;
    for (const char* p = text; *p; ++p) out.push_back(*p == '#');
    return out;
}

// The draw ends on every layout: with nothing to move, or no place that held a cube before, it
// keeps the initial layout; otherwise the gaps count stays and one lands where a cube stood.
TEST_F(QuantumManager, TheDrawEndsOnEveryLayout) {
    struct Case {
        const char* name;
        const char* initial;  // '#' present, '.' missing
        const char* previous;
        bool kept;  // the initial layout comes back
    };
    // clang-format off
    const Case cases[] = {
        {"no cubes",                 "",           "",           true},
        {"every cube present",       "##########", "##########", true},
        {"every cube missing",       "..........", "..........", true},
        {"previous held no cube",    "#.#.",       "....",       true},
        {"one gap among ten",        "##.#######", "##.#######", false},
        {"three gaps among ten",     "#.#.#.####", "#.#.#.####", false},
        {"a hand-over of another size", "#.##",    "#.#",        false},
        {"all but one missing",      "...#",       "#...",       false},
    };
    // clang-format on
    std::mt19937_64 random(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<bool> initial = flags(c.initial), previous = flags(c.previous);
        size_t holes = 0;
        for (bool f : initial) holes += f ? 0 : 1;
        for (int round = 0; round < 50; ++round) {
            std::vector<bool> got =
                ManagerNode::draw(initial.size(), holes, previous, initial, random);
            ASSERT_EQ(got.size(), initial.size());
            if (c.kept) {
                EXPECT_EQ(got, initial);
                continue;
            }
            size_t got_holes = 0;
            bool moved_onto_a_cube = false;
            const std::vector<bool>& before =
                previous.size() == initial.size() ? previous : initial;
            for (size_t i = 0; i < got.size(); ++i) {
                if (got[i]) continue;
                ++got_holes;
                moved_onto_a_cube = moved_onto_a_cube || before[i];
            }
            EXPECT_EQ(got_holes, holes);
            EXPECT_TRUE(moved_onto_a_cube);
        }
    }
}

TEST_F(QuantumManager, EveryRetryMovesAGapOntoACubeOfTheLifeBefore) {
    play("quantum_bridge");
    const std::vector<bool> start = flags("#########.");  // eight bridge cubes, two in the air
    ASSERT_EQ(loader->cubes_states().size(), 1u);
    EXPECT_EQ(loader->cubes_states()[0], start);
    auto* manager = find<ManagerNode>();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->current_states(), start);
    std::vector<bool> before = start;
    std::set<std::vector<bool>> seen;
    for (int life = 0; life < 200; ++life) {
        SCOPED_TRACE(life);
        retry();
        manager = find<ManagerNode>();
        ASSERT_TRUE(manager);
        const std::vector<bool> now = loader->cubes_states().at(0);
        EXPECT_EQ(manager->current_states(), now) << "the cubes show what the loader holds";
        ASSERT_EQ(now.size(), before.size());
        size_t gaps = 0;
        bool onto_a_cube = false;
        for (size_t i = 0; i < now.size(); ++i)
            if (!now[i]) ++gaps, onto_a_cube = onto_a_cube || before[i];
        EXPECT_EQ(gaps, 1u);
        EXPECT_TRUE(onto_a_cube);
        EXPECT_NE(now, before);
        seen.insert(now);
        before = now;
    }
    EXPECT_EQ(seen.size(), 10u) << "every place takes its turn as the gap";
}

TEST_F(QuantumManager, ALevelEnteredAnewShowsItsStartingArrangement) {
    play("quantum_bridge");
    // Until a life shows another arrangement than the map's (a later life may show it again).
    for (int i = 0; i < 50 && loader->cubes_states().at(0) == flags("#########."); ++i) retry();
    ASSERT_NE(loader->cubes_states().at(0), flags("#########."));
    // Won, in levels mode set to repeat: the level loads anew.
    loader->next_level(false);
    frames(200);
    ASSERT_TRUE(find<ManagerNode>());
    EXPECT_EQ(loader->cubes_states().at(0), flags("#########."));
    EXPECT_EQ(find<ManagerNode>()->current_states(), flags("#########."));
    // Back to the menu and in again.
    for (int i = 0; i < 3; ++i) retry();
    loader->unload_level();
    EXPECT_TRUE(loader->cubes_states().empty());
    play("quantum_bridge");
    EXPECT_EQ(loader->cubes_states().at(0), flags("#########."));
    EXPECT_EQ(find<ManagerNode>()->current_states(), flags("#########."));
}

TEST_F(QuantumManager, TheSameSeedDrawsTheSameLives) {
    auto lives = [this](uint64_t seed) {
        Global::get().seed_random(seed);
        play("quantum_bridge");
        std::vector<std::vector<bool>> out;
        for (int i = 0; i < 12; ++i) {
            retry();
            out.push_back(loader->cubes_states().at(0));
        }
        return out;
    };
    const auto first = lives(71);
    EXPECT_EQ(lives(71), first);
    EXPECT_NE(lives(72), first);
}

TEST_F(QuantumManager, FixtureReplayWinsFourWays) {
    for (Deal3 d : {Deal3::Plain, Deal3::Mirror, Deal3::Swap, Deal3::Both}) {
        SCOPED_TRACE(deal3_name(d));
        EXPECT_GT(play_mechanism_3_replay("quantum_bridge", d), 0u);
    }
}

}  // namespace
}  // namespace sb::game::testing
