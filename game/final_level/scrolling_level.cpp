/*
 * Runs a split-screen level made of two copies of one map, the second mirrored and placed below
 * the first in a single world. Each physics step moves both cameras, then sets solid and deadly
 * edges around their views; drawing shifts the shared world once per camera and cuts it to that
 * camera's part of the screen. A camera follows its heir sideways until it nears the tower, where
 * tweens take over for the glide, the climb and at last the rise to the credits. Which heir
 * belongs to which half is worked out from positions each time, so a swap needs no bookkeeping.
 */
#include "game/final_level/scrolling_level.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/tween.hpp"
#include "engine/input/input_map.hpp"
#include "game/final_level/lariat.hpp"
#include "game/final_level/royal_end.hpp"
#include "game/level/level_ui.hpp"
#include "game/level/player_spawn_point.hpp"
#include "game/mechanisms/mechanism_sprites_3.hpp"
#include "game/player/player_chara.hpp"
#include "game/player/player_scene.hpp"
#include "game/state/actions.hpp"
#include "game/state/global.hpp"
#include "game/state/loader_calls.hpp"
#include "game/state/scenes.hpp"

namespace sb::game {

namespace {

using SC = ScrollingConstants;

constexpr const char* SCROLLING_SKY_PATH = "assets/tiles/sky_backdrop.png";
constexpr int SCROLLING_SKY_Z = -100;
constexpr int SCROLLING_BLOCKER_Z = 40;
constexpr int SCROLLING_SEAM_Z = 45;
constexpr int SCROLLING_HEIR_Z = 5;
const sb::Color SCROLLING_SEAM_COLOR = sb::Color::hex("#0b0a12");
const sb::Color SCROLLING_NIGHT = sb::Color::hex("#0b0a12");
// The edge bodies reach this far beyond their view on every side.
constexpr float SCROLLING_EDGE_REACH = 48.0f;      // px
constexpr float SCROLLING_EDGE_THICKNESS = 16.0f;  // px

// Passes on the quads of one view, cut at the view's rectangle: tiles and sprites that cross an
// edge lose the part outside it, turned quads are kept or dropped whole by their bounds.
class ScrollingClipCanvas : public sb::Canvas {
  public:
    ScrollingClipCanvas(sb::Canvas& inner, sb::Rect2 clip) : inner_(inner), clip_(clip) {}

    void draw_sprite(const sb::SpriteDraw& d) override {
        const sb::Transform2D& t = d.transform;
        const sb::Vec2 corners[4] = {t.xform({0, 0}), t.xform({d.size.x, 0}),
                                     t.xform({0, d.size.y}), t.xform(d.size)};
        // The bounds take in all four corners because a negative scale, as in the mirrored half,
        // puts the local origin at the right or bottom side.
        sb::Vec2 lo = corners[0], hi = corners[0];
        for (const sb::Vec2& c : corners) {
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
        }
        const sb::Vec2 clip_end = clip_.end();
        if (hi.x <= clip_.position.x || lo.x >= clip_end.x || hi.y <= clip_.position.y ||
            lo.y >= clip_end.y)
            return;
        const bool inside = lo.x >= clip_.position.x && hi.x <= clip_end.x &&
                            lo.y >= clip_.position.y && hi.y <= clip_end.y;
        // span() divides by the scale of each axis, so zero scales must be kept out here, and so
        // must turned quads, whose sides do not run along the clip's.
        const bool axis_aligned = t.x.y == 0.0f && t.y.x == 0.0f && t.x.x != 0.0f && t.y.y != 0.0f;
        if (inside || !axis_aligned || d.size.x <= 0.0f || d.size.y <= 0.0f) {
            inner_.draw_sprite(d);
            return;
        }
        // The part of the quad's local span [0, size] that lands inside the clip, per axis.
        auto span = [](float origin, float scale, float size, float from, float to, float& u0,
                       float& u1) {
            // Example: the clip is 0 to 100 and a 16 px quad has origin 106 and scale -1, so it
            // covers 90 to 106. The clip's edges map to 106 and 6, the swap puts them in order,
            // and the kept span is 6 to 16, the 10 px that show.
            float a = (from - origin) / scale, b = (to - origin) / scale;
            if (a > b) std::swap(a, b);
            u0 = std::max(0.0f, a);
            u1 = std::min(size, b);
        };
        float u0, u1, v0, v1;
        span(t.origin.x, t.x.x, d.size.x, clip_.position.x, clip_end.x, u0, u1);
        span(t.origin.y, t.y.y, d.size.y, clip_.position.y, clip_end.y, v0, v1);
        if (u1 <= u0 || v1 <= v0) return;
        sb::SpriteDraw c = d;
        // The local point (u0, v0) goes through the old transform, so scale and mirroring carry
        // over: in the example above the new origin is 106 - 6 = 100, the clip's edge.
        c.transform.origin = t.xform({u0, v0});
        c.size = {u1 - u0, v1 - v0};
        const float rw = d.region.size.x / d.size.x, rh = d.region.size.y / d.size.y;
        // A flipped sprite reads its texture backwards, so the cut is measured from the other end:
        // with size 16 and a kept span of 0 to 10, the region starts 16 - 10 = 6 in, not at 0.
        const float rx0 = d.flip_h ? d.size.x - u1 : u0;
        const float ry0 = d.flip_v ? d.size.y - v1 : v0;
        c.region.position = d.region.position + sb::Vec2{rx0 * rw, ry0 * rh};
        c.region.size = {c.size.x * rw, c.size.y * rh};
        inner_.draw_sprite(c);
    }

