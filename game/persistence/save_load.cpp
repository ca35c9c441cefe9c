/*
 * Keeps two JSON dictionaries, the save data and the settings, in step with their files on disk. A
 * start picks the save path, clears leftover temporary files, then loads the settings before the
 * data, because the data's defaults take their language from the loaded settings. Both loads go
 * through read_record, whose status decides whether a file is used, left untouched and held for
 * the run, or moved aside and replaced by defaults that are read back once. save_data and
 * save_settings change one key in memory, refresh the typed copy, and rewrite the whole file
 * unless it is held.
 */
#include "game/persistence/save_load.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/platform/system.hpp"
#include "game/persistence/save_schema.hpp"
#include "game/state/global.hpp"
#include "game/state/steam_manager.hpp"

namespace sb::game {

namespace stdfs = std::filesystem;

namespace {

// An empty path stands for the current folder, and a path that cannot be made absolute is used as
// given. The result is normalised by its text alone, without following links: "/a/b/../save"
// becomes "/a/save". The rest of the class compares paths as strings, as in `shared_path_ !=
// save_path_`, so one place must come out spelled one way.
std::string absolute_path(const stdfs::path& p) {
    std::error_code ec;
    stdfs::path abs = p.empty() ? stdfs::current_path(ec) : stdfs::absolute(p, ec);
    if (ec) abs = p;
    return abs.lexically_normal().string();
}

std::string join(const std::string& folder, const std::string& name) {
    return (stdfs::path(folder) / name).string();
}

std::string folder_of(const std::string& path) {
    return stdfs::path(path).parent_path().string();
}

// Creates a folder and its missing parents; errors show up later, when files are written there.
void make_folders(FileLayer& fs, const std::string& path) {
    stdfs::path p(path);
    // The whole path is tried first and its parents only when that fails. With just /a present,
    // /a/b/c fails, the recursion makes /a/b, and the last line then makes c.
    if (p.empty() || make_folder(fs, path) == 0) return;
    // The root folder is its own parent, so the comparison ends the recursion there.
    if (p.has_parent_path() && p.parent_path() != p) make_folders(fs, p.parent_path().string());
    make_folder(fs, path);
}

}  // namespace

SaveLoadConfig SaveLoadConfig::from_platform(const std::string& data_dir_override,
                                             std::function<std::string()> system_locale) {
    SaveLoadConfig config;
    config.executable_dir = platform::executable_dir();
    config.user_data_dir = data_dir_override.empty() ? platform::user_data_dir("", "staffbound")
                                                     : stdfs::path(data_dir_override);
    config.system_locale =
        system_locale ? std::move(system_locale) : [] { return platform::locale_language(); };
    // A portable save beside the executable is for a game whose data lies beside it too (a build
    // tree, an unpacked archive); an installed game keeps its saves in the per-user folder only.
    config.portable_allowed = data_dir_override.empty() && !Global::get().data_installed;
    return config;
}

// Works out the paths but creates and reads no file. `save_path_` is provisional until
// choose_place settles it. `fs_` is set from `config_`, not from the moved-from parameter, which
// relies on `config_` being declared before it. A file layer passed in the config is kept as a
// plain pointer and must outlive this object.
SaveLoad::SaveLoad(SaveLoadConfig config)
    : Node("SaveLoad"),
      config_(std::move(config)),
      fs_(config_.files ? config_.files : &posix_file_layer()) {
    std::string user = absolute_path(config_.user_data_dir);
    shared_path_ = join(join(user, SHARED_FOLDER), SAVE_FILE_NAME);
    settings_path_ = join(user, SETTINGS_FILE_NAME);
    save_path_ = persistent_save_path();
}

std::string SaveLoad::persistent_save_path() const {
    return join(absolute_path(config_.user_data_dir), SAVE_FILE_NAME);
}
std::string SaveLoad::portable_save_path() const {
    return join(absolute_path(config_.executable_dir), SAVE_FILE_NAME);
}
std::string SaveLoad::write_test_path() const {
    return join(absolute_path(config_.executable_dir), WRITE_TEST_FILE_NAME);
}

std::string SaveLoad::save_file_key(int save_file_number) {
    return game::save_file_key(save_file_number);
}

// Counts are stored as integers and times as doubles. The same five starting values are written
// out again in delete_save_file_preserving_modifiers, so a change here belongs there too.
Value SaveLoad::fresh_save_file_record() {
    Value record = Value::object();
    record["level"] = 0;
    record["retries"] = 0;
    record["time"] = 0.0;
    record["speedrun_time"] = 0.0;
    record["ended"] = false;
    return record;
}

Value SaveLoad::default_video() {
    Value video = Value::object();
    video["fullscreen"] = true;
    video["window_resolution"] = Value::array({448, 256});
    video["pixel_perfect"] = false;
    video["shader_curvature"] = true;
    video["shader_scanlines"] = true;
    video["shader_distortion"] = true;
    video["shader_aberration"] = true;
    return video;
}

std::string SaveLoad::locale_language() const {
    return language_from_locale(config_.system_locale ? config_.system_locale() : std::string());
}

// "default_save_file" has to be among the defaults: load_data passes it to read_record as the
// marking key, and a default file without it would read back as Unmarked.
Value SaveLoad::default_data() const {
    Value data = Value::object();
    data["default_save_file"] = 1;
    data["video"] = default_video();
    data["achievements"] = Value::object();
    data["language"] = locale_language();
    return data;
}

// "language" is the marking key of the settings file, as "default_save_file" is for the save data,
// so the defaults must contain it.
Value SaveLoad::default_settings() const {
    Value settings = Value::object();
    settings["video"] = default_video();
    settings["language"] = locale_language();
    return settings;
}

void SaveLoad::ready() {
    start();
}

void SaveLoad::start() {
    if (started_) return;
    started_ = true;
    // Comes first because it sets `save_path_`, which the clearing and the loading below both use.
    choose_place();
    clear_stale_temp_files_of(settings_path_);
    clear_stale_temp_files_of(save_path_);
    // On phones the save file is the shared file, which the line above has then already dealt
    // with.
    if (shared_path_ != save_path_) clear_stale_temp_files_of(shared_path_);
    load_settings();
    load_data();
    // The speedrun menu's stored choices hold from the start, as that menu shows them.
    if (const std::optional<SpeedrunChoices>& choices = typed_data_.speedrun) {
        Global& g = Global::get();
        g.speedrun_mode = choices->speedrun_mode;
        g.speedrun_pausable = choices->speedrun_pausable;
    }
    // After every node of the main scene has started, so the bridge is initialised.
    Handle<SaveLoad> self(this);
    // The call runs later, when this node may be gone, so the lambda holds a handle and checks it
    // instead of capturing `this`.
    call_deferred([self] {
        if (self) self->push_achievements();
    });
}

// On phones the shared file is the save file itself, so there is no second copy to keep. On Steam
// builds the shared file is neither a fallback when loading nor written when saving.
bool SaveLoad::uses_shared_copy() const {
    const Global& g = Global::get();
    return !g.steam && !g.mobile;
}

// Steam is tested before mobile, so it wins if both flags are set. A folder that cannot be made is
// only logged: the path stays chosen, and later reads and writes there report their own errors.
void SaveLoad::choose_place() {
    const Global& g = Global::get();
    std::string user = absolute_path(config_.user_data_dir);
    make_folders(*fs_, user);
    if (g.steam) {
        std::string folder = join(user, STEAM_FOLDER);
        save_path_ = join(folder, SAVE_FILE_NAME);
        if (int err = make_folder(*fs_, folder))
            log::error("Error creating steam dir. Error: " + std::to_string(err) +
                       ". Failed path: " + folder);
        return;
    }
    std::string shared_folder = folder_of(shared_path_);
    if (g.mobile) {
        save_path_ = shared_path_;
        if (int err = make_folder(*fs_, shared_folder))
            log::error("Error creating shared dir for mobile. Error: " + std::to_string(err) +
                       ". Failed path: " + shared_folder);
        return;
    }
    if (int err = make_folder(*fs_, shared_folder))
        log::error("Error creating shared dir. Error: " + std::to_string(err) +
                   ". Failed path: " + shared_folder);
    if (config_.portable_allowed)
        run_write_test();
    else
        save_path_ = persistent_save_path();
}

// Creates, writes, reads back and deletes a small record in the executable's folder. A failure in
// any of the first three steps selects the per-user path.
void SaveLoad::run_write_test() {
    const std::string persistent = persistent_save_path();
    const std::string folder = folder_of(write_test_path());

    // A name of its own: a leftover test file (a crash during the test, another copy of the game
    // starting at the same time) neither fails the test nor is touched by it.
    std::string test;
    bool created = false;
    bool written = false;
    int fd = create_unique_file(*fs_, folder, WRITE_TEST_FILE_NAME, "", test);
    if (fd >= 0) {
        created = true;
        const std::string bytes = dump_record(Value::object());
        size_t done = 0;
        written = true;
        // A write may take only part of the bytes: if 5 of 12 go, `done` becomes 5 and the next
        // call offers the remaining 7. A result of 0 counts as a failure, since otherwise the loop
        // could repeat without end.
        while (done < bytes.size()) {
            long n = fs_->write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) {
                written = false;
                break;
            }
            done += static_cast<size_t>(n);
        }
        // Some file systems report a failed write only at close, so its result counts towards the
        // test.
        if (fs_->close(fd) < 0) written = false;
    }
    // Removes the test file by its bare name within the opened folder. Answers 0 or a positive
    // error number, and a file that is already gone counts as removed.
    auto remove_ours = [&]() -> int {
        int dir = fs_->open(folder, O_RDONLY | O_DIRECTORY, 0);
        if (dir < 0) return -dir;
        int r = fs_->unlinkat(dir, std::filesystem::path(test).filename().string());
        fs_->close(dir);
        return r < 0 && r != -ENOENT ? -r : 0;
    };
    if (!written) {
        if (created) remove_ours();
        save_path_ = persistent;
        log::error("Write test failed. Using persistent path. Failed path: " + test +
                   " . Changed to path: " + persistent);
        return;
    }

