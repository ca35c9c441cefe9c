/*
 * Draws a three-digit counter and rolls it from one level number to the next. The constructor
 * places the digits and the end timer, ready() adds whatever art and sound can be loaded, and
 * set_level_number() puts up the old number. change_level_to_number() compares the new number with
 * that text, so the old one must be set first, and it needs the screen in the tree because its
 * tweens run there. The end of the rolling leads to on_rolling_finished(), which bounces the
 * labels and starts the end timer. That timer's timeout is the signal the caller waits for.
 */
#include "game/flow/level_counter_screen.hpp"

#include <cstdint>

#include "engine/audio/audio_stream.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/render/sprite2d.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {

// 3 by 5 cell glyphs, one row per entry, most significant of the three bits on the left.
struct Glyph {
    char c;
    uint8_t rows[5];
};
// Read a row as three bits: 7 fills the row, 5 leaves the middle open, 6 fills the left and middle
// cells. So '7' is a full top row over four cells in the right column.
constexpr Glyph GLYPHS[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'/', {1, 1, 2, 4, 4}},
};

// A character without a glyph gives nullptr; draw() then leaves its place blank but still
// advances.
const Glyph* glyph_for(char c) {
    for (const auto& g : GLYPHS)
        if (g.c == c) return &g;
    return nullptr;
}

}  // namespace

void CounterLabel::draw(Canvas& canvas, const Transform2D& xf, const Color& color, int z) {
    Color tint = color * text_color;
    if (tint.a <= 0.0f) return;
    float x = 0.0f;
    for (char c : text) {
        if (digits.valid() && c >= '0' && c <= '9') {
            // The digit '3' takes the cell from x = 36 to x = 48 of the sheet.
            Rect2 cell{
                {static_cast<float>((c - '0') * SHEET_DIGIT_WIDTH), 0.0f},
                {static_cast<float>(SHEET_DIGIT_WIDTH), static_cast<float>(SHEET_DIGIT_HEIGHT)}};
            // Unscaled, centred on the height of the built-in glyphs so either look sits alike.
            Transform2D at =
                xf * Transform2D::make({x, (GLYPH_SCALE * 5.0f - SHEET_DIGIT_HEIGHT) * 0.5f}, 0.0f,
                                       {1.0f, 1.0f});
            // The built-in glyph is 5 * 4 = 20 pixels high and the sheet digit 16, so the sprite
            // sits (20 - 16) / 2 = 2 pixels lower.
            canvas.draw_sprite(
                make_sprite_draw(digits, cell, false, {}, false, false, at, tint, z));
        } else if (const Glyph* g = glyph_for(c)) {
            // 4 >> col tests 4, 2, 1 for columns 0, 1, 2, which reads the row's bits from left to
            // right.
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (g->rows[row] & (4 >> col))
                        canvas.draw_rect(Rect2{{x + col * GLYPH_SCALE, row * GLYPH_SCALE},
                                               {GLYPH_SCALE, GLYPH_SCALE}},
                                         xf, tint, z);
        }
        // Both looks use the same advance, so the layout does not depend on whether the sheet was
        // loaded.
        x += GLYPH_ADVANCE;
    }
}

void CounterLabel::bounce() {
    using Digit = ChangingLevelNumberController;
    // Kept by value: the second step must return to the height from before the bounce, while the
    // tween is already changing position.y.
    float start_y = position.y;
    auto tween = create_tween();
    tween->tween_field(&position.y, start_y + Digit::BOUNCE_DISTANCE, Digit::BOUNCE_DURATION)
        .set_trans(Trans::Cubic)
        .set_ease(Ease::Out);
    tween->tween_field(&position.y, start_y, Digit::BOUNCE_DURATION)
        .set_trans(Trans::Cubic)
        .set_ease(Ease::In);
}

ChangingLevelNumberController::ChangingLevelNumberController(std::string name)
    : CounterLabel(std::move(name)) {
    // The incoming digit waits, invisible, one roll above; it arrives as its parent slides down.
    incoming_ = add<CounterLabel>("Incoming");
    // The parent slides from y = 118 to 178 during a roll, and 178 - 60 = 118, so the incoming
    // digit ends exactly where the old one stood.
    incoming_->position = {0.0f, -DISTANCE};
    incoming_->self_modulate = Color{1.0f, 1.0f, 1.0f, 0.0f};
}

// Nothing moves the label back or copies the new character into its own text, so a label serves
// for one roll; a second would start 60 pixels lower.
Signal<>& ChangingLevelNumberController::change_to(const std::string& number) {
    incoming_->text = number;
    // Held in a member because the signal returned at the end belongs to the tween.
    tween_ = create_tween();
    // The slide and the two fades must run together; in sequence they would take three seconds
    // instead of one.
    tween_->set_parallel(true);
    tween_->tween_field(&position.y, position.y + DISTANCE, DURATION)
        .set_trans(Trans::Cubic)
        .set_ease(Ease::In);
    tween_->tween_field(&self_modulate.a, 0.0f, DURATION)
        .set_trans(Trans::Cubic)
        .set_ease(Ease::In);
    // Opaque white: the colour channels are already white, only the alpha moves.
    incoming_->self_modulate = Color{1.0f, 1.0f, 1.0f, incoming_->self_modulate.a};
    tween_->tween_field(&incoming_->self_modulate.a, 1.0f, DURATION)
        .set_trans(Trans::Cubic)
        .set_ease(Ease::In);
    return tween_->finished;
}

