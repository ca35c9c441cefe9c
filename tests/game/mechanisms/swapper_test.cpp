// Swappers: touching the column trades the heirs' places once and spends it; a swap asked for
// after a win never happens; two touches in one step swap once.
#include "game/mechanisms/swapper.hpp"
#include "tests/game/mechanisms/mechanisms_3_support.hpp"

namespace sb::game::testing {
namespace {

using ContainerNode = sb::game::SwapperContainer;
using SegmentNode = sb::game::Swapper;

class Swapper : public MechanismLevelWorld {
  protected:
    ContainerNode* column() const { return find<ContainerNode>(); }
};

// Within the pixel the fall of a step moves a standing heir.
void expect_at(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 1.0f);
}

TEST_F(Swapper, WalkingIntoTheColumnTradesPlacesOnceAndSpendsIt) {
    play("swapper_column");
    ASSERT_TRUE(column());
    EXPECT_EQ(column()->segments().size(), 2u);
    const Vec2 left_start = chara(0)->global_position();
    const Vec2 right_start = chara(1)->global_position();
    press(action::RIGHT_L);
    int steps = 0;
    while (column()->swaps() == 0 && steps < 60) {
        frames(1);
        ++steps;
    }
    release(action::RIGHT_L);
    ASSERT_EQ(column()->swaps(), 1);
    // The right heir stands where the left one was; the left one where the right one stood.
    EXPECT_NEAR(chara(1)->global_position().y, left_start.y, 1.0f);
    EXPECT_GT(chara(1)->global_position().x, left_start.x);  // it had walked toward the column
    expect_at(chara(0)->global_position(), right_start);
    frames(2);
    EXPECT_TRUE(column()->segments().empty()) << "the column is gone";
    EXPECT_TRUE(column()->is_activated());
    // Walking back through where it stood swaps nothing more.
    press(action::LEFT_R);
    frames(60);
    EXPECT_EQ(column()->swaps(), 1);
}

TEST_F(Swapper, BothHeirsTouchingInTheSameStepSwapOnce) {
    play("swapper_column");
    const Vec2 left = chara(0)->global_position(), right = chara(1)->global_position();
    auto segments = column()->segments();
    segments[0]->activate();
    segments[1]->activate();
    column()->activate();
    frames(1);
    EXPECT_EQ(column()->swaps(), 1);
    expect_at(chara(0)->global_position(), right);
    expect_at(chara(1)->global_position(), left);
    frames(10);
    EXPECT_EQ(column()->swaps(), 1);
}

TEST_F(Swapper, AfterAWinTheSwapperSoundsButSwapsNothing) {
    struct Case {
        const char* name;
        int winner;
    };
    const Case cases[] = {{"the left heir has won", 0}, {"the right heir has won", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play("swapper_column");
        const Vec2 left = chara(0)->global_position(), right = chara(1)->global_position();
        chara(c.winner)->win = true;
        column()->segments()[0]->activate();
        EXPECT_TRUE(column()->is_queued()) << "the sound plays on the touch";
        frames(1);
        EXPECT_EQ(column()->swaps(), 0);
        EXPECT_TRUE(column()->is_activated()) << "spent for good";
        expect_at(chara(0)->global_position(), left);
        expect_at(chara(1)->global_position(), right);
        frames(2);
        EXPECT_EQ(column()->segments().size(), 2u) << "it stays in place";
        column()->activate();
        frames(1);
        EXPECT_EQ(column()->swaps(), 0);
    }
}

TEST_F(Swapper, FixtureReplayWinsFourWays) {
    for (Deal3 d : {Deal3::Plain, Deal3::Mirror, Deal3::Swap, Deal3::Both}) {
        SCOPED_TRACE(deal3_name(d));
        EXPECT_GT(play_mechanism_3_replay("swapper_column", d), 0u);
    }
}

}  // namespace
}  // namespace sb::game::testing