    struct ::stat st {};
    std::string text;
    // lstat does not follow links, so a link found under the test name fails the regular-file
    // check. The conditions run left to right: the file is read only after that check, and parsed
    // only after a complete read.
    bool readable = fs_->lstat(test, &st) == 0 && S_ISREG(st.st_mode) &&
                    read_file(*fs_, test, text, MAX_SAVE_FILE_BYTES) == 0 &&
                    parse_record(text).has_value();
    if (!readable) {
        remove_ours();
        save_path_ = persistent;
        log::error("Read test failed. Using persistent path. Failed path: " + test +
                   " . Changed to path: " + persistent);
        return;
    }

    // A test file that cannot be deleted is logged but does not change the choice, as writing and
    // reading have already succeeded.
    if (int err = remove_ours())
        log::error("Delete test failed. Error: " + std::to_string(err) + ". Path: " + test);

    save_path_ = portable_save_path();
    log::print("Read/write tests successful. Using portable path. Path: " + save_path_);
}

// Sorts the result by what the caller may do with the file. Unmarked means the text parsed but
// lacks the marking key; callers move such a file aside as they do a damaged one, only without the
// "Error loading" line.
SaveLoad::ReadOutcome SaveLoad::read_record(const std::string& path,
                                            const char* marking_key) const {
    ReadOutcome outcome;
    std::string text;
    const int err = read_file(*fs_, path, text, MAX_SAVE_FILE_BYTES);
    // A fresh outcome already has the status Missing, so an absent file needs nothing set.
    if (err == ENOENT) return outcome;
    // Larger than any record the game writes: read as far as needed to know it is not one.
    if (err == EFBIG) {
        outcome.status = ReadStatus::Damaged;
        return outcome;
    }
    // Any other error says nothing about the content, so the file must not be treated as damaged:
    // callers would move it aside.
    if (err) {
        outcome.status = ReadStatus::CannotRead;
        outcome.error = err;
        return outcome;
    }
    std::optional<Value> dict = parse_record(text);
    if (!dict) {
        outcome.status = ReadStatus::Damaged;
        return outcome;
    }
    // The status is worked out before the next line moves the record out of `dict`.
    outcome.status = dict->contains(marking_key) ? ReadStatus::Ok : ReadStatus::Unmarked;
    outcome.data = std::move(*dict);
    return outcome;
}

