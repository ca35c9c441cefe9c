// Mutated and truncated data files for every reader of the game's files: maps, tilesets, the
// translation table, replays, and the save record's reader against the JSON library. Each reader
// runs for a bounded time; none may crash or hang, and each either reads the file or says why.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>

#include "engine/core/log.hpp"
#include "game/level/level_map.hpp"
#include "game/persistence/record_text.hpp"
#include "game/persistence/save_schema.hpp"
#include "game/player/replay.hpp"
#include "game/presentation/translation_loader.hpp"
#include "game/state/global.hpp"
#include "tests/scratch_folder.hpp"

namespace sb::game::testing {
namespace {

namespace fs = std::filesystem;

// Each reader's share of the run.
constexpr auto LOADER_FUZZ_TIME = std::chrono::milliseconds(2500);
// Caps a fast reader's run before its time is up; a slow reader meets LOADER_FUZZ_TIME first.
constexpr int LOADER_FUZZ_MAX_CASES = 20000;

// A file that can't be opened reads as an empty string, which is why each caller asserts that its
// seed is not empty before fuzzing it.
std::string loader_fuzz_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Takes the text by value, so the caller's seed stays as it was and mutations never pile up from
// one case to the next.
std::string loader_fuzz_mutate(std::string text, std::mt19937& rng,
                               const std::vector<std::string>& chunks) {
    // Gives an index in 0..n-1, and 0 for n == 0, where n - 1 would wrap round to the largest
    // size_t.
    auto pick = [&](size_t n) {
        return n == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, n - 1)(rng);
    };
    const int edits = 1 + static_cast<int>(pick(4));
    for (int e = 0; e < edits; ++e) {
        switch (pick(5)) {
            case 0:  // flip bytes
                for (int i = 0; i < 1 + static_cast<int>(pick(8)) && !text.empty(); ++i)
                    text[pick(text.size())] = static_cast<char>(pick(256));
                break;
            case 1:  // truncate
                // The + 1 lets the cut fall anywhere from 0 to the full length, so a case may
                // become empty. The cases that index into the text therefore test for empty first.
                text.resize(pick(text.size() + 1));
                break;
            case 2:  // a troublesome chunk
                text.insert(pick(text.size() + 1), chunks[pick(chunks.size())]);
                break;
            case 3: {  // a piece repeated
                if (text.empty()) break;
                const size_t at = pick(text.size());
                const std::string piece = text.substr(at, 1 + pick(64));
                // A piece of at most 64 bytes goes in at most 49 times, so one edit adds no more
                // than 3136 bytes. The insertion point stays valid because the text only grows.
                for (size_t n = pick(50); n > 0; --n) text.insert(at, piece);
                break;
            }
            default:  // a piece cut out
                if (!text.empty()) text.erase(pick(text.size()), pick(128));
                break;
        }
    }
    return text;
}

// Runs `one` on mutations of `seed` until the time or the case count runs out.
void loader_fuzz_run(const std::string& seed, const std::vector<std::string>& chunks,
                     uint32_t rng_seed, const std::function<void(const std::string&)>& one) {
    // The fixed seed gives the same sequence of mutations on each run with the same standard
    // library; the clock only decides how far along it the run gets.
    std::mt19937 rng(rng_seed);
    const auto until = std::chrono::steady_clock::now() + LOADER_FUZZ_TIME;
    int cases = 0;
    while (cases < LOADER_FUZZ_MAX_CASES && std::chrono::steady_clock::now() < until) {
        one(loader_fuzz_mutate(seed, rng, chunks));
        ++cases;
        // An ASSERT inside `one` returns from that lambda alone, so the loop has to look for the
        // failure itself. Without this, one bad case would be followed by thousands of further
        // reports.
        if (::testing::Test::HasFatalFailure()) return;
    }
    // Guards against a run that proves nothing: a reader so slow that 100 cases or fewer fit in
    // its time fails here.
    EXPECT_GT(cases, 100);
}

const fs::path LOADER_FUZZ_SOURCE = STAFFBOUND_SOURCE_DIR;

// Shared by the map and tileset tests. The entity's declaration and its use are separate chunks,
// so either may turn up without the other. 65536 by 65536 is 2^32 cells, one more than 32 bits can
// count, and 2147483647 is the largest signed 32-bit number.
const std::vector<std::string> XML_CHUNKS = {
    "<",
    ">",
    "\"",
    "&",
    "&#10;",
    "&#0;",
    "&#xD800;",
    "<!DOCTYPE x [<!ENTITY a \"aaaa\">]>",
    "&a;",
    "<![CDATA[",
    "]]>",
    "</map>",
    "<layer",
    "<tileset firstgid=\"1\" source=\"/dev/zero\"/>",
    "source=\"../../../../etc/passwd\"",
    "99999999999",
    "-1",
    "1e308",
    "nan",
    "0x10",
    ",,,,",
    "\xff\xfe",
    "\n",
    "<property name=\"x\" type=\"object\" value=\"999\"/>",
    "<object id=\"9\" type=\"player_spawn_point\" x=\"1e30\" y=\"-1e30\"><point/></object>",
    "<data encoding=\"csv\">",
    "firstgid=\"2147483647\"",
    "width=\"65536\" height=\"65536\""};

TEST(LoaderFuzz, MutatedMapsAreReadOrRefusedWithAReason) {
    const fs::path tmx = LOADER_FUZZ_SOURCE / "scenes/levels/tutorial.tmx";
    const std::string seed = loader_fuzz_file(tmx);
    ASSERT_FALSE(seed.empty());
    // The tileset is read once, as the game caches it.
    auto tileset =
        read_tileset(LOADER_FUZZ_SOURCE / "scenes/levels/tileset.tsx", LOADER_FUZZ_SOURCE);
    ASSERT_TRUE(tileset) << tileset.error();
    // Goes by the file name alone, so the cached tileset answers for tileset.tsx in whatever
    // folder a mutated source names. Any other name goes through the real reader.
    TilesetLoader tilesets = [&](const fs::path& tsx) {
        if (tsx.filename() == "tileset.tsx") return tileset;
        return read_tileset(tsx, LOADER_FUZZ_SOURCE);
    };
    loader_fuzz_run(seed, XML_CHUNKS, 3301, [&](const std::string& text) {
        auto map = parse_level_map(text, tmx, LOADER_FUZZ_SOURCE, tilesets);
        if (!map) {
            ASSERT_FALSE(map.error().empty());
            return;
        }
        const LevelMap& m = *map.value();
        // The cast comes before the multiplication, so the product is worked out in size_t and
        // can't overflow an int on a map with huge dimensions.
        ASSERT_EQ(m.collision.size(), static_cast<size_t>(m.columns) * m.rows);
    });
}

TEST(LoaderFuzz, MutatedTilesetsAreReadOrRefusedWithAReason) {
    // This reader takes its input from disk, so each case is written to a scratch copy with the
    // same folder layout, and the real tileset is only read.
    sb::testing::ScratchFolder data("sb_tileset_fuzz");
    const fs::path tsx = data / "scenes/levels/tileset.tsx";
    fs::create_directories(tsx.parent_path());
    const std::string seed = loader_fuzz_file(LOADER_FUZZ_SOURCE / "scenes/levels/tileset.tsx");
    ASSERT_FALSE(seed.empty());
    loader_fuzz_run(seed, XML_CHUNKS, 3302, [&](const std::string& text) {
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before read_tileset opens it. Truncating keeps the tail of a longer earlier case out of
        // a shorter one.
        std::ofstream(tsx, std::ios::binary | std::ios::trunc) << text;
        auto ts = read_tileset(tsx, data.path());
        if (!ts) {
            ASSERT_FALSE(ts.error().empty());
            return;
        }
        ASSERT_EQ(ts.value()->kinds.size(), static_cast<size_t>(ts.value()->tile_count));
        // rfind with position 0 can match only at the very start, so this checks that the image
        // path doesn't begin with a slash.
        ASSERT_EQ(ts.value()->image.rfind("/", 0), std::string::npos) << ts.value()->image;
    });
}

TEST(LoaderFuzz, MutatedTranslationTablesLeaveATableOrTheKeys) {
    const std::string seed = loader_fuzz_file(LOADER_FUZZ_SOURCE / "assets/texts/text");
    ASSERT_FALSE(seed.empty());
    Global& g = Global::get();
    // Copies, not references: load_table works on the one shared Global, and what it held has to
    // be put back at the end for the tests that run after this one.
    const auto translations = g.translations;
    const auto languages = g.languages;
    log::Capture quiet;
    loader_fuzz_run(seed, {"\"", ",", "\n", "\r\n", "\"\"", "id,", "\xc3", "\0", "\n\n\n"}, 3303,
                    [&](const std::string& text) {
                        // A case passes when this call returns; there is no result to look at.
                        TranslationLoader::load_table(g, text, "fuzzed table");
                        quiet.clear();
                    });
    g.translations = translations;
    g.languages = languages;
}

TEST(LoaderFuzz, MutatedReplaysReadBackAsTheyAreWritten) {
    const std::string seed =
        loader_fuzz_file(LOADER_FUZZ_SOURCE / "scenes/levels/advanced_spikes.replay");
    ASSERT_FALSE(seed.empty());
    loader_fuzz_run(seed,
                    {"+", "!", " ", "\n", "level ", "seed ", "map ", "-", "99999999999999999999",
                     "left_l", "up_r", "staffbound replay 1\n", "\r", "#"},
                    3304, [&](const std::string& text) {
                        Result<Replay> r = Replay::parse(text);
                        if (!r) {
                            ASSERT_FALSE(r.error().empty());
                            return;
                        }
                        // The mutated text itself is not compared, since it may spell the same
                        // replay differently. What must hold is that the written form parses and
                        // is written again unchanged.
                        Result<Replay> again = Replay::parse(r->to_text());
                        ASSERT_TRUE(again) << again.error();
                        ASSERT_EQ(again->to_text(), r->to_text());
                    });
}

TEST(LoaderFuzz, TheRecordReaderReadsExactlyWhatTheJsonLibraryReads) {
    Value d = Value::object();
    d["default_save_file"] = 3;
    d["save_file_1"] = {{"level", 30}, {"time", 12.5}, {"levels_mirror", {true, false}}};
    d["language"] = "es";
    d["note"] = {{"a", {1, -2, 3.25e-7, "t\u00e9xt", nullptr}}, {"b", Value::object()}};
    const std::string seed = dump_record(d);
    // The library applies no such limits, so they are raised out of reach to leave syntax as the
    // only ground for refusing. Four edits add at most 4 * 3136 = 12544 bytes, far too few to nest
    // 1 << 20 levels deep.
    RecordTextLimits open;
    open.max_depth = 1 << 20;
    open.max_object_keys = size_t(1) << 40;
    open.max_values = size_t(1) << 40;
    open.max_list_items = size_t(1) << 40;
    loader_fuzz_run(seed,
                    {"\\u0000",
                     "\\ud800",
                     "\\udc00",
                     "\\ud83d\\ude00",
                     "\\",
                     "\"",
                     "1e999",
                     "1e-999",
                     "-0",
                     "18446744073709551616",
                     "-9223372036854775809",
                     "0.",
                     ".5",
                     "01",
                     "tru",
                     "null",
                     "\xef\xbb\xbf",
                     "\xc0\x80",
                     "\xed\xa0\x80",
                     "\xf4\x90\x80\x80",
                     "\xe2\x82\xac",
                     "[",
                     "{",
                     "}",
                     "]",
                     ",",
                     ":",
                     " \t\r\n",
                     "\"a\":1,\"a\":2,"},
                    3305, [&](const std::string& text) {
                        // With exceptions turned off, the library marks bad text as a discarded
                        // value instead of throwing.
                        Value library = Value::parse(text, nullptr, false);
                        std::optional<Value> ours = read_record_text(text, open);
                        ASSERT_EQ(ours.has_value(), !library.is_discarded()) << text;
                        if (ours) {
                            // Comparing the dumps is stricter than comparing values: 1 and 1.0 are
                            // equal as numbers but are written differently. It also shows which of
                            // two duplicate keys was kept.
                            ASSERT_EQ(ours->dump(), library.dump()) << text;
                        }
                    });
}

}  // namespace
}  // namespace sb::game::testing
