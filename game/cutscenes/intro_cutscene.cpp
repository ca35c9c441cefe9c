/*
 * Plays the intro or the ending: pages typed letter by letter with pictures, then a fade and the
 * return to the menu loader. After hand_over, set_intro or set_ending builds lines_ and starts;
 * from there one timer drives the cutscene, and waiting_ says what its next timeout means.
 * type_step moves characters from hiding_line_ to showing_line_, and next_page goes on until
 * start_fade_out. A confirm read in `process` cuts short whichever stage is running. The ways to
 * the end meet in hand_back, and ended_ keeps it from running twice.
 */
#include "game/cutscenes/intro_cutscene.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/audio/audio_stream.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/timer.hpp"
#include "engine/input/input_map.hpp"
#include "engine/render/color_rect.hpp"
#include "engine/render/glyph_atlas.hpp"
#include "engine/render/label.hpp"
#include "engine/render/unifont.hpp"
#include "game/cutscenes/cutscene_animation_player.hpp"
#include "game/cutscenes/destroy_color_rect.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/state/actions.hpp"
#include "game/state/global.hpp"
#include "game/state/loader_calls.hpp"

namespace sb::game {

namespace {

constexpr int CUTSCENE_EFFECTS_BUS = 2;
constexpr int PAUSE_TOUCH_CONTROL = 3;  // the on-screen pause button

// The illustration each intro page starts; "" keeps the one before.
// clang-format off
constexpr const char* INTRO_PAGE_ILLUSTRATIONS[] = {
    "witch", "queen", "heirs", "queen_wizard", "", "queen_slash", "", "halves", "",
};
// clang-format on

// The label centres its lines itself, so the markup's centre tags are taken out before drawing.
std::string without_center_tags(std::string text) {
    for (const char* tag : {"[center]", "[/center]"})
        for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag))
            text.erase(at, std::char_traits<char>::length(tag));
    return text;
}

// Each sentence starts a line of its own and each break in it adds one: a sentence with two breaks
// and one with none give 3 + 1 = 4 lines.
size_t cutscene_page_line_count(const CutscenePage& page) {
    size_t lines = 0;
    for (const std::u32string& sentence : page)
        lines += 1 + static_cast<size_t>(std::count(sentence.begin(), sentence.end(), U'\n'));
    return lines;
}

}  // namespace

IntroCutscene::IntroCutscene() : Node2D("intro_cutscene") {}

// Has to come before `ready`, which reads the input tracker on a phone, and before set_intro or
// set_ending, which use the music controller. A tracker of another type becomes null, and device
// changes are then not followed.
void IntroCutscene::hand_over(sb::Node* loader, sb::Node* music, sb::Node* levels,
                              sb::Node* input_tracker, int file, const StoryRecord& record) {
    menu_loader = loader;
    music_controller = music;
    level_loader = levels;
    general_input_controller = dynamic_cast<GeneralInputController*>(input_tracker);
    save_file = file;
    data = record;
}

void IntroCutscene::ready() {
    if (sb::Label* l = label.get()) l->text.clear();
    if (sb::Timer* t = timer.get()) t->timeout.connect(this, [this] { on_timeout(); });
    if (CutsceneAnimationPlayer* player = animation_player.get()) {
        player->on_cue = [this](const std::string& sound) {
            if (sound == "play_slash") play_slash();
            if (sound == "play_rise") play_rise();
            if (sound == "play_lower") play_lower();
        };
    }
    if (!Global::get().mobile || !tree()) return;
    if (GeneralInputController* tracker = general_input_controller.get()) {
        tracker->device_changed.connect(this, [this](int device) { on_device_changed(device); });
        if (tracker->last_action_device == GeneralInputController::DEVICE_TOUCH)
            show_mobile_pause_icon();
    }
    // On a phone a touch anywhere is a confirm.
    sb::InputMap& map = sb::InputMap::of(*tree());
    map.input_event.connect(this, [this, &map](const sb::InputEvent& event) {
        if (event.type != sb::InputEventType::ScreenTouch) return;
        if (event.pressed) {
            map.action_press(action::UI_ACCEPT);
            // Remembered so that lifting the finger releases the action only when this handler
            // pressed it, and not an accept held by some other input.
            touch_holds_accept_ = true;
        } else if (touch_holds_accept_) {
            map.action_release(action::UI_ACCEPT);
            touch_holds_accept_ = false;
        }
    });
}