int SaveLoad::write_record(const std::string& path, const Value& dictionary) {
    return write_file_atomic(*fs_, path, dump_record(dictionary));
}

void SaveLoad::clear_stale_temp_files_of(const std::string& path) {
    if (int n = clear_stale_temp_files(*fs_, path, STALE_TEMP_SECONDS))
        log::print("Removed " + std::to_string(n) +
                   " temporary file(s) left by an interrupted save. Path: " + path);
}

namespace {
// The number of a kept-aside copy `<name>.bad` (1) or `<name>.bad.<n>` (n), or 0.
long kept_aside_number(const std::string& candidate, const std::string& base) {
    // `base` already ends in ".bad". For the base "save.bad", the name "save.bad" gives 1,
    // "save.bad.12" gives 12, and "save.bad.x" gives 0.
    if (candidate == base) return 1;
    // Requiring at least one character after the dot also makes `digits[0]` below valid.
    if (candidate.size() <= base.size() + 1 || candidate.compare(0, base.size(), base) != 0 ||
        candidate[base.size()] != '.')
        return 0;
    const std::string digits = candidate.substr(base.size() + 1);
    // Nine digits at most keep std::stol within range even where long has 32 bits. A leading zero
    // is refused because keep_aside never forms such a name.
    if (digits.size() > 9 || digits[0] == '0') return 0;
    for (char c : digits)
        if (c < '0' || c > '9') return 0;
    return std::stol(digits);
}
}  // namespace

