// The save store: owns the save file (story progress of the nine save files, achievements, a few
// flags) and the settings file (video, language, audio, bindings, the keyboard-test mark).
//
// At start it chooses where the save file lives (beside the executable when that folder can be
// written, read and cleaned, otherwise in the per-user data folder; its own folder on Steam builds;
// the shared folder on phones), loads both files and fills in defaults for what is missing or
// damaged. Everyone else reads copies of the two dictionaries and changes them one key at a time
// here; every change rewrites its whole file, crash-safely. Failures are console lines; the game
// goes on with what it has in memory.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node.hpp"
#include "game/persistence/file_layer.hpp"
#include "game/state/save_data.hpp"
#include "game/state/save_records.hpp"

namespace sb::game {

class SteamManager;

struct SaveLoadConfig {
    // The folder that holds the executable (portable save file and write test).
    std::filesystem::path executable_dir;
    // The per-user data folder (settings, persistent save file, shared and Steam folders).
    std::filesystem::path user_data_dir;
    // The system locale, such as "fr_FR.UTF-8" or "ca"; empty when unknown.
    std::function<std::string()> system_locale;
    // The file system; null means the real one.
    FileLayer* files = nullptr;
    // Whether a save file beside the executable may be used. A data folder chosen on the command
    // line is a clear wish: everything goes there, and a portable copy is not looked for.
    bool portable_allowed = true;

    // The platform's folders (the per-user one follows XDG_DATA_HOME on Linux), or
    // `data_dir_override` (from --data-dir) for the per-user data folder. Without a locale
    // provider the system's own language is used.
    static SaveLoadConfig from_platform(const std::string& data_dir_override,
                                        std::function<std::string()> system_locale);
};

class SaveLoad : public sb::Node {
  public:
    static constexpr const char* SAVE_FILE_NAME = "save";
    static constexpr const char* SETTINGS_FILE_NAME = "settings";
    static constexpr const char* SHARED_FOLDER = "shared_save_files";
    static constexpr const char* STEAM_FOLDER = "steam_save_files";
    // The write test's file is this name, a dot and a random part, in the program's folder.
    static constexpr const char* WRITE_TEST_FILE_NAME = "permissions_check";
    // Damaged copies kept aside per file; beyond it the oldest goes.
    static constexpr int MAX_KEPT_ASIDE = 100;
    // A temporary file of a crash-safe write untouched this long is a leftover of a crash.
    static constexpr long STALE_TEMP_SECONDS = 60;  // s

    explicit SaveLoad(SaveLoadConfig config);

    // Set in the main scene; the stored achievements are handed to it at start on Steam builds.
    Handle<SteamManager> steam_manager;

    // Chooses the place, loads the settings and then the save data, and (deferred) pushes the
    // achievements on Steam builds. Runs once, when the node becomes ready; callable by hand.
    void start();

    // --- the typed records the rest of the game reads and changes ---------------------------
    // Read once at each change of the stored dictionaries, every value checked.
    const SavedData& saved_data() const { return typed_data_; }
    const StoredSettings& settings() const { return typed_settings_; }
    // Each stores one key, as `save_data` / `save_settings` do; true when it reached the disk.
    bool save_story_record(int save_file_number, const StoryRecord& record);
    void save_default_save_file(int save_file_number);
    void save_achievements(const Achievements& achievements);
    void save_video_settings(const VideoSettings& video);
    void save_language(const std::string& code);
    void save_audio_levels(const AudioLevels& levels);
    void save_speedrun_choices(const SpeedrunChoices& choices);

    // "Delete everything": removes every file this game keeps, and nothing else: the save file in
    // each place this build may use (beside the executable when that is allowed, the per-user
    // folder, the Steam folder on Steam builds), the shared copy, the settings file, and the
    // damaged files kept aside next to each. Folders stay. Then both dictionaries are set to
    // their defaults and written, as on a first start. Answers the files that could not be
    // deleted (each also a console line); empty when everything went.
    std::vector<std::string> delete_everything();
    // The files `delete_everything` would remove that exist now.
    std::vector<std::string> files_of_this_game() const;

