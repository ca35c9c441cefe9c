/*
 * Tests sprite animations from their JSON description through playback to the drawn quad.
 * SpriteFrames holds named animations, each a list of texture regions with a speed and a loop
 * flag; AnimatedSprite2D steps through them as time advances and reports changes by signal. Most
 * playback tests build frames in memory and call advance directly, so timing is exact, while the
 * later ones go through a scene tree or the real character sheet. Broken descriptions are expected
 * to fail with a reason, but missing files fall back to a placeholder.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/sprite_batch.hpp"

namespace sb {
namespace {

const std::string FIXTURES = std::string(SB_FIXTURES_DIR) + "/render";

// Makes three 16 by 16 frames side by side, so a frame's index shows as region x 0, 16 or 32. The
// two animations have the same content, which leaves the restart as the visible effect of
// switching between them.
std::shared_ptr<SpriteFrames> three_frames(bool loop, double fps = 10.0) {
    auto f = std::make_shared<SpriteFrames>();
    SpriteAnimation a;
    for (int i = 0; i < 3; ++i)
        a.frames.push_back({Texture{1, {48, 16}}, Rect2{{float(i * 16), 0}, {16, 16}}});
    a.speed = fps;
    a.loop = loop;
    f->add_animation("run", a);
    f->add_animation("other", a);
    return f;
}

TEST(SpriteFrames, ReadsADescriptionBesideItsSheet) {
    TextureRegistry reg;
    log::Capture capture;
    auto frames = SpriteFrames::load(FIXTURES + "/walker.json", reg);
    // An empty log shows that the sheet was found as well, since a missing one is reported.
    EXPECT_EQ(capture.text(), "");
    EXPECT_FALSE(frames->is_placeholder());
    ASSERT_TRUE(frames->has_animation("jump"));
    const SpriteAnimation* jump = frames->animation("jump");
    EXPECT_EQ(jump->speed, 10.0);
    EXPECT_FALSE(jump->loop);
    ASSERT_EQ(jump->frames.size(), 3u);
    // The first listed frame lies in the second row of cells and the third in the first row, so
    // frames follow the order of the list and not that of the sheet.
    EXPECT_EQ(jump->frames[0].region, (Rect2{{0, 4}, {4, 4}}));
    EXPECT_EQ(jump->frames[2].region, (Rect2{{4, 0}, {4, 4}}));
    EXPECT_TRUE(frames->animation("idle")->loop);
    EXPECT_EQ(frames->animation("missing"), nullptr);
}

TEST(SpriteFrames, RejectsBrokenDescriptionsWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Cells are numbered from 0, so refusing cell 4 means the sheet holds at most four 4 by 4
    // cells. Each reason is a fragment that must appear somewhere in the error.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "not an object"},
        {R"({"frame_size":[4,4],"animations":{}})", "\"image\""},
        {R"({"image":"sheet.png","frame_size":[0,4],"animations":{}})", "\"frame_size\""},
        {R"({"image":"sheet.png","frame_size":[4,4]})", "\"animations\""},
        {R"({"image":"sheet.png","frame_size":[4,4],"animations":{"a":{"frames":[]}}})",
         "\"frames\""},
        {R"({"image":"sheet.png","frame_size":[4,4],"animations":{"a":{"frames":[4]}}})",
         "cell 4 lies outside"},
        {R"({"image":"sheet.png","frame_size":[4,4],"animations":{"a":{"frames":[-1]}}})",
         "outside"},
        {R"({"image":"sheet.png","frame_size":[4,4],"animations":{"a":{"frames":[0],"speed":"fast"}}})",
         "\"speed\""},
        {R"({"image":"sheet.png","frame_size":[4,4],"animations":{"a":{"frames":[0],"loop":1}}})",
         "\"loop\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        TextureRegistry reg;
        // The path passed here gives the folder in which sheet.png is looked up and the name that
        // errors quote; the JSON itself comes from the string.
        auto r = SpriteFrames::parse(c.json, FIXTURES + "/x.json", reg);
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
        EXPECT_NE(r.error().find("x.json"), std::string::npos) << r.error();
    }
}

TEST(SpriteFrames, AMissingDescriptionOrSheetStillDrawsSomething) {
    TextureRegistry reg;
    {
        log::Capture capture;
        auto frames = SpriteFrames::load(FIXTURES + "/nothing.json", reg);
        // One newline means one message, however many placeholder frames are made.
        EXPECT_EQ(capture.count("\n"), 1u);
        EXPECT_TRUE(capture.contains("nothing.json"));
        // The placeholder answers to an animation name although no description was read, so a
        // caller can still play and draw it.
        ASSERT_NE(frames->animation("idle_l"), nullptr);
        EXPECT_TRUE(reg.is_placeholder(frames->animation("idle_l")->frames[0].texture.id));
    }
    {
        log::Capture capture;
        // Without the image there is no sheet size to check cell 7 against, so the description is
        // accepted and its frame points at the placeholder texture.
        auto r = SpriteFrames::parse(
            R"({"image":"gone.png","frame_size":[4,4],"animations":{"a":{"frames":[7]}}})",
            FIXTURES + "/x.json", reg);
        ASSERT_TRUE(r) << r.error();
        EXPECT_TRUE(capture.contains("gone.png"));
        EXPECT_TRUE(reg.is_placeholder((*r)->animation("a")->frames[0].texture.id));
    }
}

TEST(AnimatedSprite2D, LoopsForwardAndBackward) {
    AnimatedSprite2D s;
    s.sprite_frames = three_frames(true);
    int looped = 0, changed = 0;
    s.animation_looped.connect([&] { ++looped; });
    s.frame_changed.connect([&] { ++changed; });
    s.play("run");
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        s.advance(0.1);
        seen.push_back(s.frame());
    }
    // Each frame shows for 0.1 s; the switch happens on the step after a frame's time is up.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    // The wraps from 2 to 0 come on the fourth and seventh steps. The first step keeps frame 0, so
    // seven steps make six changes.
    EXPECT_EQ(looped, 2);
    EXPECT_EQ(changed, 6);

    // Reversing the animation that is already playing keeps it at frame 0, so the first step still
    // shows 0 and the next wraps to the last frame.
    s.play("run", -1.0);
    seen.clear();
    for (int i = 0; i < 4; ++i) {
        s.advance(0.1);
        seen.push_back(s.frame());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 2, 1, 0}));
}

TEST(AnimatedSprite2D, OneShotStopsOnItsLastFrameAndSignalsOnce) {
    AnimatedSprite2D s;
    s.sprite_frames = three_frames(false);
    int finished = 0;
    s.animation_finished.connect([&] { ++finished; });
    s.play("run");
    // Ten steps make 0.5 s, well past the 0.3 s that three frames last, so the extra steps would
    // expose a repeated signal.
    for (int i = 0; i < 10; ++i) s.advance(0.05);
    EXPECT_EQ(s.frame(), 2);
    EXPECT_FALSE(s.is_playing());
    EXPECT_EQ(finished, 1);
    // Playing it again in the same direction starts over; backward ends on the first frame.
    s.play("run");
    EXPECT_EQ(s.frame(), 0);
    // This cuts off the forward run started just above, which therefore adds no finished signal;
    // the backward run brings the count to 2.
    s.play_backwards("run");
    for (int i = 0; i < 10; ++i) s.advance(0.1);
    EXPECT_EQ(s.frame(), 0);
    EXPECT_EQ(finished, 2);
}

TEST(AnimatedSprite2D, PlayKeepsGoingStopRewindsAndOneBigStepDoesNotSpin) {
    AnimatedSprite2D s;
    s.sprite_frames = three_frames(true);
    s.play("run");
    s.advance(0.15);
    EXPECT_EQ(s.frame(), 1);
    s.play("run");  // same animation: no restart
    EXPECT_EQ(s.frame(), 1);
    s.play("other");
    EXPECT_EQ(s.frame(), 0);
    s.pause();
    s.advance(1.0);
    EXPECT_EQ(s.frame(), 0);
    // Without a name, play resumes the paused animation.
    s.play();
    // At 10 frames a second this step spans ten million frames, and the call must still return
    // promptly. The frame it lands on is left unchecked.
    s.advance(1e6);
    EXPECT_TRUE(s.is_playing());
    s.stop();
    EXPECT_EQ(s.frame(), 0);
    EXPECT_FALSE(s.is_playing());
    // An unknown name leaves the current animation selected.
    s.play("no such animation");
    EXPECT_EQ(s.animation(), "other");
}

TEST(AnimatedSprite2D, DrawsTheCurrentFrameAndAdvancesInTheTree) {
    SceneTree tree;
    auto* s = tree.root()->add<AnimatedSprite2D>();
    s->sprite_frames = three_frames(true);
    s->flip_h = true;
    s->play("run");
    for (int i = 0; i < 7; ++i) tree.iteration(1.0 / 60.0);  // 0.116 s at 10 frames a second
    SpriteBatch batch;
    draw_tree(tree.root(), batch);
    ASSERT_EQ(batch.sprite_count(), 1u);
    // After 0.116 s the second frame is showing, whose region starts at x 16.
    EXPECT_EQ(batch.sprites()[0].region.position.x, 16.0f);
    EXPECT_TRUE(batch.sprites()[0].flip_h);
    // The 16 by 16 frame is centred on the node at the origin. Flipping travels as a flag and
    // leaves the quad's place alone.
    EXPECT_EQ(batch.sprites()[0].transform.origin, (Vec2{-8, -8}));
}

}  // namespace
}  // namespace sb

namespace sb {
namespace {

TEST(SpriteFrames, TheGamesCharacterSheetLoadsWithItsOrigin) {
    TextureRegistry reg;
    reg.set_base_dir(STAFFBOUND_SOURCE_DIR);
    log::Capture capture;
    auto frames = SpriteFrames::load("assets/sprites/chara.json", reg);
    // If the sheet cannot be loaded the test is skipped, with the logged reason as its message,
    // rather than failed.
    if (frames->is_placeholder()) GTEST_SKIP() << capture.text();
    EXPECT_EQ(capture.text(), "");
    for (const char* name : {"idle_l", "walking_l", "ascend_l", "descend_l", "idle_r", "walking_r"})
        EXPECT_GT(frames->frame_count(name), 0) << name;
    ASSERT_TRUE(frames->origin.has_value());

    // The origin pixel sits on the node's position, flipped or not.
    AnimatedSprite2D s;
    s.sprite_frames = frames;
    s.play("idle_r");
    Vec2 o = *frames->origin;
    for (bool flip : {false, true}) {
        s.flip_h = flip;
        SpriteBatch batch;
        s.draw(batch, Transform2D::make({100, 50}, 0.0f, {1, 1}), {}, 0);
        ASSERT_EQ(batch.sprite_count(), 1u);
        const SpriteDraw& d = batch.sprites()[0];
        float left = d.transform.origin.x;
        // Flipping moves the origin pixel to size.x - o.x from the left edge. With a width of 16
        // and o.x of 5, the left edge is at 95 unflipped and at 100 + 5 - 16 = 89 flipped.
        EXPECT_EQ(left, flip ? 100 + o.x - d.size.x : 100 - o.x);
        EXPECT_EQ(d.transform.origin.y, 50 - o.y);
    }
}

}  // namespace
}  // namespace sb