bool SaveLoad::keep_aside(const std::string& path) {
    // Never replace an earlier damaged file: number the later ones on from the highest.
    const stdfs::path target(path);
    const std::string base = target.filename().string() + ".bad";
    std::vector<std::pair<long, std::string>> kept;
    std::error_code ec;
    // The listing asks the real file system directly, not `fs_`. An error just ends it early with
    // the copies found so far; the lstat loop below then steps over names it missed.
    for (stdfs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end;
         it.increment(ec))
        if (long n = kept_aside_number(it->path().filename().string(), base))
            kept.emplace_back(n, it->path().string());
    // Pairs sort by number first, so copy 10 comes after copy 9, which sorting by name would get
    // wrong.
    std::sort(kept.begin(), kept.end());
    // Gaps are not filled: with copies 1, 2 and 5 the next is 6, so among the listed copies a
    // higher number means a later one. The removal of the oldest below depends on this.
    long next = kept.empty() ? 1 : kept.back().first + 1;
    auto name_of = [&](long n) {
        return n == 1 ? path + ".bad" : path + ".bad." + std::to_string(n);
    };
    std::string bad = name_of(next);
    struct ::stat st {};
    while (fs_->lstat(bad, &st) == 0) bad = name_of(++next);  // listed too late: skip it too
    // When the rename fails the damaged file is still at its own path, and the false result tells
    // the loading functions not to write defaults there.
    if (int r = fs_->rename(path, bad); r < 0) {
        log::error("Error keeping the damaged file aside: " + std::to_string(-r) +
                   ". Path: " + path);
        return false;
    }
    log::error("Kept the damaged file aside. Path: " + path + " . Kept as: " + bad);
    // Only now that the new copy is safe may the oldest go.
    size_t count = kept.size() + 1;
    // `kept` is in ascending order, so the oldest go first. With 100 earlier copies the count is
    // 101: one is removed, the count falls to 100, and the loop stops.
    for (const auto& [number, old] : kept) {
        if (count <= static_cast<size_t>(MAX_KEPT_ASIDE)) break;
        if (int r = fs_->unlink(old); r < 0) {
            log::error("Error removing the oldest damaged copy: " + std::to_string(-r) +
                       ". Path: " + old);
            break;
        }
        --count;
        log::print("Removed the oldest damaged copy, keeping the newest " +
                   std::to_string(MAX_KEPT_ASIDE) + ". Path: " + old);
    }
    return true;
}