// --- starting
// -------------------------------------------------------------------------------------

void IntroCutscene::build_lines() {
    // Without a glyph atlas a wide character counts 16 px and any other 8 px, so the pages can be
    // built outside a tree too.
    sb::GlyphAtlas* atlas = tree() ? &tree()->service<sb::GlyphAtlas>() : nullptr;
    auto advance = [atlas](char32_t c) {
        return atlas ? atlas->advance(c) : (sb::is_wide(c) ? 16 : 8);
    };
    lines_ = build_cutscene_pages(ending_, Global::get().language, static_cast<int>(TEXT_WIDTH),
                                  advance);
}

// `ending_` is set first because build_lines and next_page both read it. next_page counts
// line_index_ up before using it, so it has to stand at -1 here for page 0 to come first.
void IntroCutscene::set_intro() {
    ending_ = false;
    if (auto* music = as_calls<MenuMusicCalls>(music_controller)) music->stop_music();
    build_lines();
    next_page();
}

void IntroCutscene::set_ending() {
    ending_ = true;
    if (auto* music = as_calls<MenuMusicCalls>(music_controller)) music->stop_music();
    build_lines();
    schedule(Wait::EndQueen, ENDING_WAIT);
}

// --- the timer
// ------------------------------------------------------------------------------------

void IntroCutscene::schedule(Wait wait, double seconds) {
    // There is one timer, so a new wait replaces the one before. waiting_ has to change with each
    // start, or on_timeout would take the wrong branch.
    waiting_ = wait;
    if (sb::Timer* t = timer.get()) t->start(seconds);
}

void IntroCutscene::cancel_wait() {
    waiting_ = Wait::Nothing;
    if (sb::Timer* t = timer.get()) t->stop();
}

void IntroCutscene::on_timeout() {
    // Taken and cleared before the switch, because the branches schedule the next wait themselves;
    // clearing afterwards would wipe it and the next timeout would do nothing.
    const Wait wait = waiting_;
    waiting_ = Wait::Nothing;
    switch (wait) {
        case Wait::Typing:
            type_step();
            break;
        case Wait::EndQueen:
            if (CutsceneAnimationPlayer* player = animation_player.get()) player->play("end_queen");
            schedule(Wait::NextPage, ENDING_WAIT);
            break;
        case Wait::NextPage:
            next_page();
            break;
        case Wait::FadeEnd:
            ending_ ? end_ending() : end_intro();
            break;
        case Wait::Nothing:
            break;
    }
}

// --- pages and typing
// -------------------------------------------------------------------------------

void IntroCutscene::next_page() {
    const int last_page = ending_ ? LAST_ENDING_PAGE : LAST_INTRO_PAGE;
    // Both tests look at the page now shown. With the intro's nine pages, line_index_ 8 gives 8 +
    // 1 >= 9 and the fade starts; the size test also catches an empty lines_, where -1 + 1 >= 0.
    if (line_index_ >= last_page || line_index_ + 1 >= static_cast<int>(lines_.size())) {
        start_fade_out();
        return;
    }
    cancel_wait();
    line_finished_ = false;
    on_last_sentence_ = false;
    showing_continue_icon_ = false;
    ++line_index_;
    sentence_index_ = 0;
    character_index_ = 0;
    CutscenePage& page = lines_[static_cast<size_t>(line_index_)];
    const std::u32string arrow = U" >";
    std::u32string& last = page.back();
    // The arrow goes on after the wrapping, in the room build_cutscene_pages left for it. The test
    // keeps a page shown again from the same lines_ from getting a second one.
    if (last.size() < arrow.size() || last.compare(last.size() - arrow.size(), arrow.size(), arrow))
        last += arrow;
    showing_line_.clear();
    if (page.size() == 1) {
        showing_line_ = LAST_SENTENCE_TAGS;
        on_last_sentence_ = true;
    }
    hiding_line_ = cutscene_utf8(page.front());
    // The page's lines sit in the middle of the text box.
    if (sb::Label* l = label.get()) {
        // Counted over all sentences, although the second joins the label only when the typing
        // reaches it: the text is aligned to the top, so the first sentence stays in place when
        // the second comes in below. A page taller than the box starts at TEXT_TOP.
        const float height = TEXT_LINE * static_cast<float>(cutscene_page_line_count(page));
        l->position.y = TEXT_TOP + std::max(0.0f, std::floor((TEXT_HEIGHT - height) / 2.0f));
    }
    redraw();
    schedule(Wait::Typing, ARROW_TIME);
    if (!ending_ && line_index_ < static_cast<int>(std::size(INTRO_PAGE_ILLUSTRATIONS))) {
        const char* illustration = INTRO_PAGE_ILLUSTRATIONS[line_index_];
        if (*illustration)
            if (CutsceneAnimationPlayer* player = animation_player.get())
                player->play(illustration);
    }
}

