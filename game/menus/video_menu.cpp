/*
 * Shows and changes the video settings, which follow two different paths. Full screen and pixel
 * perfect are only noted in the members until "apply" sets the window and the scaler and saves
 * them. The four shader switches act on the CRT shader at once and are saved on leaving. Members
 * are read from the store and the window in a deferred call after the menu enters the tree, and
 * window size changes refresh the full-screen row. On phones the screen block is hidden and its
 * three options removed, so option indices there are three lower than on the desktop.
 */
#include "game/menus/video_menu.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/render/color_rect.hpp"
#include "engine/render/display.hpp"
#include "game/persistence/save_load.hpp"
#include "game/presentation/crt_shader.hpp"
#include "game/presentation/sub_viewport_container.hpp"
#include "game/presentation/translation_loader.hpp"
#include "game/state/actions.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {

constexpr float VIDEO_WIDTH = 448.0f;
constexpr float VIDEO_TITLE_Y = 10.0f;
constexpr float VIDEO_APPLY_Y = 80.0f;
constexpr float VIDEO_BACK_Y = 212.0f;
// On phones: the title lower, the switches closer together and higher, back higher.
constexpr float VIDEO_MOBILE_TITLE_DROP = 10.0f;
constexpr float VIDEO_MOBILE_SWITCH_STEP = 30.0f;
constexpr float VIDEO_MOBILE_SWITCHES_TOP = 48.0f;
constexpr float VIDEO_MOBILE_BACK_RISE = 30.0f;
// The first option of the switches, counted on the desktop.
constexpr int VIDEO_FIRST_SWITCH = 3;
// Desktop order of the options: the two screen rows 0 and 1, "apply" 2, the four switches 3 to 6,
// "back" 7. These constants must follow the order in which the constructor pushes them.
constexpr int VIDEO_APPLY_OPTION = 2;
constexpr int VIDEO_DESKTOP_BACK = 7;

struct VideoRow {
    const char* caption_key;
    float y;
};
// clang-format off
constexpr VideoRow VIDEO_ROWS[VideoMenu::ROWS] = {
    {"setmv_fullscreen",    36.0f},
    {"setmv_pixel_perfect", 56.0f},
    {"setmv_curvature",    112.0f},
    {"setmv_scanlines",    132.0f},
    {"setmv_distortion",   152.0f},
    {"setmv_aberration",   172.0f},
};
// clang-format on

}  // namespace

VideoMenu::VideoMenu() : MenuScreen("video_menu") {
    auto* background =
        add<sb::ColorRect>("background", Vec2{VIDEO_WIDTH, 256.0f}, Color::hex("#1b1a2b"));
    background->z_index = -10;
    labels[0] = add_label(this, "title", {0.0f, VIDEO_TITLE_Y}, VIDEO_WIDTH);
    labels[0]->font_color = Color::hex("#e0b86b");
    OptionList* list = make_option_list();
    // The screen block: full screen, pixel perfect and apply.
    auto* block = add<sb::Node2D>("screen_block");
    screen_block_ = block;
    auto* switches = add<sb::Node2D>("switches");
    for (int i = 0; i < ROWS; ++i) {
        const auto at = static_cast<size_t>(i);
        const bool is_switch = i >= 2;
        // The marker names split the rows into two groups: accept_option sends "marker2d" to
        // "apply" and "marker2d2" to "back", and increase checks the group together with the
        // index.
        rows_[at] =
            add_value_row(*this, is_switch ? switches : block, is_switch ? "Marker2D2" : "Marker2D",
                          "row" + std::to_string(i), VIDEO_ROWS[i].y);
        labels[at + 1] = rows_[at].caption;
        label_values[at] = rows_[at].value;
        // "apply" is pushed just before the marker of row 2, which puts it between the screen rows
        // and the switches. From here on an option's index is its row plus one.
        if (i == 2) {
            MenuLabel* apply = add_label(block, "apply", {0.0f, VIDEO_APPLY_Y}, VIDEO_WIDTH);
            labels[ROWS + 1] = apply;
            list->options.push_back(sb::Handle<sb::Node2D>(apply));
        }
        list->options.push_back(sb::Handle<sb::Node2D>(rows_[at].marker));
    }
    // Slots of `labels`: title 0, captions 1 to 6, "apply" 7, "back" 8.
    labels[ROWS + 2] = add_label(this, "back", {0.0f, VIDEO_BACK_Y}, VIDEO_WIDTH);
    list->options.push_back(sb::Handle<sb::Node2D>(labels[ROWS + 2].get()));
}

VideoMenu::~VideoMenu() = default;

// Where "back" stands in the list now: 7 on the desktop, 7 - 3 = 4 on phones, after the four
// switches.
int VideoMenu::back_option() const {
    return Global::get().mobile ? VIDEO_DESKTOP_BACK - VIDEO_FIRST_SWITCH : VIDEO_DESKTOP_BACK;
}