// Asks the shared file for the same marking key as the main save. A shared file that cannot be
// read stays where it is, while one that is damaged or unmarked is moved aside. In both cases the
// answer is false and load_data goes on to the defaults.
bool SaveLoad::copy_shared_save() {
    if (shared_path_ == save_path_) return false;
    ReadOutcome shared = read_record(shared_path_, "default_save_file");
    if (shared.status == ReadStatus::Missing) return false;
    if (shared.status == ReadStatus::CannotRead) {
        log::error("Error reading the shared save: " + std::to_string(shared.error) +
                   ". Leaving it untouched. Path: " + shared_path_);
        return false;
    }
    if (shared.status != ReadStatus::Ok) {
        if (shared.status == ReadStatus::Damaged)
            log::error("Error loading data.. Path: " + shared_path_);
        keep_aside(shared_path_);
        return false;
    }
    data_.data = sanitize_save_data(shared.data, locale_language());
    data_changed();
    // A failed write still ends in true: the restored data is in memory and in use, and the next
    // save_data tries the disk again.
    if (int err = write_record(save_path_, data_.data))
        log::error("Error saving the copy of shared save: " + std::to_string(err) +
                   ". Shared path: " + shared_path_ + " . Destination path: " + save_path_);
    else
        log::print("Copied save file from shared path to destination path. Shared path: " +
                   shared_path_ + " Destination path: " + save_path_);
    return true;
}

// A good file is used; an unreadable one is left alone and the data held for the run; a missing,
// damaged or unmarked one is replaced from the shared copy or, failing that, by defaults.
void SaveLoad::load_data() {
    // Once a file could not be read, this run's data lives in memory: reading again could only
    // drop what the player did since.
    if (data_held_) return;
    ReadOutcome r = read_record(save_path_, "default_save_file");
    if (r.status == ReadStatus::Ok) {
        data_.data = sanitize_save_data(r.data, locale_language());
        data_changed();
        return;
    }
    if (r.status == ReadStatus::CannotRead) {
        // Not damage: a moment's lock or a permission. Nothing is written over it this run.
        data_held_ = true;
        // Starts as Missing, so when the shared file is not consulted the code below falls through
        // to the defaults. During a read-back it is not consulted, because the defaults just
        // written are the data wanted then.
        ReadOutcome shared;
        if (uses_shared_copy() && shared_path_ != save_path_ && !reading_back_data_)
            shared = read_record(shared_path_, "default_save_file");
        if (shared.status == ReadStatus::Ok) {
            data_.data = sanitize_save_data(shared.data, locale_language());
            data_changed();
        } else {
            set_default_data_in_memory();
        }
        log::error("Error reading data: " + std::to_string(r.error) + ". Left untouched; " +
                   (shared.status == ReadStatus::Ok ? "using the shared copy" : "using defaults") +
                   " and saving nothing this run. Path: " + save_path_);
        return;
    }
    if (r.status == ReadStatus::Damaged) log::error("Error loading data.. Path: " + save_path_);
    // The defaults were just written and do not read back: keep them in memory, do not loop.
    if (reading_back_data_) return;
    // A missing file has nothing to move, so keep_aside runs only for damaged and unmarked ones.
    // The move happens inside the condition; past this block nothing is left at `save_path_` to
    // overwrite.
    if (r.status != ReadStatus::Missing && !keep_aside(save_path_)) {
        // The damaged file could not be moved: leave it alone rather than write over it.
        set_default_data_in_memory();
        return;
    }
    // The shared copy comes before the defaults, so losing the main file does not lose progress
    // that the shared one still has.
    if (uses_shared_copy() && copy_shared_save()) return;
    create_default_data();
}

