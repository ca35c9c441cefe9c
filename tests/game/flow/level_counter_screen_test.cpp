// The counter screen between levels: which digits roll, its sounds and its 1.8 s timeline, and
// cancelling it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/scene_tree.hpp"
#include "game/flow/level_counter_screen.hpp"

namespace sb::game {
namespace {

// Runs one change of number in a tree of its own and records how often, and when, each sound hook
// and the end signal fire. The tree owns the screen, so the plain pointer is good only until the
// screen is freed; the handle is what can be tested after that. The callbacks capture this, so a
// CounterRun must stay where it was built.
struct CounterRun {
    SceneTree tree;
    LevelCounterScreen* screen = nullptr;
    Handle<Node> handle;
    int chains = 0, changes = 0, ends = 0;
    // The -1 marks an event that has not happened, since 0.0 is a real time: that of the first
    // frame.
    double time = 0.0, chains_at = -1, change_at = -1, end_at = -1;
    Connection end_connection = 0;

    CounterRun(const std::string& from, const std::string& to) {
        auto built = build_level_counter_screen();
        // Pointer and handle are taken before the move into the tree, which leaves the unique
        // pointer empty.
        screen = built.get();
        handle = Handle<Node>(screen);
        // Both hooks are set before the screen joins the tree, so a sound started as it enters
        // would be counted too.
        screen->audio_chains = [this] {
            ++chains;
            chains_at = time;
        };
        screen->audio = [this] {
            ++changes;
            change_at = time;
        };
        tree.root()->add_child(std::move(built));
        screen->set_level_number(from);
        // The connection is kept so that a test can cut the end signal before freeing the screen.
        end_connection = screen->change_level_to_number(to).connect([this] {
            ++ends;
            end_at = time;
        });
    }
    void advance(double seconds) {
        // The small slack absorbs rounding in the summed steps: 0.5 s is meant to be 30 frames,
        // and a sum just under 0.5 would otherwise add a 31st.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) {
            tree.iteration(1.0 / 60.0);
            // Time moves on after the frame has run, so callbacks record the time at which their
            // frame began; the first frame counts as 0.0.
            time += 1.0 / 60.0;
        }
    }
    // A label takes part in the roll when its incoming label has been given text; index 0 is the
    // hundreds digit, 2 the units.
    std::vector<int> rolled() const {
        std::vector<int> r;
        for (int i = 0; i < 3; ++i)
            if (!screen->number_labels[i]->incoming()->text.empty()) r.push_back(i);
        return r;
    }
};

TEST(LevelCounterScreen, OnlyTheDigitsThatChangeRoll) {
    struct Case {
        const char* from;
        const char* to;
        std::vector<int> rolled;
    };
    // The last case repeats the same number: no digit differs, yet the units still roll, so a
    // repeated level gets its animation too.
    const Case cases[] = {
        {"009", "010", {1, 2}},
        {"099", "100", {0, 1, 2}},
        {"041", "042", {2}},
        {"042", "042", {2}},
    };
    for (const auto& c : cases) {
        CounterRun run(c.from, c.to);
        EXPECT_EQ(run.rolled(), c.rolled) << c.from << " -> " << c.to;
        for (int i : c.rolled)
            EXPECT_EQ(run.screen->number_labels[i]->incoming()->text, std::string(1, c.to[i]));
    }
}

TEST(LevelCounterScreen, TimelineFromEnteringToTheEndSignal) {
    for (const char* to : {"042", "041"}) {  // a new level and the same one again
        CounterRun run("041", to);
        float start_y = run.screen->number_labels[2]->position.y;
        run.advance(0.5);
        EXPECT_EQ(run.chains, 1);
        EXPECT_LT(run.chains_at, 0.02);
        EXPECT_EQ(run.changes, 0);
        run.advance(0.55);  // just past the roll
        EXPECT_EQ(run.changes, 1);
        EXPECT_NEAR(run.change_at, 0.8, 0.05);
        auto* units = run.screen->number_labels[2];
        EXPECT_FLOAT_EQ(units->self_modulate.a, 0.0f);
        EXPECT_FLOAT_EQ(units->incoming()->self_modulate.a, 1.0f);
        run.advance(0.1);  // bouncing: a little below the rolled place
        EXPECT_GT(units->position.y, start_y + ChangingLevelNumberController::DISTANCE);
        run.advance(0.3);
        EXPECT_NEAR(units->position.y, start_y + ChangingLevelNumberController::DISTANCE, 1e-3);
        EXPECT_EQ(run.ends, 0);
        // The steps add up to 1.45 s before this one and 1.85 s after it, which brackets the end
        // signal at 1.8 s.
        run.advance(0.4);
        EXPECT_EQ(run.ends, 1) << to;
        EXPECT_NEAR(run.end_at, 1.8, 0.05);
        EXPECT_FALSE(run.handle);  // freed at the end of that frame
    }
}

TEST(LevelCounterScreen, CancellingItMeansTheNextLevelIsNotLoadedByIt) {
    CounterRun run("009", "010");
    run.advance(0.5);
    run.screen->get_signal().disconnect(run.end_connection);
    run.screen->queue_free();
    // Total time reaches 2.5 s, beyond both the change sound at 0.8 s and the end at 1.8 s, so
    // zero counts mean cancelled and not merely pending.
    run.advance(2.0);
    EXPECT_EQ(run.ends, 0);
    EXPECT_EQ(run.changes, 0);  // its sound timer went with it
}

struct Recorder : Canvas {
    std::vector<SpriteDraw> quads;
    void draw_sprite(const SpriteDraw& d) override { quads.push_back(d); }
    size_t with_texture(TextureId id) const {
        size_t n = 0;
        for (const auto& q : quads) n += q.texture == id;
        return n;
    }
};

TEST(LevelCounterScreen, DrawsItsDigitsFromTheDigitSheet) {
    CounterRun run("008", "009");
    Texture sheet = run.screen->number_labels[0]->digits;
    ASSERT_TRUE(sheet.valid());
    Recorder canvas;
    draw_tree(run.tree.root(), canvas);
    // One cell per shown digit; the incoming digits are still transparent.
    ASSERT_EQ(canvas.with_texture(sheet.id), 3u);
    // The cell furthest right on the sheet belongs to the highest digit drawn. For "008" the cells
    // start at 0, 0 and 8 widths, so the maximum is 8; a visible incoming 9 would give 9.
    float eight = 0.0f;
    for (const auto& q : canvas.quads)
        if (q.texture == sheet.id) eight = std::max(eight, q.region.position.x);
    EXPECT_EQ(eight, 8.0f * CounterLabel::SHEET_DIGIT_WIDTH);
}

TEST(LevelCounterScreen, PlaysItsOwnChainsSoundWhenNoneIsGiven) {
    SceneTree tree;
    auto* screen =
        static_cast<LevelCounterScreen*>(tree.root()->add_child(build_level_counter_screen()));
    auto* chains = dynamic_cast<AudioStreamPlayer*>(screen->find_child("AudioChains"));
    ASSERT_NE(chains, nullptr);
    ASSERT_NE(chains->stream(), nullptr);
    screen->set_level_number("001");
    screen->change_level_to_number("002");
    // The request alone starts no sound; playback begins with the next frame.
    EXPECT_FALSE(chains->is_playing());
    tree.iteration(1.0 / 60.0);
    EXPECT_TRUE(chains->is_playing());
}

TEST(LevelCounterScreen, BuiltInGlyphsServeWithoutTheSheet) {
    CounterLabel label;
    label.text = "0/8";
    Recorder canvas;
    draw_tree(&label, canvas);
    // "0", "/", "8": 12 + 5 + 13 lit cells.
    EXPECT_EQ(canvas.quads.size(), 30u);
    EXPECT_EQ(canvas.with_texture(0), 30u);
}

}  // namespace
}  // namespace sb::game