std::string IntroCutscene::label_markup() const {
    return std::string(OPENING_TAGS) + showing_line_ + MIDDLE_TAGS + hiding_line_ + CLOSING_TAGS;
}

void IntroCutscene::redraw() {
    if (sb::Label* l = label.get()) l->text = without_center_tags(label_markup());
}

// Takes one step of the typing. For a page of "ab" and "c" the steps are a, b, the break to the
// second sentence, c, the finish with its signal, and from then on the arrow shown and hidden in
// turn. While `active` is false nothing is typed and no wait is set; pause_queued_ has `process`
// take the step later.
void IntroCutscene::type_step(bool schedule_next) {
    if (!active) {
        pause_queued_ = true;
        return;
    }
    if (line_index_ < 0 || line_index_ >= static_cast<int>(lines_.size())) return;
    const CutscenePage& page = lines_[static_cast<size_t>(line_index_)];
    const int last_sentence = static_cast<int>(page.size()) - 1;
    const std::u32string& sentence = page[static_cast<size_t>(sentence_index_)];
    const int length = static_cast<int>(sentence.size());
    // The last sentence ends in the continue arrow, which is not typed.
    const int typed_end = on_last_sentence_ ? length - 2 : length;
    double next_wait = ARROW_TIME;
    if (character_index_ < typed_end) {
        // The character moves from the hidden part to the shown one, so the label holds the whole
        // sentence from the start and its centred lines do not shift during the typing.
        showing_line_ += cutscene_utf8(sentence[static_cast<size_t>(character_index_)]);
        ++character_index_;
        hiding_line_ = cutscene_utf8(sentence.substr(static_cast<size_t>(character_index_)));
        // The flag turns with each character, so a blip comes with every second one. It goes on
        // turning while the sound is forced off.
        skip_sound_ = !skip_sound_;
        if (skip_sound_ && !force_skip_sound_) play_blip();
        next_wait = CHARACTER_TIME;
    } else if (sentence_index_ < last_sentence) {
        showing_line_ += "\n";
        ++sentence_index_;
        character_index_ = 0;
        if (sentence_index_ == last_sentence) {
            showing_line_ += LAST_SENTENCE_TAGS;
            on_last_sentence_ = true;
        }
        hiding_line_ = cutscene_utf8(page[static_cast<size_t>(sentence_index_)]);
    } else if (!line_finished_) {
        line_finished_ = true;
        showing_continue_icon_ = false;
        hiding_line_ = ARROW;
        redraw();
        line_finished_showing.emit();
    } else {
        // The arrow blinks.
        if (showing_continue_icon_) {
            // showing_line_ ends in ARROW exactly while showing_continue_icon_ is true, so cutting
            // off that many bytes removes the arrow and no text.
            showing_line_.erase(showing_line_.size() - std::char_traits<char>::length(ARROW));
            hiding_line_ = ARROW;
        } else {
            showing_line_ += ARROW;
            hiding_line_.clear();
        }
        showing_continue_icon_ = !showing_continue_icon_;
    }
    redraw();
    if (schedule_next) schedule(Wait::Typing, next_wait);
}

