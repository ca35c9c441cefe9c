/*
 * Exercises the texture registry and the image code under it: pictures loaded by path, pictures
 * made in memory, and pixels written to disk and read back. Each registry test builds its own
 * TextureRegistry, so none depends on ids or paths left by another.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.hpp"
#include "engine/render/texture_registry.hpp"

namespace sb {
namespace {

const std::string FIXTURES = std::string(SB_FIXTURES_DIR) + "/render";

TEST(TextureRegistry, LoadsAPngOncePerPath) {
    TextureRegistry reg;
    reg.set_base_dir(FIXTURES);
    Texture t = reg.load("tiny.png");
    ASSERT_TRUE(t.valid());
    EXPECT_EQ(t.size, (Vec2i{4, 2}));
    EXPECT_FALSE(reg.is_placeholder(t.id));
    EXPECT_EQ(reg.image(t.id)->get(0, 0), 0xff0000ffu);
    // In a 4 by 2 picture (3, 1) is the last pixel, so together with (0, 0) it catches a flipped
    // or shifted read.
    EXPECT_EQ(reg.image(t.id)->get(3, 1), 0x0000ff80u);
    EXPECT_EQ(reg.load("tiny.png"), t);
    EXPECT_EQ(reg.find("tiny.png"), t);
}

TEST(TextureRegistry, BadPicturesPrintOneLineAndGiveThePlaceholder) {
    struct Case {
        const char* file;
        const char* reason;
    };
    for (Case c : {Case{"missing.png", "file not found"},
                   Case{"broken.png", "not a readable image"}, Case{".", "is a folder"}}) {
        SCOPED_TRACE(c.file);
        TextureRegistry reg;
        reg.set_base_dir(FIXTURES);
        log::Capture capture;
        Texture t = reg.load(c.file);
        // The second load of the same bad path must give the same texture silently: the single
        // line break counted below covers both calls.
        Texture again = reg.load(c.file);
        EXPECT_TRUE(reg.is_placeholder(t.id));
        EXPECT_EQ(again, t);
        EXPECT_EQ(capture.count("\n"), 1u) << capture.text();
        // absolute() does not normalise, so for "." the expected path still ends in "/.".
        EXPECT_TRUE(capture.contains(std::filesystem::absolute(FIXTURES + "/" + c.file).string()))
            << capture.text();
        EXPECT_TRUE(capture.contains(c.reason)) << capture.text();
    }
}

TEST(TextureRegistry, UpdateKeepsTheIdAndBumpsTheVersion) {
    TextureRegistry reg;
    Texture t = reg.create("atlas", Image(2, 2));
    uint64_t v = reg.version(t.id);
    // The new picture has another size, so the stored size must follow it while the id stays. The
    // higher version is how a holder of the id can tell that the pixels changed.
    reg.update(t.id, Image(8, 4));
    EXPECT_GT(reg.version(t.id), v);
    EXPECT_EQ(reg.get(t.id).size, (Vec2i{8, 4}));
    EXPECT_FALSE(reg.get(12345).valid());
}

TEST(Image, SavesAndLoadsPngUnchanged) {
    Image img(3, 2);
    img.set(0, 0, 0x11223344u);
    img.set(2, 1, 0xffeeddccu);
    auto path = std::filesystem::temp_directory_path() / "sb_render_image_test.png";
    ASSERT_EQ(img.save_png(path), "");
    auto back = Image::load(path);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->pixels, img.pixels);
    std::filesystem::remove(path);
    EXPECT_NE(img.save_png("/nonexistent-folder/x.png"), "");
}

}  // namespace
}  // namespace sb
