/*
 * Draws the tutorial's key caps and controller pictures. The TutorialKey constructor makes the
 * parts, ready() gives them their texture, and set_key() resets them and picks one of four looks:
 * arrow, stick with arrow, wide cap or small cap. The English name selects the arrow and stick
 * looks, while the lettering uses the text in the current language. shown() reads the look back
 * from the parts' visibility, so a new look has to be added in both methods.
 */
#include "game/mechanisms/tutorial_key.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/render/texture_registry.hpp"
#include "engine/render/unifont.hpp"
#include "game/presentation/translation_loader.hpp"

namespace sb::game {

namespace {

const sb::Color KEY_TEXT_COLOUR = sb::Color::hex("#0b0a12");

// Arrows by direction word, turned from the picture's upward arrow.
struct KeyDirection {
    const char* word;
    float degrees;
};
constexpr KeyDirection KEY_DIRECTIONS[4] = {
    {"Left", -90.0f}, {"Up", 0.0f}, {"Right", 90.0f}, {"Down", 180.0f}};

// The match is exact, including case, and `degrees` is left alone on a miss.
bool key_direction(const std::string& word, float& degrees) {
    for (const KeyDirection& d : KEY_DIRECTIONS)
        if (word == d.word) {
            degrees = d.degrees;
            return true;
        }
    return false;
}

// Returns a default texture when the node has no tree, or the registry is absent or has no base
// directory.
sb::Texture key_sheet(const sb::Node& node, const char* path) {
    sb::SceneTree* tree = node.tree();
    sb::TextureRegistry* textures = tree ? tree->find_service<sb::TextureRegistry>() : nullptr;
    if (!textures || textures->base_dir().empty()) return {};
    return textures->load(path);
}

sb::Label* key_label(sb::Node2D* parent, const char* name) {
    auto* label = parent->add<sb::Label>(name);
    label->horizontal_alignment = HorizontalAlignment::Center;
    label->vertical_alignment = VerticalAlignment::Center;
    label->font_color = KEY_TEXT_COLOUR;
    return label;
}

// The label's box over the cap's face (the plate's lower edge is its side).
void place_key_label(sb::Label* label, float width) {
    // The box runs from y -10 to 6, so its text centres on -2, the height at which the arrow and
    // stick sprites sit.
    label->size = {width, 16.0f};
    label->position = {-width / 2.0f, -10.0f};
}

}  // namespace

// Draws the two ends at their own size and stretches only the middle. At width 40 the ends take 6
// px each and the picture's middle 8 px are drawn 28 px wide; at width 20 nothing is stretched.
void KeyCapPlate::draw(sb::Canvas& canvas, const sb::Transform2D& xf, const sb::Color& color,
                       int z) {
    if (!texture.valid()) return;
    // Rounded down so that an odd width still starts on a whole pixel: 33 gives -16.
    const float left = -std::floor(width / 2.0f);
    const float top = -HEIGHT / 2.0f;
    // At a width of 12 or less the middle is 0 and its piece is skipped; the ends keep their 6 px.
    const float middle = std::max(0.0f, width - 2.0f * EDGE);
    const float frame = TutorialKey::FRAME;
    auto piece = [&](float src_x, float src_w, float at_x, float at_w) {
        sb::SpriteDraw d = sb::make_sprite_draw(texture, {{src_x, 0.0f}, {src_w, HEIGHT}}, false,
                                                {left + at_x, top}, false, false, xf, color, z);
        // The source rectangle keeps its own width; this size is what stretches the piece.
        d.size = {at_w, HEIGHT};
        canvas.draw_sprite(d);
    };
    piece(0.0f, EDGE, 0.0f, EDGE);
    if (middle > 0.0f) piece(EDGE, frame - 2.0f * EDGE, EDGE, middle);
    piece(frame - EDGE, EDGE, EDGE + middle, EDGE);
}

TutorialKey::TutorialKey(std::string action_, std::string caption_)
    : Node2D("tutorial_key"), action(std::move(action_)), caption(std::move(caption_)) {
    auto* small = add<KeyCapPlate>("color_rect_small");
    color_rect_small = small;
    auto* large = add<KeyCapPlate>("color_rect_large");
    large->visible = false;
    color_rect_large = large;
    label_small = key_label(this, "label_small");
    place_key_label(label_small.get(), FRAME);
    label_large = key_label(this, "label_large");
    auto make_sprite = [this](const char* name, int frame) {
        auto* s = add<sb::Sprite2D>(name);
        s->hframes = 4;
        s->frame = frame;
        s->position = {0.0f, -2.0f};  // on the face, above the cap's side
        s->visible = false;
        return s;
    };
    sprite = make_sprite("sprite", FRAME_ARROW);
    large_sprites[0] = make_sprite("stick", FRAME_STICK_LEFT);
    large_sprites[1] = make_sprite("arrow", FRAME_ARROW);
    // A quarter of the 40 px cap either way puts the two centres at -10 and 10.
    large_sprites[0]->position.x = -STICK_CAP_WIDTH / 4.0f;
    large_sprites[1]->position.x = STICK_CAP_WIDTH / 4.0f;
    // An empty caption makes no label, so caption_label can be null and ready() checks it.
    if (!caption.empty()) {
        sb::Label* line = key_label(this, "caption");
        line->size = {CAPTION_WIDTH, 16.0f};
        // The line's box starts at y 10, the plate's lower edge.
        line->position = {-CAPTION_WIDTH / 2.0f, KeyCapPlate::HEIGHT / 2.0f};
        line->font_color = sb::Color::hex("#e0b86b");
        line->outline_size = 1;
        line->outline_color = KEY_TEXT_COLOUR;
        caption_label = line;
    }
}

void TutorialKey::ready() {
    // Fetched here and not in the constructor, because key_sheet() finds the registry through the
    // node's tree.
    sb::Texture sheet = key_sheet(*this, SHEET);
    for (KeyCapPlate* plate : {color_rect_small.get(), color_rect_large.get()})
        if (plate) plate->texture = sheet;
    for (sb::Sprite2D* s : {sprite.get(), large_sprites[0].get(), large_sprites[1].get()})
        if (s) s->texture = sheet;
    if (sb::Label* line = caption_label.get()) line->text = tr(caption);
}

void TutorialKey::set_key(const std::string& text, const std::string& english_text) {
    KeyCapPlate* small = color_rect_small.get();
    KeyCapPlate* large = color_rect_large.get();
    sb::Label* small_label = label_small.get();
    sb::Label* large_label = label_large.get();
    sb::Sprite2D* arrow = sprite.get();
    sb::Sprite2D* stick = large_sprites[0].get();
    sb::Sprite2D* large_arrow = large_sprites[1].get();
    // With a part gone, it returns before anything has changed.
    if (!small || !large || !small_label || !large_label || !arrow || !stick || !large_arrow)
        return;
    // Every look starts from the bare small cap, since the branches below switch on only what they
    // need. Without this, going from "Space" to an arrow would leave the wide plate and its text
    // showing.
    small_label->text.clear();
    large_label->text.clear();
    small->visible = true;
    large->visible = false;
    arrow->visible = stick->visible = large_arrow->visible = false;

    float degrees = 0.0f;
    // Tested on the English name because KEY_DIRECTIONS holds English words; a translated name
    // would miss.
    if (key_direction(english_text, degrees)) {
        arrow->visible = true;
        arrow->rotation = sb::deg_to_rad(degrees);
        return;
    }
    // rfind from position 0 tests the prefix only. "LS Left" gives the left stick's frame and an
    // arrow at -90; a stick name without a direction word after it falls through to the text caps.
    const bool left_stick = english_text.rfind("LS ", 0) == 0;
    const bool right_stick = english_text.rfind("RS ", 0) == 0;
    if ((left_stick || right_stick) && key_direction(english_text.substr(3), degrees)) {
        small->visible = false;
        large->visible = true;
        large->width = STICK_CAP_WIDTH;
        stick->visible = large_arrow->visible = true;
        stick->frame = left_stick ? FRAME_STICK_LEFT : FRAME_STICK_RIGHT;
        large_arrow->rotation = sb::deg_to_rad(degrees);
        return;
    }
    // Counts decoded characters, not bytes, so a two-letter name with multi-byte letters still
    // fits the small cap.
    if (static_cast<int>(sb::decode_utf8(text).size()) > SMALL_CAP_CHARACTERS) {
        small->visible = false;
        large->visible = true;
        // 8 px a character cell, 16 for a wide one.
        float cells = 0.0f;
        for (char32_t c : sb::decode_utf8(text)) cells += sb::is_wide(c) ? 2.0f : 1.0f;
        // "Space" has 5 cells, so the cap is 8 * 5 + 10 = 50 px wide. The label's box is then set
        // to the same width to keep the name centred.
        large->width = std::max(FRAME, 8.0f * cells + TEXT_MARGIN);
        place_key_label(large_label, large->width);
        large_label->text = text;
        return;
    }
    small_label->text = text;
}

// The order of the tests matters: the stick look also shows the wide plate, so it has to be
// recognised before "large".
std::string TutorialKey::shown() const {
    auto degrees = [](const sb::Sprite2D* s) {
        // Rounded because the trip through radians can come back just under the whole degree,
        // which a bare cast would cut to one less.
        return std::to_string(static_cast<int>(std::lround(sb::rad_to_deg(s->rotation))));
    };
    if (sprite && sprite->visible) return "arrow " + degrees(sprite.get());
    if (large_sprites[0] && large_sprites[0]->visible)
        return std::string("stick ") +
               (large_sprites[0]->frame == FRAME_STICK_LEFT ? "left " : "right ") +
               degrees(large_sprites[1].get());
    if (color_rect_large && color_rect_large->visible) return "large " + label_large->text;
    return "small " + (label_small ? label_small->text : std::string());
}

TutorialController::TutorialController(int set_) : Node2D("tutorial_controller"), set(set_) {
    auto* s = add<sb::Sprite2D>("picture");
    s->hframes = 3;
    // A number out of range shows the nearest picture, so 5 gives frame 2, while `set` keeps the
    // value it was given.
    s->frame = std::clamp(set, 0, 2);
    picture = s;
}

void TutorialController::ready() {
    if (sb::Sprite2D* s = picture.get()) s->texture = key_sheet(*this, SHEET);
}

}  // namespace sb::game
