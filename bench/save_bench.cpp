// One save_data call: the whole save file with nine full save-file records rewritten crash-safely
// (temporary file, flush, rename, folder flush), and then the shared copy the same way.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>

#include "game/persistence/save_load.hpp"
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
    char pattern[] = "/tmp/sb_save_bench_XXXXXX";
    std::filesystem::path root = mkdtemp(pattern);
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

}  // namespace