void IntroCutscene::complete_page() {
    if (!active || fading_out_ || ended_) return;
    // Still before the first page: the "end_queen" picture jumps to its end and page 0 starts
    // typing, but this confirm does not complete it as well.
    if (waiting_ == Wait::EndQueen) {
        cancel_wait();
        if (CutsceneAnimationPlayer* player = animation_player.get()) {
            player->play("end_queen");
            player->advance_to_end();
        }
        next_page();
        return;
    }
    if (waiting_ == Wait::NextPage) {
        cancel_wait();
        next_page();
    } else if (waiting_ == Wait::Typing) {
        cancel_wait();
    }
    // next_page may have started the fade instead of a page, and then there is nothing to
    // complete.
    if (fading_out_ || line_index_ < 0) return;
    if (CutsceneAnimationPlayer* player = animation_player.get()) player->advance_to_end();
    // A page holds a few hundred characters at most.
    for (int guard = 0; !line_finished_ && guard < 10000; ++guard) type_step(false);
    // One more step shows the arrow at once and goes on blinking.
    type_step(true);
}

// Shows the current page again from newly built lines, as a change of language needs. Stepping
// line_index_ back makes next_page land on the same page: 3 goes to 2 and comes back as 3. The
// page returns fully typed even if it was only half typed before.
void IntroCutscene::reload_lines() {
    build_lines();
    if (line_index_ < 0 || fading_out_ || ended_) return;
    --line_index_;
    // The whole page is typed in one go, so its blips are silenced. `active` is forced on because
    // complete_page and type_step do no typing without it, and the old value comes back below.
    force_skip_sound_ = true;
    const bool was_active = active;
    active = true;
    next_page();
    complete_page();
    active = was_active;
    force_skip_sound_ = false;
}

// --- input
// ------------------------------------------------------------------------------------------

void IntroCutscene::process(double /*delta*/) {
    if (!active || ended_ || !tree()) return;
    // A typing step that fell due while inactive is made up here and sets the next wait; during
    // the fade it is dropped.
    if (pause_queued_) {
        pause_queued_ = false;
        if (!fading_out_) type_step();
    }
    const sb::InputMap& map = sb::InputMap::of(*tree());
    if (!map.is_action_just_pressed(action::UI_ACCEPT) || map.is_action_pressed(action::ALT_ENTER))
        return;
    if (fading_out_)
        skip_fade_out();
    else if (line_finished_)
        next_page();
    else
        complete_page();
}

// --- the end
// ------------------------------------------------------------------------------------------

void IntroCutscene::start_fade_out() {
    if (fading_out_) return;
    fading_out_ = true;
    cancel_wait();
    showing_line_.clear();
    hiding_line_.clear();
    if (sb::Label* l = label.get()) l->text.clear();
    if (CutsceneAnimationPlayer* player = animation_player.get())
        player->play(ending_ ? "end_fade_out" : "fade_out");
    // The wait runs beside the animation, and its timeout, not the animation's end, finishes the
    // cutscene.
    schedule(Wait::FadeEnd, FADE_OUT_TIME);
}

void IntroCutscene::skip_fade_out() {
    if (CutsceneAnimationPlayer* player = animation_player.get()) player->advance_to_end();
    ending_ ? end_ending() : end_intro();
}

void IntroCutscene::end() {
    // The pause menu's skip: the intro, or the ending on to the final level.
    ending_ ? end_ending() : end_intro();
}

void IntroCutscene::end_intro() {
    if (ended_) return;
    data.intro_cutscene = true;
    hand_back(false);
}

void IntroCutscene::end_ending() {
    if (ended_) return;
    hand_back(true);
}

void IntroCutscene::hand_back(bool last_level) {
    // Set before the calls below, so that a second request to end returns early in end_intro or
    // end_ending.
    ended_ = true;
    active = false;
    cancel_wait();
    if (sb::ColorRect* rect = bg.get()) rect->z_index = BG_RAISED_Z;
    // The cutscene's play time counts: the level starts from the record handed back.
    if (auto* levels = dynamic_cast<LevelLoaderCalls*>(level_loader.get()))
        data.time = levels->get_normal_time();
    if (auto* loader = as_calls<MenuNavigationCalls>(menu_loader))
        loader->manage_load_save(save_file, data, last_level);
}

// --- sounds
// -------------------------------------------------------------------------------------------

