/*
 * Shows the speedrun time as eight digit sprites, laid out as hours, minutes, seconds and
 * milliseconds with dots between. The scene builder creates the panel, digits and dots and stores
 * handles to them in the timer. On entry the timer gives the digits their texture and colours, or
 * hides outside a speedrun in story mode. Each processed frame then reads the time from Global,
 * splits it into digits and sets the sprite frames, until updates are stopped or the display
 * reaches its maximum.
 */
#include "game/level/speedrun_timer.hpp"

#include <cmath>

#include "engine/core/tween.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {

constexpr double DISPLAY_END_HOURS = 10.0;  // from here the display shows 9:59:59.999
constexpr sb::Color TIMER_WHITE{1.0f, 1.0f, 1.0f, 1.0f};
const sb::Color TIMER_PANEL_EDGE = sb::Color::hex("#0b0a12");
const sb::Color TIMER_PANEL_FILL = sb::Color::hex("#2a2742");

// --- the layout, left to right, from the timer's top-left corner ------------------------------
constexpr float DIGIT_STEP = 6.0f;  // a digit picture with its spacing column
constexpr float DOT_STEP = 2.0f;    // a dot and a free column
constexpr float TIMER_PADDING = 3.0f;
constexpr float TIMER_HEIGHT = 13.0f;

}  // namespace

// Splits a time into single digits. For 3725.25 the whole part 3725 gives 1 hour, 125 / 60 = 2
// minutes and 5 seconds, and the fraction gives 250, shown as 1.02.05.250.
SpeedrunDigits speedrun_digits(double seconds) {
    SpeedrunDigits d;
    // Turns negative times and NaN into zero; NaN fails the comparison and so is caught by the
    // negation.
    if (!(seconds >= 0.0)) seconds = 0.0;
    // Comes before the conversion to long, so the hours stay a single digit and huge or infinite
    // values never reach the cast.
    if (seconds >= DISPLAY_END_HOURS * 3600.0) {
        d.hours = 9;
        d.minutes = {5, 9};
        d.seconds = {5, 9};
        d.milliseconds = {9, 9, 9};
        d.max_reached = true;
        return d;
    }
    const double whole = std::floor(seconds);
    const long total = static_cast<long>(whole);
    d.hours = static_cast<int>(total / 3600);
    const int minutes = static_cast<int>((total % 3600) / 60);
    const int secs = static_cast<int>(total % 60);
    // A small allowance keeps 1.001 from reading as 1.000 through the rounding of the fraction.
    int millis = static_cast<int>(std::floor((seconds - whole) * 1000.0 + 1e-6));
    // The allowance can round a fraction such as 0.9999999999 up to 1000, whose leading digit
    // would be 10. It is held at 999 and not carried into the seconds.
    if (millis > 999) millis = 999;
    d.minutes = {minutes / 10, minutes % 10};
    d.seconds = {secs / 10, secs % 10};
    d.milliseconds = {millis / 100, millis / 10 % 10, millis % 10};
    return d;
}

SpeedrunTimer::SpeedrunTimer(std::string name) : Node2D(std::move(name)) {}

void SpeedrunTimer::ready() {
    numbers_font.texture = level_texture(*this, DigitFont::PATH);
    for (sb::Node2D* part : digit_parts())
        if (auto* sprite = dynamic_cast<sb::Sprite2D*>(part))
            sprite->texture = numbers_font.texture;
    const Global& global = Global::get();
    if (!global.speedrun_mode || !global.in_story_mode) {
        visible = false;
        return;
    }
    if (dark_colors) {
        for (auto& rect : color_rects)
            if (rect) rect->color.a = 0.0f;
        tint_digits(DARK_GREY);
    }
    // Applied after the dark colours, so the stopped grey wins when both flags are set.
    if (stopped_colors) {
        for (auto& rect : color_rects)
            if (rect) rect->color.a = 0.0f;
        tint_digits(STOPPED_GREY);
    }
    showing_ = true;
    update_display();
}

void SpeedrunTimer::process(double /*delta*/) {
    if (stop_visual_update) return;
    const Global& global = Global::get();
    // Outside a story run with the timer the display keeps what it shows.
    if (!global.speedrun_mode || !global.in_story_mode) return;
    // Makes the timer visible once, when a speedrun in story mode begins after it was hidden on
    // entry.
    if (!showing_) {
        visible = true;
        showing_ = true;
    }
    update_display();
}

// The flag is stored before the digits are drawn, so the maximum is still shown once and later
// calls return at the top.
void SpeedrunTimer::update_display() {
    if (max_reached_) return;
    const SpeedrunDigits d = speedrun_digits(Global::get().speedrun_time);
    max_reached_ = d.max_reached;
    auto show = [](const sb::Handle<sb::Sprite2D>& sprite, int digit) {
        if (sb::Sprite2D* s = sprite.get()) s->frame = digit;
    };
    show(hours_sprite, d.hours);
    for (size_t i = 0; i < 2; ++i) {
        show(minutes_sprites[i], d.minutes[i]);
        show(seconds_sprites[i], d.seconds[i]);
    }
    for (size_t i = 0; i < 3; ++i) show(mili_sprites[i], d.milliseconds[i]);
}