// Follows the same choices as load_data, but settings have no shared copy to fall back on.
void SaveLoad::load_settings() {
    if (settings_held_) return;
    ReadOutcome r = read_record(settings_path_, "language");
    if (r.status == ReadStatus::Ok) {
        std::vector<std::string> notes;
        settings_.data = sanitize_settings(r.data, locale_language(), &notes);
        for (const std::string& text : notes)
            log::error("Settings value put right: " + text + ". Path: " + settings_path_);
        settings_changed();
    } else if (r.status == ReadStatus::CannotRead) {
        settings_held_ = true;
        set_default_settings_in_memory();
        log::error("Error reading settings: " + std::to_string(r.error) +
                   ". Left untouched; using defaults and saving nothing this run. Path: " +
                   settings_path_);
    } else {
        if (r.status == ReadStatus::Damaged)
            log::error("Error loading settings.. Path: " + settings_path_);
        // During a read-back the defaults are already in memory, so a failed one changes nothing
        // and writes nothing.
        if (!reading_back_settings_) {
            if (r.status != ReadStatus::Missing && !keep_aside(settings_path_))
                set_default_settings_in_memory();
            else
                create_default_settings_data();
        }
    }
    // Each branch above ends up here, so Global's language follows the settings finally chosen. A
    // missing or non-text language gives "en".
    auto it = settings_.data.find("language");
    Global::get().language =
        it != settings_.data.end() && it->is_string() ? it->get<std::string>() : "en";
}

void SaveLoad::set_default_data_in_memory() {
    data_.data = default_data();
    data_changed();
    Global& g = Global::get();
    // A fallback while a level is played leaves that run's choices alone: its time limit, its
    // achievements and its speedrun clock were set up with them.
    if (!g.has_live_level()) {
        g.extra_time = 0;
        g.speedrun_mode = false;
        g.speedrun_pausable = false;
    }
    // The settings decide the language; the save data's copy is only a default.
    auto it = settings_.data.find("language");
    g.language = it != settings_.data.end() && is_language_code(*it) ? it->get<std::string>()
                                                                     : locale_language();
}

void SaveLoad::set_default_settings_in_memory() {
    settings_.data = default_settings();
    settings_changed();
    Global& g = Global::get();
    g.extra_time = 0;
    g.speedrun_mode = false;
    g.speedrun_pausable = false;
    g.language = locale_language();
}

// Sets the defaults in memory before writing, so a failed write still leaves the game with usable
// data.
void SaveLoad::create_default_data() {
    set_default_data_in_memory();
    if (int err = write_record(save_path_, data_.data)) {
        log::error("Error saving default data: " + std::to_string(err) + ". Path: " + save_path_);
        return;
    }
    // With the flag set, load_data returns before it would move the file aside or create defaults
    // again. Without it, a disk that accepts writes but returns bad data would make the two
    // functions call each other without end.
    reading_back_data_ = true;
    load_data();
    reading_back_data_ = false;
}

void SaveLoad::create_default_settings_data() {
    set_default_settings_in_memory();
    if (int err = write_record(settings_path_, settings_.data)) {
        log::error("Error saving default settings data: " + std::to_string(err) +
                   ". Path: " + settings_path_);
        return;
    }
    reading_back_settings_ = true;
    load_settings();
    reading_back_settings_ = false;
}

// Memory changes first, whatever happens on disk, so the game carries on with the new value. The
// answer is false while the data is held, because nothing is written then.
bool SaveLoad::save_data(const std::string& value_name, const Value& value) {
    data_.data[value_name] = value;
    data_changed();
    if (data_held_) return false;
    bool written = true;
    if (int err = write_record(save_path_, data_.data)) {
        log::error("Error saving: " + std::to_string(err) + ". Path: " + save_path_);
        written = false;
    }
    // The shared copy is written even when the main file failed, so one of the two may still have
    // the new state. The answer is true only if both writes succeed.
    if (uses_shared_copy() && shared_path_ != save_path_) {
        if (int err = write_record(shared_path_, data_.data)) {
            log::error("Error saving: " + std::to_string(err) + ". Path: " + shared_path_);
            written = false;
        }
    }
    return written;
}