void IntroCutscene::play_blip() {
    // Counted even without a player. Each blip gets a newly drawn pitch, set before it starts.
    ++blips_;
    sb::AudioStreamPlayer* player = audio_player.get();
    if (!player) return;
    std::uniform_real_distribution<float> pitch(BLIP_PITCH_LOW, BLIP_PITCH_HIGH);
    player->set_pitch_scale(pitch(random_));
    player->play();
}

void IntroCutscene::play_once(sb::AudioStreamPlayer* player, bool& played) {
    if (played) return;
    // reload_lines plays the page's illustration again, and a cue that comes a second time has to
    // stay silent.
    played = true;
    if (player) player->play();
}

void IntroCutscene::play_slash() {
    play_once(audio_player_slash.get(), slash_played_);
}
void IntroCutscene::play_rise() {
    play_once(audio_player_rise.get(), rise_played_);
}
void IntroCutscene::play_lower() {
    play_once(audio_player_lower.get(), lower_played_);
}

// --- phones
// -------------------------------------------------------------------------------------------

sb::Node* IntroCutscene::pause_touch_control() const {
    // The button is reached through the level loader, so without one there is none to show or
    // hide.
    auto* levels = dynamic_cast<LevelLoaderCalls*>(level_loader.get());
    return levels ? levels->touch_control(PAUSE_TOUCH_CONTROL) : nullptr;
}

void IntroCutscene::show_mobile_pause_icon() {
    if (auto* loader = as_calls<MenuNavigationCalls>(menu_loader); loader && loader->is_paused())
        return;
    if (auto* control = as_calls<TouchControlCalls>(pause_touch_control())) control->enable();
}

void IntroCutscene::on_device_changed(int device) {
    if (device == GeneralInputController::DEVICE_TOUCH) {
        show_mobile_pause_icon();
    } else if (auto* control = as_calls<TouchControlCalls>(pause_touch_control())) {
        control->disable();
    }
}

// --- the scene
// ------------------------------------------------------------------------------------------

std::unique_ptr<sb::Node> build_intro_cutscene() {
    auto scene = std::make_unique<IntroCutscene>();
    IntroCutscene& c = *scene;
    c.bg = c.add<sb::ColorRect>("bg",
                                Vec2{IntroCutscene::PICTURE_WIDTH, IntroCutscene::PICTURE_HEIGHT},
                                Color::hex("#0b0a12"));
    auto* player = c.add<CutsceneAnimationPlayer>();
    // Pictures at 1 and text at 2 keep the writing over the illustrations.
    player->z_index = 1;
    c.animation_player = player;
    auto* text = c.add<sb::Label>("label");
    text->position = {IntroCutscene::TEXT_LEFT, IntroCutscene::TEXT_TOP};
    text->size = {IntroCutscene::TEXT_WIDTH, IntroCutscene::TEXT_HEIGHT};
    text->horizontal_alignment = HorizontalAlignment::Center;
    text->vertical_alignment = VerticalAlignment::Top;
    text->font_color = Color::hex("#ffffff");
    text->z_index = 2;
    c.label = text;
    // Where the text may go, seen only while the scene is being laid out.
    auto* guide = c.add<DestroyColorRect>("text_box_guide");
    guide->position = text->position;
    guide->size = text->size;
    guide->color = Color::hex("#ff00ff40");
    // The timer waits with the level while the pause menu is up: a wait resumes where it was.
    auto* t = c.add<sb::Timer>("timer");
    t->one_shot = true;
    t->set_process_mode(sb::Node::ProcessMode::Pausable);
    c.timer = t;
    ResourceCache& resources = Global::get().resources();
    auto sound = [&](const char* name, const char* file) {
        auto* p = c.add<sb::AudioStreamPlayer>(name);
        p->set_stream(sb::load_audio_sample(resources, file));
        p->set_bus(CUTSCENE_EFFECTS_BUS);
        return p;
    };
    // This player starts again for each blip; the three below are for cues, which play_once lets
    // through a single time.
    c.audio_player = sound("audio_player", "assets/sounds/cutscene_type.wav");
    c.audio_player_rise = sound("audio_player_rise", "assets/sounds/cutscene_rise.wav");
    c.audio_player_lower = sound("audio_player_lower", "assets/sounds/cutscene_lower.wav");
    c.audio_player_slash = sound("audio_player_slash", "assets/sounds/cutscene_slash.wav");
    return scene;
}

}  // namespace sb::game