// Reads the text back from the sprite frames, not from the time, so it tells what is really
// displayed. A missing sprite gives '?'.
std::string SpeedrunTimer::shown_text() const {
    auto digit = [](const sb::Handle<sb::Sprite2D>& sprite) {
        return sprite ? static_cast<char>('0' + sprite->frame) : '?';
    };
    std::string text(1, digit(hours_sprite));
    text += '.';
    for (auto& s : minutes_sprites) text += digit(s);
    text += '.';
    for (auto& s : seconds_sprites) text += digit(s);
    text += '.';
    for (auto& s : mili_sprites) text += digit(s);
    return text;
}

// Collects the digits and also the dots, leaving out handles whose node is gone, so callers may
// use each pointer without a test.
std::vector<sb::Node2D*> SpeedrunTimer::digit_parts() const {
    std::vector<sb::Node2D*> parts;
    auto put = [&parts](sb::Node2D* node) {
        if (node) parts.push_back(node);
    };
    put(hours_sprite.get());
    for (auto& s : minutes_sprites) put(s.get());
    for (auto& s : seconds_sprites) put(s.get());
    for (auto& s : mili_sprites) put(s.get());
    for (auto& dot : dots) put(dot.get());
    return parts;
}

void SpeedrunTimer::tint_digits(sb::Color color) {
    for (sb::Node2D* part : digit_parts()) part->modulate = color;
}

// Fades digits and dots to white and the panel to transparent, all at once because the tween is
// parallel. Each step goes through a handle, since a node may be gone before the fade ends.
void SpeedrunTimer::change_number_colors_for_end_credits() {
    auto tween = create_tween();
    tween->set_parallel(true);
    for (sb::Node2D* part : digit_parts()) {
        sb::Handle<sb::Node2D> node(part);
        const sb::Color from = part->modulate;
        tween->tween_method<float>(
            [node, from](float t) {
                if (sb::Node2D* n = node.get()) n->modulate = sb::lerp(from, TIMER_WHITE, t);
            },
            0.0f, 1.0f, END_CREDITS_FADE);
    }
    for (auto& rect : color_rects) {
        sb::Handle<sb::ColorRect> node = rect;
        if (!node) continue;
        const sb::Color from = node->color;
        // Only the alpha changes, so the panel keeps its hue while it fades.
        sb::Color to = from;
        to.a = 0.0f;
        tween->tween_method<float>(
            [node, from, to](float t) {
                if (sb::ColorRect* r = node.get()) r->color = sb::lerp(from, to, t);
            },
            0.0f, 1.0f, END_CREDITS_FADE);
    }
}

std::unique_ptr<SpeedrunTimer> build_speedrun_timer_scene() {
    auto timer = std::make_unique<SpeedrunTimer>();
    // Eight digits and three dots.
    const float width = 2 * TIMER_PADDING + 8 * DIGIT_STEP + 3 * DOT_STEP - 1.0f;
    // The width comes to 6 + 48 + 6 - 1 = 59, the last digit needing no spacing column. The fill
    // is 2 smaller each way and set in by 1, which leaves an edge of 1 all round.
    timer->color_rects[0] =
        timer->add<sb::ColorRect>("SpeedrunEdge", sb::Vec2{width, TIMER_HEIGHT}, TIMER_PANEL_EDGE);
    auto* fill = timer->add<sb::ColorRect>(
        "SpeedrunFill", sb::Vec2{width - 2.0f, TIMER_HEIGHT - 2.0f}, TIMER_PANEL_FILL);
    fill->position = {1.0f, 1.0f};
    timer->color_rects[1] = fill;

    float x = TIMER_PADDING;
    // Places a digit at x and moves x on, so the order of the calls below is the layout from left
    // to right.
    auto digit = [&](const char* name) {
        auto* s = timer->add<sb::Sprite2D>(name);
        s->centered = false;
        s->hframes = DigitFont::FRAMES;
        s->position = {x, 3.0f};
        x += DIGIT_STEP;
        return sb::Handle<sb::Sprite2D>(s);
    };
    auto dot = [&](size_t i) {
        auto* d = timer->add<sb::ColorRect>("SpeedrunDot", sb::Vec2{1.0f, 1.0f}, TIMER_WHITE);
        d->position = {x, 9.0f};
        timer->dots[i] = d;
        x += DOT_STEP;
    };
    // Digits start at x = 3, the first dot stands at 9 and the minutes follow at 11 and 17.
    timer->hours_sprite = digit("Hours");
    dot(0);
    for (auto& s : timer->minutes_sprites) s = digit("Minutes");
    dot(1);
    for (auto& s : timer->seconds_sprites) s = digit("Seconds");
    dot(2);
    for (auto& s : timer->mili_sprites) s = digit("Milliseconds");
    return timer;
}

}  // namespace sb::game