void SaveLoad::save_settings(const std::string& value_name, const Value& value) {
    settings_.data[value_name] = value;
    settings_changed();
    if (settings_held_) return;
    if (int err = write_record(settings_path_, settings_.data))
        log::error("Error saving settings: " + std::to_string(err) + ". Path: " + settings_path_);
}

// Writes the selected file only. The shared copy loses the key at the next save_data, which writes
// the whole dictionary to both. The same holds for unlock_last_level.
void SaveLoad::delete_data(const std::string& value_name) {
    data_.data.erase(value_name);
    data_changed();
    if (data_held_) return;
    if (int err = write_record(save_path_, data_.data))
        log::error("Error saving deleted data: " + std::to_string(err) + ". Path: " + save_path_);
}

void SaveLoad::delete_settings(const std::string& value_name) {
    settings_.data.erase(value_name);
    settings_changed();
    if (settings_held_) return;
    if (int err = write_record(settings_path_, settings_.data))
        log::error("Error saving deleted settings data: " + std::to_string(err) +
                   ". Path: " + settings_path_);
}

void SaveLoad::update_default_save_file(int new_file) {
    if (new_file < 1 || new_file > SAVE_FILE_COUNT) return;
    data_.data["default_save_file"] = new_file;
    data_changed();
}

void SaveLoad::unlock_last_level() {
    data_.data["last_level"] = true;
    data_changed();
    if (data_held_) return;
    if (int err = write_record(save_path_, data_.data))
        log::error("Error saving last level unlock: " + std::to_string(err) +
                   ". Path: " + save_path_);
}

bool SaveLoad::is_last_level_unlocked() const {
    return typed_data_.last_level;
}

void SaveLoad::delete_save_file(int save_file_numer) {
    if (save_file_numer < 1 || save_file_numer > SAVE_FILE_COUNT) return;
    save_data(save_file_key(save_file_numer), fresh_save_file_record());
    // Reading the file back passes the new record through sanitize_save_data. While the data is
    // held this returns at once and the change stays in memory.
    load_data();
}

void SaveLoad::delete_save_file_preserving_modifiers(int save_file_numer) {
    if (save_file_numer < 1 || save_file_numer > SAVE_FILE_COUNT) return;
    const std::string key = save_file_key(save_file_numer);
    auto it = data_.data.find(key);
    // Starts from a copy of the stored record, so the keys not touched below survive. An absent
    // record, or one that is not an object, starts empty.
    Value record = it != data_.data.end() && it->is_object() ? *it : Value::object();
    record["level"] = 0;
    record["retries"] = 0;
    record["time"] = 0.0;
    record["speedrun_time"] = 0.0;
    record["ended"] = false;
    record.erase("intro_cutscene");
    record.erase("random_levels_index");
    save_data(key, record);
    load_data();
}

void SaveLoad::push_achievements() {
    // Tests the stored dictionary, since the typed record has an achievements member whether or
    // not the key was ever stored.
    if (!Global::get().steam || !data_.data.contains("achievements")) return;
    // The handle set on this node comes first and Global's is the fallback. With neither, nothing
    // is pushed.
    SteamManager* bridge = steam_manager.get();
    if (!bridge) bridge = Global::get().steam_manager.get();
    if (bridge) bridge->unlock_achievements(typed_data_.achievements);
}

// Must follow every change of `data_.data`; otherwise saved_data() keeps showing the old values.
// It rebuilds the whole typed record rather than the one changed key.
void SaveLoad::data_changed() {
    typed_data_ = read_saved_data(data_.data);
}

void SaveLoad::settings_changed() {
    typed_settings_ = read_settings(settings_.data);
}

bool SaveLoad::save_story_record(int save_file_number, const StoryRecord& record) {
    if (save_file_number < 1 || save_file_number > SAVE_FILE_COUNT) return false;
    const std::string key = save_file_key(save_file_number);
    auto it = data_.data.find(key);
    // The stored record is the base that write_story_record writes into, so whatever keys that
    // function leaves alone are kept.
    Value stored = it != data_.data.end() && it->is_object() ? *it : Value::object();
    write_story_record(record, stored);
    return save_data(key, stored);
}

