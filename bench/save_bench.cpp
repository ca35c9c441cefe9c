// One save_data call: the whole save file with nine full save-file records rewritten crash-safely
// (temporary file, flush, rename, folder flush), and then the shared copy the same way.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/persistence/save_load.hpp"
#include "game/persistence/save_schema.hpp"
#include "game/state/global.hpp"

namespace {

using sb::game::Value;

Value full_record(int level) {
    Value r = Value::object();
    r["level"] = level;
    r["retries"] = 4321;
    r["time"] = 12345.678;
    r["speedrun_time"] = 9876.5;
    r["ended"] = false;
    r["intro_cutscene"] = true;
    r["extra_time"] = 0;
    r["used_accessibility"] = true;
    r["random_levels_index"] = 50;
    Value order = Value::array();
    for (int i = 0; i < 102; ++i) order.push_back(i);
    r["random_levels_order"] = order;
    Value flags = Value::array();
    for (int i = 0; i < 102; ++i) flags.push_back(i % 2 == 0);
    r["levels_mirror"] = flags;
    r["levels_swap"] = flags;
    for (const char* key : {"cutscenes", "speedrun_timer", "speedrun_pausable", "order"})
        r[key] = 1;
    r["mirror"] = 2;
    r["swap"] = 2;
    return r;
}

void BM_SaveDataNineRecordsAndSharedCopy(benchmark::State& state) {
    sb::game::Global::reinit({false, false});
    // The system's temporary folder ($TMPDIR), a folder of the run's own in it.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "sb_save_bench_XXXXXX").string();
    std::filesystem::path root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "program");
    sb::game::SaveLoadConfig config;
    config.executable_dir = root / "program";
    config.user_data_dir = root / "user";
    sb::game::SaveLoad store(config);
    store.start();
    for (int n = 1; n <= 9; ++n)
        store.save_data(sb::game::SaveLoad::save_file_key(n), full_record(n * 10));
    Value record = full_record(42);
    int level = 0;
    for (auto _ : state) {
        record["level"] = ++level % 102;
        store.save_data("save_file_5", record);
    }
    state.counters["file_bytes"] =
        static_cast<double>(std::filesystem::file_size(store.selected_save_path()));
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_SaveDataNineRecordsAndSharedCopy)->Unit(benchmark::kMillisecond);

// Start-up reading of a save file just under the 4 MB cap, in the shapes that cost most: many
// small keys in one object, one long list, many small objects, long texts, many lists. Reading,
// parsing and checking the record (load_data) must stay under 50 ms.
std::string save_at_cap(int shape) {
    const size_t cap = sb::game::MAX_SAVE_FILE_BYTES;
    std::string text = "{\"data\":{\"default_save_file\":3,\"save_file_3\":{\"level\":7}";
    const std::string tail = "}}\n";
    for (size_t i = 0;; ++i) {
        std::string item;
        switch (shape) {
            case 0:
                item = ",\"k" + std::to_string(i) + "\":1";
                break;
            case 1:
                item = i == 0 ? ",\"list\":[0" : "," + std::to_string(i % 1000);
                break;
            case 2:
                item = ",\"o" + std::to_string(i) +
                       "\":{\"a\":1,\"b\":2.5,\"c\":true,\"d\":\"e\",\"f\":[1,2],\"g\":null}";
                break;
            case 3:
                item = ",\"t" + std::to_string(i) + "\":\"" + std::string(4000, 'x') + "\"";
                break;
            default: {  // lists of lists of zeros: the most values a file can hold
                item = ",\"n" + std::to_string(i) + "\":[[0";
                for (int k = 1; k < 4000; ++k) item += ",0";
                item += "]]";
                break;
            }
        }
        const size_t close = shape == 1 ? 1 : 0;
        if (text.size() + item.size() + close + tail.size() > cap) break;
        text += item;
    }
    if (shape == 1) text += "]";
    return text + tail;
}

void BM_ReadSaveAtTheCap(benchmark::State& state) {
    sb::game::Global::reinit({false, false});
    std::string pattern =
        (std::filesystem::temp_directory_path() / "sb_save_cap_bench_XXXXXX").string();
    std::filesystem::path root = mkdtemp(pattern.data());
    std::filesystem::create_directories(root / "program");
    {
        std::ofstream out(root / "program" / "save", std::ios::binary);
        out << save_at_cap(static_cast<int>(state.range(0)));
    }
    sb::game::SaveLoadConfig config;
    config.executable_dir = root / "program";
    config.user_data_dir = root / "user";
    sb::game::SaveLoad store(config);
    store.start();
    if (store.get_loaded_data()["default_save_file"] != 3) state.SkipWithError("not read");
    for (auto _ : state) store.load_data();
    state.counters["file_bytes"] =
        static_cast<double>(std::filesystem::file_size(store.selected_save_path()));
    std::filesystem::remove_all(root);
}
// 0: small keys, 1: one long list, 2: small objects, 3: long texts, 4: lists of lists.
BENCHMARK(BM_ReadSaveAtTheCap)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