    // --- the stored form, key by key (the input tracker's bindings, tools and tests) ---------
    // True when every write of the file succeeded (a failure prints its console line).
    bool save_data(const std::string& value_name, const Value& value);
    void save_settings(const std::string& value_name, const Value& value);
    void delete_data(const std::string& value_name);
    void delete_settings(const std::string& value_name);
    // In memory only: the next write stores it.
    void update_default_save_file(int new_file);
    void load_data();
    void load_settings();
    void create_default_data();
    void create_default_settings_data();
    Value get_loaded_data() const { return data_.data; }
    Value get_loaded_settings() const { return settings_.data; }
    void unlock_last_level();
    bool is_last_level_unlocked() const;
    // Whether a file that could not be read keeps this run's changes in memory only.
    bool save_data_held() const { return data_held_; }
    bool settings_held() const { return settings_held_; }
    // Writes a fresh record for save file n (1 to 9) and reloads.
    void delete_save_file(int save_file_numer);
    // Clears the progress of save file n but keeps its modifiers, extra time and draws.
    void delete_save_file_preserving_modifiers(int save_file_numer);

    // --- places (absolute paths) --------------------------------------------------------------
    const std::string& selected_save_path() const { return save_path_; }
    const std::string& shared_save_path() const { return shared_path_; }
    const std::string& settings_path() const { return settings_path_; }
    std::string persistent_save_path() const;
    std::string portable_save_path() const;
    // The write test's file without its random part.
    std::string write_test_path() const;

    // The default dictionaries, and the default language by the locale rule ("en" or "es").
    static Value default_video();
    Value default_data() const;
    Value default_settings() const;
    std::string locale_language() const;

    // A fresh save-file record: level, retries, times 0 and not ended.
    static Value fresh_save_file_record();
    static std::string save_file_key(int save_file_number);

  protected:
    void ready() override;

  private:
    // Damaged and Unmarked files were read whole and are not a record; a file that CannotRead
    // (an input/output error, no permission, not a regular file) may be perfectly good.
    enum class ReadStatus { Ok, Missing, Damaged, Unmarked, CannotRead };
    struct ReadOutcome {
        ReadStatus status = ReadStatus::Missing;
        Value data;
        int error = 0;  // positive errno when CannotRead
    };

    void choose_place();
    void run_write_test();
    ReadOutcome read_record(const std::string& path, const char* marking_key) const;
    int write_record(const std::string& path, const Value& dictionary);
    // Renames a damaged file to <name>.bad (then .bad.2, .bad.3...: never over an earlier one),
    // and removes the oldest copies beyond MAX_KEPT_ASIDE once the new one is in place; false
    // (with a console line) when the rename fails.
    bool keep_aside(const std::string& path);
    void clear_stale_temp_files_of(const std::string& path);
    // Restores the selected save file from a valid shared copy; true when the data came from it.
    bool copy_shared_save();
    bool uses_shared_copy() const;
    // The defaults and their effect on Global, without writing anything.
    void set_default_data_in_memory();
    void set_default_settings_in_memory();
    void push_achievements();
    // The typed records follow the stored dictionaries.
    void data_changed();
    void settings_changed();

    SaveLoadConfig config_;
    FileLayer* fs_;
    std::string save_path_;
    std::string shared_path_;
    std::string settings_path_;
    SaveData data_;
    SaveData settings_;
    SavedData typed_data_;
    StoredSettings typed_settings_;
    bool started_ = false;
    // The file was there but could not be read: it is left as it is, and this run keeps every
    // change in memory only.
    bool data_held_ = false;
    bool settings_held_ = false;
    // Guards against writing and reading back a default file without end.
    bool reading_back_data_ = false;
    bool reading_back_settings_ = false;
};

}  // namespace sb::game