void SaveLoad::save_default_save_file(int save_file_number) {
    if (save_file_number < 1 || save_file_number > SAVE_FILE_COUNT) return;
    save_data("default_save_file", save_file_number);
}

void SaveLoad::save_achievements(const Achievements& achievements) {
    save_data("achievements", achievements_value(achievements));
}

void SaveLoad::save_language(const std::string& code) {
    // An unknown code is ignored and the stored language stays. Only the settings change here;
    // Global's language is not touched.
    if (!is_language_code(Value(code))) return;
    save_settings("language", code);
}

void SaveLoad::save_audio_levels(const AudioLevels& levels) {
    // Levels outside 0 to 100 are pulled to the nearer end: 130 is stored as 100 and -5 as 0.
    auto level = [](int v) { return std::clamp(v, 0, 100); };
    auto it = settings_.data.find("audio");
    Value stored = it != settings_.data.end() && it->is_object() ? *it : Value::object();
    stored["master"] = level(levels.master);
    stored["music"] = level(levels.music);
    stored["sounds"] = level(levels.sounds);
    save_settings("audio", stored);
}

// Only stores the choices: Global's speedrun flags are not changed here, and start() copies the
// stored ones there on the next run.
void SaveLoad::save_speedrun_choices(const SpeedrunChoices& choices) {
    auto it = data_.data.find("speedrun");
    Value stored = it != data_.data.end() && it->is_object() ? *it : Value::object();
    stored["speedrun_mode"] = choices.speedrun_mode;
    stored["speedrun_pausable"] = choices.speedrun_pausable;
    save_data("speedrun", stored);
}

std::vector<std::string> SaveLoad::files_of_this_game() const {
    std::vector<std::string> places;
    // The places overlap: `save_path_` is often one of the later ones, and on phones it equals the
    // shared path. Dropping repeats keeps each file from being listed twice.
    auto add = [&places](const std::string& path) {
        if (std::find(places.begin(), places.end(), path) == places.end()) places.push_back(path);
    };
    const std::string user = absolute_path(config_.user_data_dir);
    add(save_path_);
    add(persistent_save_path());
    // Included even when this run's write test chose the per-user folder, since an earlier run may
    // have left a save beside the executable.
    if (config_.portable_allowed && !Global::get().steam && !Global::get().mobile)
        add(portable_save_path());
    if (Global::get().steam) add(join(join(user, STEAM_FOLDER), SAVE_FILE_NAME));
    add(shared_path_);
    add(settings_path_);
    std::vector<std::string> found;
    for (const std::string& place : places) {
        // The file and the damaged ones kept aside beside it, by the names `keep_aside` gives.
        std::vector<std::string> names = {place, place + ".bad"};
        for (int n = 2; n <= 99; ++n) names.push_back(place + ".bad." + std::to_string(n));
        for (const std::string& name : names) {
            struct ::stat st {};
            // A link is removed as a link; a folder of that name is not ours to remove.
            if (fs_->lstat(name, &st) == 0 && !S_ISDIR(st.st_mode)) found.push_back(name);
        }
    }
    return found;
}

std::vector<std::string> SaveLoad::delete_everything() {
    std::vector<std::string> kept;
    for (const std::string& path : files_of_this_game()) {
        // A file that vanished after the listing counts as deleted, so only files that are still
        // in the way are reported.
        if (int r = fs_->unlink(path); r < 0 && r != -ENOENT) {
            log::error("Error deleting: " + std::to_string(-r) + ". Path: " + path);
            kept.push_back(path);
        }
    }
    // The settings come first: the data's defaults take Global's language from them, and the old
    // settings would otherwise bring back the old language.
    create_default_settings_data();
    create_default_data();
    return kept;
}

void SaveLoad::save_video_settings(const VideoSettings& video) {
    auto it = settings_.data.find("video");
    // Without a stored object the full default set is the base, so keys that write_video_settings
    // leaves alone still have a value.
    Value stored = it != settings_.data.end() && it->is_object() ? *it : default_video();
    write_video_settings(video, stored);
    save_settings("video", stored);
}

}  // namespace sb::game
