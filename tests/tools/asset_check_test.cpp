// The art and sound files are made by Python tools; these tests hold the committed files to the
// manifest and to their sources, and make sure the check itself notices broken files. The assets do
// not depend on the build flavour, so these run in the desktop test binary alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the Python asset tools through the shell and judges them by exit status and printed text. A
// test makes a scratch folder, hands it to run_tool, which keeps the captured output there, and
// deletes it once the result has been read. The committed files are checked in place; a broken
// case first builds its own assets folder in the scratch, spoils one file and points the tool at
// that folder. The small writers below make the spoiled sounds and pictures.
const fs::path kSource = STAFFBOUND_SOURCE_DIR;

// Status is the tool's exit code, or -1 when the command did not exit normally; output holds
// stdout and stderr together.
struct ToolRun {
    int status;
    std::string output;
};

// The scratch folder must already exist, because the shell opens the output file in it before
// starting the tool. The args go into the command as they are, so a caller quotes its own paths.
ToolRun run_tool(const std::string& tool, const std::string& args, const fs::path& scratch) {
    const fs::path out = scratch / "tool_output.txt";
    const std::string cmd = "/usr/bin/python3 '" + (kSource / "tools" / tool).string() + "' " +
                            args + " > '" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    // std::system returns a wait status, not the exit code, so the code has to be unpacked before
    // a test can compare it with 0 or 1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ss.str()};
}

// The process id keeps parallel runs apart. Within one process the same name gives the same
// folder, so whatever an earlier use left there is deleted first.
fs::path make_scratch(const std::string& name) {
    fs::path p =
        fs::temp_directory_path() / ("sb_assets_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Writes a 44-byte header and then 16-bit mono PCM. The numbers go out in the machine's own byte
// order, which suits WAV on a little-endian host.
void write_wav(const fs::path& path, const std::vector<int16_t>& samples) {
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    o.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples. For the 8820
    // samples of square() that is 36 + 17640 = 17676.
    u32(o, 36 + bytes);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);
    u16(o, 1);
    u32(o, 44100);
    // Bytes per second: 44100 samples of 2 bytes. It must change together with the rate above and
    // the sample size below.
    u32(o, 88200);
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, bytes);
    o.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

// A square wave of the given amplitude (1.0 = full scale), 0.2 s long.
std::vector<int16_t> square(double amplitude) {
    std::vector<int16_t> s(8820);
    for (size_t i = 0; i < s.size(); ++i) {
        // The sign flips every 50 samples, a period of 100, or 441 Hz at 44100. Amplitude 1.0
        // gives 32767 and 0.02 gives 655; above 1.0 the value would no longer fit in int16_t.
        const double v = ((i / 50) % 2 == 0 ? 1.0 : -1.0) * amplitude * 32767.0;
        s[i] = static_cast<int16_t>(std::lround(v));
    }
    return s;
}

void write_png(const fs::path& path, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = 255;
    }
    // A failed ASSERT leaves only this helper; the calling test is marked failed but carries on.
    ASSERT_NE(stbi_write_png(path.string().c_str(), w, h, 4, px.data(), w * 4), 0);
}

// Changes the first match only. A text that is not found fails the test, so a case cannot go on
// with a file it never spoiled.
void replace_in_file(const fs::path& path, const std::string& from, const std::string& to) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not found in " << path;
    text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::trunc) << text;
}

// The music is large: a scratch copy links each file, and a case replaces a link with a real file.
void link_folder(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from)) {
        // The link target starts with the from path, which therefore has to be absolute: a
        // relative target would be looked up from the link's own folder.
        fs::create_symlink(e.path(), to / e.path().filename());
    }
}

}  // namespace

TEST(AssetCheck, CommittedAssetsPass) {
    const fs::path scratch = make_scratch("pass");
    const ToolRun r = run_tool("check_assets", "", scratch);
    EXPECT_EQ(r.status, 0) << r.output;
    fs::remove_all(scratch);
}

TEST(AssetCheck, CommittedAssetsMatchTheirSources) {
    const fs::path scratch = make_scratch("regen");
    const ToolRun r = run_tool("make_assets", "--check", scratch);
    EXPECT_EQ(r.status, 0) << r.output;
    fs::remove_all(scratch);
}

// The change is a plain function pointer, so the lambdas in the table cannot capture; they reach
// the source tree through kSource.
struct BrokenAsset {
    const char* name;
    void (*apply)(const fs::path& assets);
    const char* expected;  // words the check must print
};