void VideoMenu::enter_tree() {
    build_texts();
    // `connected_` keeps a second connection from being made; the connection is stored so that
    // exit_tree can end it.
    if (tree() && !connected_) {
        sb::Handle<sb::Node> self(this);
        size_connection_ = tree()->service<sb::Display>().size_changed.connect([this, self] {
            if (self) on_window_size_changed();
        });
        connected_ = true;
    }
    if (Global::get().mobile) {
        if (sb::Node2D* block = screen_block_.get()) block->visible = false;
        if (MenuLabel* title = labels[0].get()) title->position.y += VIDEO_MOBILE_TITLE_DROP;
        for (int i = 2; i < ROWS; ++i) {
            const float y =
                VIDEO_MOBILE_SWITCHES_TOP + VIDEO_MOBILE_SWITCH_STEP * static_cast<float>(i - 2);
            // move_by takes a difference, so the desktop height is subtracted: curvature goes from
            // 112 to 48, a move of -64, and aberration from 172 to 138, a move of -34.
            rows_[static_cast<size_t>(i)].move_by(y - VIDEO_ROWS[i].y);
        }
        if (MenuLabel* back = labels[ROWS + 2].get()) back->position.y -= VIDEO_MOBILE_BACK_RISE;
        // Only a complete list of eight is cut, so the switches are not removed on a later entry.
        // Index 0 is taken three times because the remaining options move up after each removal.
        if (OptionList* list = options.get(); list && list->option_count() == 8)
            for (int i = 0; i < VIDEO_FIRST_SWITCH; ++i) list->remove_option(0);
    }
    sb::Handle<sb::Node> self(this);
    call_deferred([this, self] {
        if (!self) return;
        read_settings();
        show_values();
    });
}

// Clearing the flag lets the next enter_tree connect again.
void VideoMenu::exit_tree() {
    if (connected_ && tree())
        tree()->service<sb::Display>().size_changed.disconnect(size_connection_);
    connected_ = false;
}

void VideoMenu::build_texts() {
    if (MenuLabel* title = labels[0].get()) title->text = tr_upper("setm_video");
    for (int i = 0; i < ROWS; ++i)
        if (MenuLabel* caption = labels[static_cast<size_t>(i + 1)].get())
            caption->text = tr_upper(VIDEO_ROWS[i].caption_key);
    if (MenuLabel* apply = labels[ROWS + 1].get()) apply->text = tr_upper("setmv_apply");
    if (MenuLabel* back = labels[ROWS + 2].get()) back->text = tr_upper("sm_back");
    for (auto& label : labels) apply_theme(label.get());
    for (auto& label : label_values) apply_theme(label.get());
    for (const ValueRow& row : rows_)
        if (row.arrows)
            for (const auto& child : row.arrows->children())
                apply_theme(dynamic_cast<MenuLabel*>(child.get()));
}

// Missing settings fall back to the defaults of VideoSettings. Whatever the members held before is
// overwritten.
void VideoMenu::read_settings() {
    VideoSettings video;
    if (SaveLoad* store = save_load.get())
        video = store->settings().video.value_or(VideoSettings{});
    // The window's mode as it is now, not as it was saved.
    fullscreen = tree() && tree()->service<sb::Display>().is_fullscreen();
    pixel_perfect = video.pixel_perfect;
    curvature = video.shader_curvature;
    scanlines = video.shader_scanlines;
    distortion = video.shader_distortion;
    aberration = video.shader_aberration;
}

void VideoMenu::show_values() {
    // Must keep the order of VIDEO_ROWS, since the index picks both the value and its label.
    const bool values[ROWS] = {fullscreen, pixel_perfect, curvature,
                               scanlines,  distortion,    aberration};
    for (int i = 0; i < ROWS; ++i)
        if (MenuLabel* value = label_values[static_cast<size_t>(i)].get())
            value->text = tr(values[i] ? "yes" : "no");
}

void VideoMenu::on_window_size_changed() {
    // The full-screen key (or the window manager) changed the mode: show the window as it is.
    if (size_changing_on_apply_ || !tree()) return;
    // Only full screen is read again; a pixel perfect choice still waiting for "apply" stays.
    fullscreen = tree()->service<sb::Display>().is_fullscreen();
    show_values();
}

// Accepting a row changes no value. It moves the selection to the option that finishes its group:
// "apply" for the screen rows, "back" for the switches.
void VideoMenu::accept_option(const std::string& option, int /*option_index*/) {
    OptionList* list = options.get();
    if (option == "marker2d") {
        play_accept();
        if (list) list->select_option(VIDEO_APPLY_OPTION);
    } else if (option == "marker2d2") {
        play_accept();
        if (list) list->select_option(back_option());
    } else if (option == "apply") {
        play_accept();
        apply();
    } else if (option == "back") {
        leave();
    }
}