  private:
    sb::Canvas& inner_;
    sb::Rect2 clip_;
};

// The parent owns the body; the returned pointer is for moving it. With a mask of 0 the body
// detects nothing itself and is only found by others through its layer.
sb::AnimatableBody2D* scrolling_edge(sb::Node* parent, const char* name, sb::Vec2 size,
                                     uint32_t layer) {
    auto* body = parent->add<sb::AnimatableBody2D>(name);
    body->collision_layer = layer;
    body->collision_mask = 0;
    auto* shape = body->add<sb::CollisionShape2D>("shape");
    shape->set_rect(size);
    return body;
}

// Searches depth first, the node itself included, and returns the first match in child order; null
// for a null node or no match.
template <class T>
T* find_in(sb::Node* node) {
    if (!node) return nullptr;
    if (auto* t = dynamic_cast<T*>(node)) return t;
    for (const auto& c : node->children())
        if (T* found = find_in<T>(c.get())) return found;
    return nullptr;
}

}  // namespace

// --- camera ------------------------------------------------------------------------------------

ScrollingCamera::ScrollingCamera(int half, ScrollingLevel* level)
    : Node(half == 0 ? "scrolling_camera_l" : "scrolling_camera_r"), half_(half), level_(level) {}

PlayerChara* ScrollingCamera::player() const {
    return level_ ? level_->chara_in_half(half_) : nullptr;
}

// position is relative to the half, so both cameras can use the same y targets for climb and sky;
// the half's vertical offset is added here.
sb::Vec2 ScrollingCamera::world_center() const {
    return {position.x, position.y + ScrollingLevel::half_offset_y(half_)};
}

// Distance run towards the tower, positive for both halves although they run in opposite
// directions: a right camera that went from -20 to -170 has made 150.
float ScrollingCamera::progress() const {
    return left() ? position.x - initial_pos_x_ : initial_pos_x_ - position.x;
}

void ScrollingCamera::step() {
    PlayerChara* p = player();
    if (!has_player_) {
        if (!p) return;
        has_player_ = true;
        position.x = p->global_position().x;
        initial_pos_x_ = position.x;
    }
    // Comes before the tower check because the climb layer depends on y, which still changes
    // afterwards. Past that check the glide owns position.x, and writing it here as well would
    // fight the tween.
    update_music_band();
    if (tower_reached_) return;
    ScrollingCamera* other = level_->cameras[static_cast<size_t>(1 - half_)];
    // way_behind_ is a latch: falling more than CATCH_UP_DISTANCE behind sets it, and the view is
    // then towed until the heir gets past the view's centre, not just until the gap closes. A
    // camera that has reached the tower tows nobody.
    const bool lagging = other && other->has_player_ && !other->tower_reached_ &&
                         (way_behind_ || progress() < other->progress() - SC::CATCH_UP_DISTANCE);
    if (lagging) {
        const float px = p ? p->global_position().x : position.x;
        const bool ahead = p && (left() ? px > position.x : px < position.x);
        if (ahead) {
            way_behind_ = false;
            position.x = px;
        } else {
            way_behind_ = true;
            // The other half is mirrored, so its camera's x is negated first. With the right
            // camera at -500 and a distance of 100, the left one goes to 500 - 100 = 400.
            position.x = left() ? -other->position.x - SC::CATCH_UP_DISTANCE
                                : -other->position.x + SC::CATCH_UP_DISTANCE;
        }
    } else if (p) {
        position.x = p->global_position().x;
    }
    if (position.x >= SC::TOWER_TRIGGER_X || position.x <= -SC::TOWER_TRIGGER_X) reach_tower();
}

// Runs once per camera, but the layout is shared, so the first camera to get here stops the clock
// for both.
void ScrollingCamera::reach_tower() {
    if (tower_reached_) return;
    tower_reached_ = true;
    if (ScrollingLayoutProxy* layout = level_->level_layout) {
        layout->stop_timer();
        layout->fade_timer();
    }
    const float target = position.x < 0.0f ? -SC::TOWER_X : SC::TOWER_X;
    glide_ = create_tween();
    use_fixed_step_clock(*glide_);
    glide_->tween_field(&position.x, target, SC::GLIDE_TIME)
        .set_trans(sb::Trans::Sine)
        .set_ease(sb::Ease::Out);
    glide_->tween_callback([this] { on_tower_centered(); });
    level_->change_music_layer(SC::TOWER_LAYER);
}

void ScrollingCamera::on_tower_centered() {
    if (tower_centered_) return;
    // Set before the call to the other camera, which calls back here: the flag ends that
    // recursion. Both climbs thus start together, and a view that has not reached the tower yet
    // rises while step() still moves it sideways.
    tower_centered_ = true;
    if (ScrollingCamera* other = level_->cameras[static_cast<size_t>(1 - half_)])
        other->on_tower_centered();
    climb_ = create_tween();
    use_fixed_step_clock(*climb_);
    climb_->tween_field(&position.y, SC::CLIMB_Y, SC::CLIMB_TIME)
        .set_trans(sb::Trans::Sine)
        .set_ease(sb::Ease::InOut);
}

void ScrollingCamera::activate_ending() {
    if (rising_) return;
    rising_ = true;
    // The climb may still be running and writes position.y too, so it has to end before the rise
    // starts from wherever the view is.
    if (climb_) climb_->kill();
    if (ScrollingLayoutProxy* layout = level_->level_layout)
        layout->change_number_colors_for_end_credits();
    climb_ = create_tween();
    use_fixed_step_clock(*climb_);
    climb_->tween_field(&position.y, SC::SKY_Y, SC::RISE_TIME)
        .set_trans(sb::Trans::Sine)
        .set_ease(sb::Ease::InOut);
    climb_->tween_callback([this] { level_->load_end_credits(); });
}

void ScrollingCamera::activate_credits_music() {
    level_->change_music_layer(SC::CREDITS_LAYER);
}

// Puts the camera in the state it has after glide and climb. The flags keep reach_tower() and
// on_tower_centered() from starting new tweens, and the old ones are killed so that they cannot
// pull the view back.
void ScrollingCamera::jump_to_top() {
    tower_reached_ = true;
    tower_centered_ = true;
    if (glide_) glide_->kill();
    if (climb_) climb_->kill();
    position = {left() ? SC::TOWER_X : -SC::TOWER_X, SC::CLIMB_Y};
}

// Each test also wants the current index to be below its band, so a camera past all three bands
// goes from 1 to 2, 3 and 4 on successive steps. When no test fits, the index returns to 1, which
// goes unheard because the level's change_music_layer() takes only higher indices. The climb layer
// is reported by the left camera alone.
void ScrollingCamera::update_music_band() {
    auto past = [this](float v) { return left() ? position.x > v : position.x < -v; };
    const int b = music_index_;
    int n = 1;
    if (past(SC::BAND_2_X) && b < 2)
        n = 2;
    else if (past(SC::BAND_3_X) && b < 3)
        n = 3;
    else if (past(SC::BAND_4_X) && b < 4)
        n = 4;
    else if (left() && position.y < SC::BAND_6_Y && b < SC::CLIMB_LAYER)
        n = SC::CLIMB_LAYER;
    if (n == b) return;
    music_index_ = n;
    level_->change_music_layer(n);
}

// --- view --------------------------------------------------------------------------------------

ScrollingView::ScrollingView(int half, ScrollingLevel* level)
    : Node2D(half == 0 ? "scrolling_subviewport_l" : "scrolling_subviewport_r"),
      half_(half),
      level_(level) {}

void ScrollingView::ready() {
    sky_ = level_texture(*this, SCROLLING_SKY_PATH);
}

sb::Rect2 ScrollingView::rect() const {
    return {{half_ == 0 ? 0.0f : SC::VIEW_WIDTH, 0.0f}, {SC::VIEW_WIDTH, SC::VIEW_HEIGHT}};
}

void ScrollingView::draw(sb::Canvas& canvas, const sb::Transform2D& xf, const sb::Color& color,
                         int z) {
    ScrollingCamera* cam = level_ ? level_->cameras[static_cast<size_t>(half_)] : nullptr;
    sb::Node2D* world = level_ ? level_->world : nullptr;
    if (!cam || !world) return;
    const sb::Rect2 r = rect();
    // The sky: the lower end of the picture during the run, its top once risen to the sky.
    if (sky_.id != 0 && sky_.size.x > 0) {
        // The part of the picture's height that does not fit the view. With a 1000 px picture and
        // a 200 px view it is 800: the region starts at 800 before the climb, at 600 a quarter of
        // the way to SKY_Y, and at 0 once there.
        const float travel = std::max(0.0f, static_cast<float>(sky_.size.y) - SC::VIEW_HEIGHT);
        const float climbed = std::clamp(cam->position.y / SC::SKY_Y, 0.0f, 1.0f);
        sb::SpriteDraw d;
        d.texture = sky_.id;
        d.region = {{(static_cast<float>(sky_.size.x) - SC::VIEW_WIDTH) * 0.5f,
                     std::floor(travel * (1.0f - climbed))},
                    {SC::VIEW_WIDTH, SC::VIEW_HEIGHT}};
        d.transform = xf * sb::Transform2D::make(r.position, 0.0f, {1.0f, 1.0f});
        d.size = r.size;
        d.modulate = color;
        d.z = z + SCROLLING_SKY_Z;
        canvas.draw_sprite(d);
    }
    // Whole pixels, so that the tiles stay crisp while the view glides.
    const sb::Vec2 center = cam->world_center();
    const sb::Vec2 shift{std::round(r.center().x - center.x), std::round(r.center().y - center.y)};
    ScrollingClipCanvas clip(canvas, {xf.xform(r.position), r.size});
    // One world serves both views and the physics, so its position is changed only for this draw
    // and then put back. Outside of it the world stays invisible, or the normal tree drawing would
    // show it again, unclipped.
    const sb::Vec2 saved = world->position;
    world->position = xf.xform(shift);
    world->visible = true;
    sb::draw_tree(world, clip);
    world->visible = false;
    world->position = saved;
}

// --- layout proxy ------------------------------------------------------------------------------

ScrollingLayoutProxy::ScrollingLayoutProxy(ScrollingLevel* level) : level_(level) {
    set_name("level_layout_proxy");
    time = SC::RUN_TIME_LIMIT;
    mobile_extra_time = SC::RUN_MOBILE_EXTRA;
}

void ScrollingLayoutProxy::mirror() {
    // The two halves are one map and its mirror image, so the mirrored level is the same climb:
    // only the flags change, which the bosses read.
    mirrored = true;
    level_->mirror = true;
    called_mirror_or_swap.emit();
}

void ScrollingLayoutProxy::swap() {
    swapped = true;
    // Before the level enters: each heir starts in the other half.
    PlayerSpawnPoint* a =
        level_->half_layouts[0] ? level_->half_layouts[0]->spawn_points()[0] : nullptr;
    PlayerSpawnPoint* b =
        level_->half_layouts[1] ? level_->half_layouts[1]->spawn_points()[0] : nullptr;
    if (a && b) {
        // Both positions are read before either is written. The signal below goes out even if a
        // spawn point is missing and nothing moved.
        const sb::Vec2 pa = a->global_position(), pb = b->global_position();
        a->set_global_position(pb);
        b->set_global_position(pa);
    }
    called_mirror_or_swap.emit();
}

void ScrollingLayoutProxy::set_preview() {
    GeneralLevelController::set_preview();
    for (GeneralLevelController* half : level_->half_layouts)
        if (half) half->set_preview();
}

// --- root --------------------------------------------------------------------------------------

ScrollingLevel::ScrollingLevel() : Node2D("scrolling_level") {}

float ScrollingLevel::half_offset_y(int half) {
    return half == 0 ? 0.0f : SC::HALF_SEPARATION;
}

int ScrollingLevel::half_of(sb::Vec2 p) {
    // Only y tells the halves apart, at the midpoint between them: with a separation of 4000, y
    // 1900 is half 0 and y 2100 is half 1. Whatever strays past the midpoint counts as being in
    // the other half.
    return p.y > SC::HALF_SEPARATION * 0.5f ? 1 : 0;
}

PlayerChara* ScrollingLevel::chara_in_half(int half) const {
    for (const auto& h : Global::get().player_charas) {
        PlayerChara* c = h.get();
        // The global list is not tied to this level, so heirs outside its tree are skipped.
        if (c && is_ancestor_of(c) && half_of(c->global_position()) == half) return c;
    }
    return nullptr;
}

Lariat* ScrollingLevel::lariat(int half) const {
    return half == 0 || half == 1 ? lariats_[static_cast<size_t>(half)].get() : nullptr;
}

RoyalEnd* ScrollingLevel::royal_end(int half) const {
    return half == 0 || half == 1 ? royal_ends_[static_cast<size_t>(half)] : nullptr;
}

// Needs both halves in place. find_in() stops at its first match, so one boss, one royal end and
// one swapper column per half are known to the level.
void ScrollingLevel::collect_parts() {
    for (size_t h = 0; h < 2; ++h) {
        lariats_[h] = sb::Handle<Lariat>(find_in<Lariat>(halves[h]));
        royal_ends_[h] = find_in<RoyalEnd>(halves[h]);
    }
    // A swapper column and its mirror image in the other half are one pair.
    auto* a = find_in<LariatSwapperContainer>(halves[0]);
    auto* b = find_in<LariatSwapperContainer>(halves[1]);
    if (a && b) {
        a->other_swapper = b;
        b->other_swapper = a;
    }
}

void ScrollingLevel::ready() {
    const float w = SC::VIEW_WIDTH + 2.0f * SCROLLING_EDGE_REACH;
    const float h = SC::VIEW_HEIGHT + 2.0f * SCROLLING_EDGE_REACH;
    // Ceiling and back are on the world layer and hold the heir in; the lower edge is on the
    // hazard layer. All are children of the world, so world_center() gives their coordinates
    // directly.
    for (size_t i = 0; i < 2; ++i) {
        Edges& e = edges_[i];
        e.ceiling = scrolling_edge(world, "camera_collision_v2", {w, SCROLLING_EDGE_THICKNESS},
                                   player_layers::WORLD);
        e.back = scrolling_edge(world, "camera_collision_h", {SCROLLING_EDGE_THICKNESS, h},
                                player_layers::WORLD);
        e.below = scrolling_edge(world, "camera_collision_v", {w, SCROLLING_EDGE_THICKNESS},
                                 player_layers::HAZARDS);
    }
    place_edges();
}

void ScrollingLevel::place_edges() {
    constexpr float HALF_T = SCROLLING_EDGE_THICKNESS * 0.5f;
    for (size_t i = 0; i < 2; ++i) {
        ScrollingCamera* cam = cameras[i];
        Edges& e = edges_[i];
        if (!cam || !e.ceiling) continue;
        const sb::Vec2 c = cam->world_center();
        const float top = c.y - SC::VIEW_HEIGHT * 0.5f, bottom = c.y + SC::VIEW_HEIGHT * 0.5f;
        // Half the thickness is added so that a body's inner face, not its middle, lies on the
        // view's edge: with the view's top at -100, the 16 px ceiling sits at -108 and spans -116
        // to -100. The back is the side the half runs away from; ahead of the heir there is no
        // edge.
        const float back = cam->left() ? c.x - SC::VIEW_WIDTH * 0.5f - HALF_T
                                       : c.x + SC::VIEW_WIDTH * 0.5f + HALF_T;
        e.ceiling->position = {c.x, top - HALF_T};
        e.back->position = {back, c.y};
        e.below->position = {c.x, bottom + SC::LOST_BELOW_VIEW + HALF_T};
    }
}

void ScrollingLevel::physics_process(double /*delta*/) {
    SceneTree* t = tree();
    if (t && Global::get().allow_debug_controls &&
        sb::InputMap::of(*t).is_action_just_pressed(action::CHEAT))
        jump_to_top();
    // Cameras go before edges, so the edges fit this step's views. The left camera steps first and
    // so sees the right one where the previous step left it, while the right one sees the left
    // already moved.
    for (ScrollingCamera* cam : cameras)
        if (cam) cam->step();
    place_edges();
}

void ScrollingLevel::change_music_layer(int index) {
    // Both cameras report layers at their own pace; letting the index only rise keeps the one
    // behind from turning the music back. An index of 1 or less never reaches the loader.
    if (index <= music_index_) return;
    music_index_ = index;
    if (index <= 1) return;
    if (LevelLoaderCalls* loader = level_loader_of(*this)) loader->change_final_music_layer(index);
}

void ScrollingLevel::load_end_credits() {
    // Both cameras call this at the end of their rise; only the first call has an effect.
    if (end_credits_loaded_) return;
    end_credits_loaded_ = true;
    for (sb::ColorRect* r : stars_blockers)
        if (auto* s = dynamic_cast<StarsBlocker*>(r)) s->fade_in();
    if (auto* menu = as_calls<MenuLoaderCalls>(menu_loader)) menu->load_end_credits();
}

void ScrollingLevel::swap_characters() {
    auto& charas = Global::get().player_charas;
    PlayerChara* first = charas[0].get();
    PlayerChara* second = charas[1].get();
    if (!first || !second || first->win || second->win) return;
    const sb::Vec2 at_first = first->global_position();
    const sb::Vec2 at_second = second->global_position();
    first->set_global_position(at_second);
    second->set_global_position(at_first);
    first->sync_transform();
    second->sync_transform();
}

void ScrollingLevel::jump_to_top() {
    for (ScrollingCamera* cam : cameras)
        if (cam) cam->jump_to_top();
    // The cameras now count as having reached the tower, so reach_tower() will not stop the clock
    // and it has to be done here.
    if (level_layout) {
        level_layout->stop_timer();
        level_layout->fade_timer();
    }
    // Each heir to the royal end of the half it is in.
    for (int h = 0; h < 2; ++h) {
        PlayerChara* c = chara_in_half(h);
        RoyalEnd* end = royal_end(h);
        if (!c || !end) continue;
        c->set_global_position(end->global_position() - sb::Vec2{0.0f, 1.0f});
        c->sync_transform();
    }
}

// --- building ----------------------------------------------------------------------------------

std::unique_ptr<sb::Node> build_scrolling_level(const std::string& scene_path,
                                                const std::string& map_path) {
    auto root = std::make_unique<ScrollingLevel>();
    ScrollingLevel* level = root.get();
    // The first child stands in for the level controller towards the level loader.
    auto* proxy = root->add_child_typed(std::make_unique<ScrollingLayoutProxy>(level));
    level->level_layout = proxy;
    level->world = root->add<sb::Node2D>("world");
    level->world->visible = false;
    for (int h = 0; h < 2; ++h) {
        std::unique_ptr<sb::Node> half = instantiate_level_map(scene_path, map_path);
        auto* half_root = dynamic_cast<sb::Node2D*>(half.get());
        auto* layout =
            half_root ? dynamic_cast<GeneralLevelController*>(half_root->child(0)) : nullptr;
        if (!layout || !layout->level_layout) {
            sb::log::error("level " + scene_path + ": its map " + map_path +
                           " does not make a level half");
            return nullptr;
        }
        // The counters and the clock are the main layout's: a half has neither.
        if (layout->UI) layout->remove_child(layout->UI.get());
        layout->timer.reset();
        layout->speedrun_timer.reset();
        half_root->set_name(h == 0 ? "level_l" : "level_r");
        half_root->position = {0.0f, ScrollingLevel::half_offset_y(h)};
        half_root->scale = {h == 0 ? 1.0f : -1.0f, 1.0f};
        // Cancels the inner layout's own offset: if that is (30, 10), the controller is moved by
        // the map origin minus (30, 10), and the sum puts the map exactly at the origin chosen for
        // the half.
        layout->position =
            sb::Vec2{SC::MAP_ORIGIN_X, SC::MAP_ORIGIN_Y} - layout->level_layout->position;
        PlayerSpawnPoint* spawn = layout->spawn_points()[0];
        if (!spawn) {
            sb::log::error("level " + scene_path + ": its map " + map_path + " has no spawn point");
            return nullptr;
        }
        spawn->side = h == 0 ? PlayerSpawnPoint::Side::Left : PlayerSpawnPoint::Side::Right;
        // The heir keeps its own facing inside the mirrored half.
        if (h == 1) spawn->mirror();
        // Over the other half's back wall too, where a swap takes it.
        spawn->z_index = SCROLLING_HEIR_Z;
        // These raw pointers stay valid after the move below, which hands the ownership to the
        // world without moving the node itself.
        level->halves[static_cast<size_t>(h)] = half_root;
        level->half_layouts[static_cast<size_t>(h)] = layout;
        level->world->add_child(std::move(half));
    }
    for (int h = 0; h < 2; ++h) {
        level->cameras[static_cast<size_t>(h)] =
            root->add_child_typed(std::make_unique<ScrollingCamera>(h, level));
        level->views[static_cast<size_t>(h)] =
            root->add_child_typed(std::make_unique<ScrollingView>(h, level));
    }
    for (int h = 0; h < 2; ++h) {
        auto* blocker = root->add_child_typed(std::make_unique<StarsBlocker>(
            sb::Vec2{SC::VIEW_WIDTH, SC::VIEW_HEIGHT}, SCROLLING_NIGHT));
        blocker->position = {h == 0 ? 0.0f : SC::VIEW_WIDTH, 0.0f};
        // Above the heirs and the royal barriers, but under the seam, which stays visible between
        // the views when the blockers fade in.
        blocker->z_index = SCROLLING_BLOCKER_Z;
        level->stars_blockers[static_cast<size_t>(h)] = blocker;
    }
    auto* seam =
        root->add<sb::ColorRect>("seam", sb::Vec2{2.0f, SC::VIEW_HEIGHT}, SCROLLING_SEAM_COLOR);
    seam->position = {SC::VIEW_WIDTH - 1.0f, 0.0f};
    seam->z_index = SCROLLING_SEAM_Z;
    // The map carries the run's time limit.
    proxy->time = level->half_layouts[0]->time;
    proxy->mobile_extra_time = level->half_layouts[0]->mobile_extra_time;
    proxy->build_ui();
    // Comes after the loop that fills the halves, since it searches them.
    level->collect_parts();
    return root;
}

}  // namespace sb::game