LevelCounterScreen::LevelCounterScreen() : Node2D("LevelCounterScreen") {
    // Centred on the 448 by 256 picture: three digits and the total beside them.
    constexpr float top = 128.0f - 2.5f * CounterLabel::GLYPH_SCALE;
    // 224 - 24 = 200, so the digits start at x = 200, 216 and 232 and the total at 248.
    float left = 224.0f - 1.5f * CounterLabel::GLYPH_ADVANCE;
    for (size_t i = 0; i < number_labels.size(); ++i) {
        auto* digit = add<ChangingLevelNumberController>("Digit" + std::to_string(i));
        digit->position = {left + static_cast<float>(i) * CounterLabel::GLYPH_ADVANCE, top};
        digit->text = "0";
        number_labels[i] = digit;
    }
    total_label = add<CounterLabel>("Total");
    total_label->position = {left + 3.0f * CounterLabel::GLYPH_ADVANCE, top};
    // Made here, long before it is started, so that get_signal() has a timer to refer to from the
    // beginning.
    end_timer_ = std::make_unique<Timer>("EndTimer");
    end_timer_->one_shot = true;
    end_timer_ref_ = end_timer_.get();
}

void LevelCounterScreen::ready() {
    const auto data_dir = Global::get().resources().data_dir();
    auto& textures = tree()->service<TextureRegistry>();
    // The registry's placeholder is turned into an invalid texture, so missing art is skipped by
    // the valid() checks below and the digits keep their built-in glyphs.
    auto load = [&](const char* relative) {
        Texture t = textures.load((data_dir / relative).string());
        return textures.is_placeholder(t.id) ? Texture{} : t;
    };
    // Behind everything: the backdrop over the whole picture, then a plate under the digits.
    if (Texture backdrop = load("assets/counter_screen/backdrop.png"); backdrop.valid()) {
        auto* sprite = add<Sprite2D>("Backdrop");
        sprite->texture = backdrop;
        sprite->position = {224.0f, 128.0f};
        move_child(sprite, 0);
    }
    if (Texture plate = load("assets/counter_screen/plate.png"); plate.valid()) {
        auto* sprite = add<Sprite2D>("Plate");
        sprite->texture = plate;
        sprite->position = {224.0f, 128.0f};
        move_child(sprite, 1);
    }
    if (Texture digits = load("assets/counter_screen/counter_digits.png"); digits.valid()) {
        for (auto* digit : number_labels) {
            digit->digits = digits;
            // The incoming digit needs the sheet too, or the number would change its look while
            // rolling.
            digit->incoming()->digits = digits;
        }
        total_label->digits = digits;
    }
    // A chains sound set before the screen entered the tree is kept.
    if (!audio_chains) {
        auto* chains = add<AudioStreamPlayer>("AudioChains");
        chains->set_stream(
            load_audio_sample(Global::get().resources(), "assets/sounds/chains.wav"));
        chains->set_bus(2);
        // The closure holds a handle, so calling it after the player is gone does nothing.
        Handle<AudioStreamPlayer> player(chains);
        audio_chains = [player] {
            if (player) player->play();
        };
    }
}

// A shorter number leaves the remaining places blank, and characters beyond the third are ignored.
void LevelCounterScreen::set_level_number(const std::string& number) {
    for (size_t i = 0; i < number_labels.size(); ++i)
        number_labels[i]->text = i < number.size() ? std::string(1, number[i]) : std::string();
}

// Rolls just the digits that differ: from 019 to 020 the tens and units move and the hundreds
// stay. The rolls start together and last equally long, so the last one started can speak for the
// others.
Signal<>& LevelCounterScreen::change_level_to_number(const std::string& number) {
    Signal<>* last_finished = nullptr;
    for (size_t i = 0; i < number_labels.size(); ++i) {
        std::string next = i < number.size() ? std::string(1, number[i]) : std::string();
        if (number_labels[i]->text != next) last_finished = &number_labels[i]->change_to(next);
    }
    // The same level again: one digit still rolls, so the screen looks and lasts the same.
    if (!last_finished) last_finished = &number_labels[2]->change_to(number_labels[2]->text);

    last_finished->connect(
        this, [this] { on_rolling_finished(); }, CONNECT_ONE_SHOT);
    call_deferred([this] {
        sound_timer_ = add<Timer>("SoundTimer");
        sound_timer_->one_shot = true;
        sound_timer_->timeout.connect(this, [this] {
            // Looked up when the timer fires, so the sound may be handed over after the transition
            // has begun.
            if (audio) audio();
        });
        sound_timer_->start(SOUND_DELAY);
    });
    call_deferred([this] {
        if (audio_chains) audio_chains();
    });
    // queue_free() merely marks the screen, so the caller's own connection to this timeout can
    // still run.
    end_timer_ref_->timeout.connect(this, [this] { queue_free(); });
    return end_timer_ref_->timeout;
}

void LevelCounterScreen::on_rolling_finished() {
    for (auto* digit : number_labels) digit->bounce();
    total_label->bounce();
    // Ownership passes to the tree while end_timer_ref_ keeps pointing at the same object. The
    // timer has to be in the tree before it is started, since the tree drives it.
    if (end_timer_) add_child_typed(std::move(end_timer_));
    end_timer_ref_->start(END_DELAY);
}

std::unique_ptr<LevelCounterScreen> build_level_counter_screen() {
    return std::make_unique<LevelCounterScreen>();
}

}  // namespace sb::game