// `row` counts the rows of VIDEO_ROWS, not the options of the list. Without a CRT shader the
// switches still change and are saved, only nothing is passed on. An unknown row returns before
// the sound.
void VideoMenu::toggle(int row) {
    auto* crt = dynamic_cast<CrtShader*>(crt_shader.get());
    switch (row) {
        case 0:
            fullscreen = !fullscreen;
            break;
        case 1:
            pixel_perfect = !pixel_perfect;
            break;
        case 2:
            curvature = !curvature;
            if (crt) crt->set_curvature(curvature);
            break;
        case 3:
            scanlines = !scanlines;
            if (crt) crt->set_scanlines(scanlines);
            break;
        case 4:
            distortion = !distortion;
            if (crt) crt->set_distortion(distortion);
            break;
        case 5:
            aberration = !aberration;
            if (crt) crt->set_aberration(aberration);
            break;
        default:
            return;
    }
    play_lateral();
    show_values();
}

void VideoMenu::increase(const std::string& option, int option_index) {
    // Turns a phone index into the desktop one, so one set of checks serves both: the first switch
    // on a phone is option 0, becomes 3 and ends as row 2, curvature.
    if (Global::get().mobile) option_index += VIDEO_FIRST_SWITCH;
    // Options 0 and 1 are the screen rows, 3 to 6 the switches (rows 2 to 5).
    if (option == "marker2d" && option_index >= 0 && option_index < VIDEO_APPLY_OPTION)
        return toggle(option_index);
    // One is subtracted for "apply", which takes a place in the list but is no row: option 6 is
    // row 5, aberration. "apply" and "back" themselves fall through to the invalid sound.
    if (option == "marker2d2" && option_index >= VIDEO_FIRST_SWITCH &&
        option_index < VIDEO_DESKTOP_BACK)
        return toggle(option_index - 1);
    play_invalid();
}

void VideoMenu::decrease(const std::string& option, int option_index) {
    increase(option, option_index);
}

void VideoMenu::apply() {
    if (!tree()) return;
    // Set before the window is touched, so that the size changes caused here do not make
    // on_window_size_changed overwrite the player's choice. The timer below clears it.
    size_changing_on_apply_ = true;
    sb::Display& display = tree()->service<sb::Display>();
    SaveLoad* store = save_load.get();
    // Starts from the stored settings, so the saved window resolution and shader switches are
    // written back unchanged. Switches flipped since then are saved on leaving.
    VideoSettings video =
        store ? store->settings().video.value_or(VideoSettings{}) : VideoSettings{};
    if (fullscreen) {
        display.set_fullscreen(true);
    } else {
        display.set_fullscreen(false);
        // The size is set only for a window, after full screen has ended; with no stored
        // resolution it is ORIGINAL_RESOLUTION.
        display.set_window_size(video.window_resolution.value_or(ORIGINAL_RESOLUTION));
    }
    auto* scaler = dynamic_cast<SubViewportContainer*>(subviewport_container.get());
    if (scaler) scaler->set_pixel_perfect(pixel_perfect);
    video.fullscreen = fullscreen;
    video.pixel_perfect = pixel_perfect;
    if (store) store->save_video_settings(video);
    // Comes after the window and the pixel perfect mode have both been set, so the scaler works
    // with the new values.
    if (scaler) scaler->on_size_changed();
    sb::Handle<sb::Node> self(this);
    // The menu can be closed before the timer runs out, hence the handle test before the flag is
    // cleared.
    tree()->create_timer(APPLY_SETTLE_SECONDS)->timeout.connect([this, self] {
        if (!self) return;
        size_changing_on_apply_ = false;
        // The press of "apply" must not count again once the window has settled.
        if (tree()) sb::InputMap::of(*tree()).action_release(action::UI_ACCEPT);
    });
}

// The whole VideoSettings is written at once, so it is read first and only the four shader fields
// are replaced.
void VideoMenu::save_switches() {
    SaveLoad* store = save_load.get();
    if (!store) return;
    // Full screen and pixel perfect as stored: a choice not applied is dropped.
    VideoSettings video = store->settings().video.value_or(VideoSettings{});
    video.shader_curvature = curvature;
    video.shader_scanlines = scanlines;
    video.shader_distortion = distortion;
    video.shader_aberration = aberration;
    store->save_video_settings(video);
}

// The way out for both "back" and cancel. Saving comes first, before the loader is asked to go
// back to the settings hub.
void VideoMenu::leave() {
    save_switches();
    play_back();
    if (OptionList* list = options.get()) list->active = false;
    if (MenuNavigationCalls* loader = navigation()) loader->video_to_settings();
}

void VideoMenu::cancel() {
    leave();
}

std::unique_ptr<sb::Node> build_video_menu() {
    return std::make_unique<VideoMenu>();
}

}  // namespace sb::game