TEST(AssetCheck, ReportsEachKindOfBrokenFile) {
    const BrokenAsset cases[] = {
        {"clipping sound", [](const fs::path& a) { write_wav(a / "sounds/jump.wav", square(1.0)); },
         "sounds/jump.wav: clips"},
        {"silent sound",
         [](const fs::path& a) { write_wav(a / "sounds/land.wav", std::vector<int16_t>(4410, 0)); },
         "sounds/land.wav: is silent"},
        {"sound far quieter than the rest",
         [](const fs::path& a) { write_wav(a / "sounds/ui_key.wav", square(0.02)); },
         "sounds/ui_key.wav: is"},
        {"missing picture", [](const fs::path& a) { fs::remove(a / "ui/numbers.png"); },
         "ui/numbers.png: missing"},
        {"picture of the wrong size",
         [](const fs::path& a) { write_png(a / "ui/timer_icon.png", 12, 12, 230, 228, 240); },
         "ui/timer_icon.png: is 12x12, expected 11x12"},
        {"colour outside the palette",
         [](const fs::path& a) { write_png(a / "tiles/backdrop.png", 32, 32, 1, 2, 3); },
         "tiles/backdrop.png: 1 colours outside the palette"},
        {"animation pointing past the sheet",
         [](const fs::path& a) {
             replace_in_file(a / "sprites/staff.json", "\"frame_count\": 11", "\"frame_count\": 5");
         },
         "animation 'descend' names frames outside the sheet"},
        {"animation missing",
         [](const fs::path& a) {
             replace_in_file(a / "sprites/chara.json", "\"walking_l\"", "\"walk_l\"");
         },
         "sprites/chara.json: animation 'walking_l' is missing"},
        {"stray file", [](const fs::path& a) { std::ofstream(a / "sounds/extra.wav") << "x"; },
         "sounds/extra.wav: is not in assets/manifest.json"},
        {"music of the wrong length",
         [](const fs::path& a) {
             // The link has to go first: copy_file refuses an existing target by default.
             fs::remove(a / "music/loop_0.ogg");
             fs::copy_file(kSource / "assets/music/loop_0_bridge.ogg", a / "music/loop_0.ogg");
         },
         "music/loop_0.ogg: lasts 4.000 bars"},
        {"music that is not Ogg",
         [](const fs::path& a) {
             // Opening the link for writing would follow it and truncate the committed music file,
             // so it is removed before a real file takes its place.
             fs::remove(a / "music/loop_5.ogg");
             std::ofstream(a / "music/loop_5.ogg") << "RIFF";
         },
         "music/loop_5.ogg: not a readable Ogg Vorbis file"},
    };
    for (const BrokenAsset& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path scratch = make_scratch("broken");
        const fs::path assets = scratch / "assets";
        // fs::copy creates the last folder of its target but not the parents, so assets must exist
        // before the loop.
        fs::create_directories(assets);
        // These folders are really copied, since the cases overwrite and edit files in them
        // directly.
        for (const char* sub : {"sprites", "tiles", "ui", "counter_screen", "icons", "sounds"}) {
            fs::copy(kSource / "assets" / sub, assets / sub, fs::copy_options::recursive);
        }
        link_folder(kSource / "assets/music", assets / "music");
        fs::copy_file(kSource / "assets/manifest.json", assets / "manifest.json");
        c.apply(assets);
        const ToolRun r =
            run_tool("check_assets", "--quiet --assets '" + assets.string() + "'", scratch);
        // Exactly 1 is wanted: a shell that cannot start Python gives 127. An uncaught Python
        // exception also exits with 1, so the expected words are checked as well.
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
        fs::remove_all(scratch);
    }
}

TEST(MusicCheck, CommittedMusicPasses) {
    const fs::path scratch = make_scratch("music");
    const ToolRun r = run_tool("make_music", "--check", scratch);
    EXPECT_EQ(r.status, 0) << r.output;
    fs::remove_all(scratch);
}

// A piece that came out louder than the others must not pass as the same loudness.
TEST(MusicCheck, ReportsAPieceLouderThanTheRest) {
    const fs::path scratch = make_scratch("music_loud");
    const fs::path music = scratch / "music";
    link_folder(kSource / "assets/music", music);
    // Without this, sox would write through the link into the committed file, which is also its
    // input.
    fs::remove(music / "loop_2_bridge.ogg");
    const std::string cmd = "sox '" + (kSource / "assets/music/loop_2_bridge.ogg").string() +
                            "' '" + (music / "loop_2_bridge.ogg").string() +
                            "' gain 3 > /dev/null 2>&1";
    // A gain of 3 dB is about 1.41 times the amplitude. If sox is absent or fails, the test stops
    // here instead of checking a folder that lacks the piece.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const ToolRun r = run_tool("make_music", "--check --out '" + music.string() + "'", scratch);
    EXPECT_EQ(r.status, 1) << r.output;
    // Only the start of the printed figure is matched, so its later digits may vary.
    EXPECT_NE(r.output.find("loop_2_bridge.ogg: -1"), std::string::npos) << r.output;
    fs::remove_all(scratch);
}
