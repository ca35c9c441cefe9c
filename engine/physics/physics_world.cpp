/*
 * Runs the collision world: it mirrors scene nodes into slots of objects and colliders, keeps
 * bodies and areas in two separate grids, and answers motion, ray and point queries from that
 * mirror. Node transforms reach the mirror through refresh, so a query sees a node as it was at
 * its last refresh. Each unpaused step begins by refreshing objects, moving animatable bodies with
 * the characters they push, and updating rays; it ends by refreshing again and comparing what each
 * area contains with what it held before. Queries share the scratch lists own, candidates and
 * filtered, so a nested call overwrites its caller's contents. Serials grow with each added object
 * and give results a stable order, while slots are reused.
 */
#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/character_body_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/physics_body_2d.hpp"
#include "engine/physics/ray_cast_2d.hpp"
#include "engine/physics/tile_map_body.hpp"
#include "engine/physics/world_impl.hpp"

namespace sb {

using physics_detail::Collider;
using physics_detail::Geom;
using physics_detail::ObjectRec;

namespace physics_detail {

namespace {

// Recovery pushes out of anything closer than this share of the margin.
constexpr float RECOVERY_SHARE = 0.5f;
// Pushing out of one piece can press the body into another, so recovery repeats, but a body wedged
// between two walls must not loop forever.
constexpr int RECOVERY_PASSES = 4;
// Longest motion one call accepts; beyond it a body would leave any level anyway.
constexpr float MAX_MOTION = 1.0e5f;

// The comparison is exact: a rotation that is merely close to zero takes the general matrix path.
bool is_pure_translation(const Node2D* n) {
    return n->rotation == 0.0f && n->scale.x == 1.0f && n->scale.y == 1.0f;
}

Transform2D local_xform(const Node2D* n) {
    if (is_pure_translation(n)) {
        Transform2D t;
        t.origin = n->position;
        return t;
    }
    return n->transform();
}

// Compared exactly and without tolerance, so even the smallest movement counts as a change and
// rebuilds the geometry.
bool same_xform(const Transform2D& a, const Transform2D& b) {
    return a.x == b.x && a.y == b.y && a.origin == b.origin;
}

Rect2 grow(const Rect2& r, float by) {
    return {{r.position.x - by, r.position.y - by}, {r.size.x + 2 * by, r.size.y + 2 * by}};
}

Rect2 merge(const Rect2& a, const Rect2& b) {
    Vec2 lo{std::min(a.position.x, b.position.x), std::min(a.position.y, b.position.y)};
    Vec2 hi{std::max(a.end().x, b.end().x), std::max(a.end().y, b.end().y)};
    return {lo, hi - lo};
}

// Shared edges count as touching: a box ending at x = 10 and one starting at x = 10 pass. Callers
// use this as a cheap test before exact geometry, so it must not reject a bare contact.
bool boxes_touch(const Rect2& a, const Rect2& b) {
    return a.position.x <= b.end().x && b.position.x <= a.end().x && a.position.y <= b.end().y &&
           b.position.y <= a.end().y;
}

// Keeps NaN and infinity out of the sweeps by turning such motion into zero. The length is checked
// as well, since finite components can still overflow it. Too long a motion keeps its direction:
// (300000, 0) becomes (100000, 0).
Vec2 sanitize_motion(Vec2 m) {
    if (!m.is_finite()) return {};
    float len = m.length();
    if (!std::isfinite(len)) return {};
    if (len > MAX_MOTION) m = m * (MAX_MOTION / len);
    return m;
}

// Movers go first and fixed bodies last, so what is left after recovery is out of the walls.
int recovery_rank(const ObjectRec& o) {
    auto t = o.node->object_type();
    return t == CollisionObject2D::Type::Static ? 1 : 0;
}

}  // namespace

// Multiplies from the outermost ancestor down to entry `first`; with first = 1 the node itself is
// left out, which gives its parent's transform. As long as nothing so far rotates or scales,
// origins are simply added: parent (100, 0) and child (5, 3) give (105, 3). After the first
// rotated or scaled node, even a pure translation has to be multiplied in.
Transform2D chain_xform(const std::vector<const Node2D*>& chain, size_t first) {
    Transform2D acc;
    bool translation = true;
    for (size_t i = chain.size(); i-- > first;) {
        const Node2D* n = chain[i];
        if (translation && is_pure_translation(n)) {
            acc.origin += n->position;
        } else {
            acc = acc * local_xform(n);
            translation = false;
        }
    }
    return acc;
}

// The node comes first and its ancestors follow outwards; ancestors that are not Node2D have no
// transform to give and are skipped. The list is built once in add and reused by each refresh, so
// it holds raw pointers that must stay valid while the object is registered.
std::vector<const Node2D*> build_chain(const Node2D* node) {
    std::vector<const Node2D*> chain{node};
    for (Node* p = node->parent(); p; p = p->parent())
        if (auto* p2 = dynamic_cast<const Node2D*>(p)) chain.push_back(p2);
    return chain;
}

bool finite_xform(const Transform2D& xf) {
    return xf.x.is_finite() && xf.y.is_finite() && xf.origin.is_finite();
}

// An object with a non-finite transform counts as inactive, the same as a disabled one, so its
// geometry stays out of the grids.
bool WorldImpl::object_active(const ObjectRec& o) const {
    return o.live && o.valid && !o.node->is_disabled();
}

uint32_t WorldImpl::layer_of(const Collider& c) const {
    const ObjectRec& o = objects[c.object];
    uint32_t layer = o.node->collision_layer;
    // Spikes answer to their own bits on top of the map's: layer 1 with spikes_layer 4 gives 5, so
    // a mask of either 1 or 4 finds them.
    if (o.tile_map && c.tile_kind == TileKind::Spikes) layer |= o.tile_map->spikes_layer;
    return layer;
}

// Takes a free slot if there is one, otherwise grows the table. The reference to the record is
// taken only after growing, because growing may move the records. The casts are done once here so
// that later code can test a pointer instead.
uint32_t WorldImpl::add(CollisionObject2D* node) {
    uint32_t slot;
    if (!free_objects.empty()) {
        slot = free_objects.back();
        free_objects.pop_back();
    } else {
        slot = static_cast<uint32_t>(objects.size());
        objects.emplace_back();
    }
    ObjectRec& o = objects[slot];
    o = ObjectRec{};
    o.node = node;
    o.area = dynamic_cast<Area2D*>(node);
    o.character = dynamic_cast<CharacterBody2D*>(node);
    o.tile_map = dynamic_cast<TileMapBody*>(node);
    o.body = dynamic_cast<PhysicsBody2D*>(node);
    o.static_body = dynamic_cast<StaticBody2D*>(node);
    o.animatable = dynamic_cast<AnimatableBody2D*>(node);
    // A slot may be handed out again after removal but a serial is not, so area bookkeeping
    // compares serials to tell a new object from an old one in the same slot.
    o.serial = next_serial++;
    o.live = true;
    o.chain = build_chain(node);
    order.push_back(slot);
    if (o.character) characters.push_back(slot);
    if (node->object_type() == CollisionObject2D::Type::Animatable) animatables.push_back(slot);
    // Objects above this one carry it when they move.
    for (size_t i = 1; i < o.chain.size(); ++i) {
        // The slot is listed with each registered object above it, not just the nearest, so moving
        // any of those refreshes it without walking the tree.
        auto* above = dynamic_cast<const CollisionObject2D*>(o.chain[i]);
        if (above && above->world_index >= 0 &&
            static_cast<size_t>(above->world_index) < objects.size())
            objects[static_cast<size_t>(above->world_index)].dependents.push_back(slot);
    }
    node->world_index = static_cast<int>(slot);
    rebuild_colliders(slot);
    // Starting equal to the current transform makes the first step see no motion; otherwise a
    // fresh platform would appear to jump from the origin to its place.
    o.step_xform = o.xform;
    return slot;
}

// Logs where the world changed, so changed_since can tell whether an earlier answer about a region
// still holds. Ticks rise by one per entry, which keeps the log sorted.
void WorldImpl::note_change(const Rect2& box) {
    // A long pause with the world still changing: forget the log rather than let it grow.
    if (changes.size() >= 4096) {
        changes.clear();
        // Raising this mark makes changed_since answer yes for ticks older than the cleared
        // entries, so forgetting costs a repeated check and not a missed change.
        forgotten_tick = change_tick;
    }
    changes.push_back({++change_tick, box});
}

// Drops log entries up to the start of the previous step. If that step began at tick 40 and this
// one begins at 55, entries 41 to 55 stay, and a check made before tick 40 is answered as changed.
void WorldImpl::start_change_step() {
    ++step_index;
    const uint64_t previous_start = step_start_tick;
    step_start_tick = change_tick;
    // A body that checked during the previous step needs only what came after its check.
    auto kept = std::find_if(changes.begin(), changes.end(),
                             [previous_start](const Change& c) { return c.tick > previous_start; });
    changes.erase(changes.begin(), kept);
    forgotten_tick = std::max(forgotten_tick, previous_start);
}

bool WorldImpl::changed_since(uint64_t tick, const Rect2& region) const {
    if (tick < forgotten_tick) return true;
    // Walks from the newest entry backwards and stops at the first one no newer than `tick`, which
    // works because the log is sorted by tick.
    for (auto it = changes.rbegin(); it != changes.rend() && it->tick > tick; ++it)
        if (boxes_touch(region, it->box)) return true;
    return false;
}

// Undoes add. Colliders must leave their grid before they are reset, since the reset wipes the
// data that says where they are. The record itself is cleared last, because its chain is still
// needed to take the slot out of the dependents lists above it.
void WorldImpl::remove(uint32_t slot) {
    ObjectRec& o = objects[slot];
    if (!o.live) return;
    for (uint32_t c : o.colliders) {
        // Areas do not block movement, so they are left out of the change log here and in the
        // rebuilding code.
        if (colliders[c].in_grid && !o.area) note_change(colliders[c].geom.aabb);
        if (colliders[c].in_grid) grid_of(colliders[c]).remove(c);
        colliders[c] = Collider{};
        free_colliders.push_back(c);
    }
    o.colliders.clear();
    for (size_t i = 1; i < o.chain.size(); ++i) {
        auto* above = dynamic_cast<const CollisionObject2D*>(o.chain[i]);
        if (above && above->world_index >= 0 &&
            static_cast<size_t>(above->world_index) < objects.size()) {
            auto& deps = objects[static_cast<size_t>(above->world_index)].dependents;
            deps.erase(std::remove(deps.begin(), deps.end(), slot), deps.end());
        }
    }
    order.erase(std::remove(order.begin(), order.end(), slot), order.end());
    characters.erase(std::remove(characters.begin(), characters.end(), slot), characters.end());
    animatables.erase(std::remove(animatables.begin(), animatables.end(), slot), animatables.end());
    o.node->world_index = -1;
    o = ObjectRec{};
    free_objects.push_back(slot);
}

// Throws away the object's colliders and makes one per shape, or one per merged piece of a tile
// map, in list order. That order gives shape_index its meaning in reported contacts.
void WorldImpl::rebuild_colliders(uint32_t slot) {
    ObjectRec& o = objects[slot];
    for (uint32_t c : o.colliders) {
        if (colliders[c].in_grid && !o.area) note_change(colliders[c].geom.aabb);
        if (colliders[c].in_grid) grid_of(colliders[c]).remove(c);
        colliders[c] = Collider{};
        free_colliders.push_back(c);
    }
    o.colliders.clear();
    // Returns an index and not a reference, because growing the collider table may move its
    // elements while the caller is still making more.
    auto make = [&]() {
        uint32_t id;
        if (!free_colliders.empty()) {
            id = free_colliders.back();
            free_colliders.pop_back();
        } else {
            id = static_cast<uint32_t>(colliders.size());
            colliders.emplace_back();
        }
        colliders[id] = Collider{};
        colliders[id].object = slot;
        o.colliders.push_back(id);
        return id;
    };
    if (o.tile_map) {
        const auto& pieces = o.tile_map->pieces();
        for (size_t i = 0; i < pieces.size(); ++i) {
            uint32_t id = make();
            colliders[id].shape_index = static_cast<int>(i);
            colliders[id].tile_kind = pieces[i].kind;
        }
    } else {
        const auto& shapes = o.node->shapes();
        for (size_t i = 0; i < shapes.size(); ++i) {
            uint32_t id = make();
            colliders[id].shape_index = static_cast<int>(i);
            colliders[id].shape = shapes[i];
        }
    }
    // Forced, because the transform has usually not changed here and a plain refresh would leave
    // the new colliders without geometry.
    refresh(slot, true);
}

// Recomputes the world geometry of each collider from the stored transform and brings the grid in
// line with it. A collider that is disabled, has no shape or piece, or yields no usable geometry
// becomes inactive and leaves the grid.
void WorldImpl::build_geometry(uint32_t slot) {
    ObjectRec& o = objects[slot];
    bool usable = object_active(o);
    const auto* pieces = o.tile_map ? &o.tile_map->pieces() : nullptr;
    for (uint32_t id : o.colliders) {
        Collider& c = colliders[id];
        // The old box is logged here and the new one further down, so both the place left and the
        // place taken count as changed.
        if (c.in_grid && !o.area) note_change(c.geom.aabb);
        bool ok = false;
        if (usable && c.shape) {
            const CollisionShape2D* s = c.shape;
            // This local placement is what refresh compares against later to notice that a shape
            // was moved inside an unmoved object.
            c.local_position = s->position;
            c.local_rotation = s->rotation;
            c.local_scale = s->scale;
            Transform2D xf = o.xform * local_xform(s);
            c.one_way = s->is_one_way_collision();
            if (!s->is_disabled()) {
                switch (s->kind()) {
                    case CollisionShape2D::Kind::Rect:
                        ok = make_rect(c.geom, xf, s->rect_size() * 0.5f);
                        break;
                    case CollisionShape2D::Kind::Circle:
                        ok = make_circle(c.geom, xf, s->circle_radius());
                        break;
                    case CollisionShape2D::Kind::Segment:
                        ok = make_segment(c.geom, xf, s->segment_a(), s->segment_b());
                        break;
                    case CollisionShape2D::Kind::None:
                        break;
                }
            }
            // The blocking side is the shape's own up turned into world space: unrotated it is (0,
            // -1), and turned by 180 degrees it is (0, 1).
            if (c.one_way) c.one_way_dir = xf.basis_xform({0.0f, -1.0f}).normalized();
        } else if (usable && pieces && static_cast<size_t>(c.shape_index) < pieces->size()) {
            const auto& p = (*pieces)[static_cast<size_t>(c.shape_index)];
            Transform2D local;
            // Pieces are stored as rectangles with a corner, while make_rect takes half extents
            // around a centre, so the centre becomes the local origin.
            local.origin = p.rect.center();
            Transform2D xf = o.xform * local;
            ok = make_rect(c.geom, xf, p.rect.size * 0.5f);
            c.one_way = p.kind == TileKind::OneWay;
            if (c.one_way) c.one_way_dir = xf.basis_xform({0.0f, -1.0f}).normalized();
        }
        if (ok && c.one_way && !c.one_way_dir.is_finite()) ok = false;
        c.active = ok;
        if (ok && !o.area) note_change(c.geom.aabb);
        UniformGrid& g = o.area ? area_grid : grid;
        if (ok) {
            // The grid is told to update an id it already holds and to insert one it does not;
            // in_grid is the record of which applies and must change together with the grid.
            if (c.in_grid)
                g.update(id, c.geom.aabb);
            else
                g.insert(id, c.geom.aabb);
            c.in_grid = true;
        } else if (c.in_grid) {
            g.remove(id);
            c.in_grid = false;
        }
    }
}

// Rebuilds geometry only when the transform, its validity or a shape's local placement has
// changed, or when forced. The return value speaks of the object's transform alone: a rebuild
// caused by a moved shape still returns false.
bool WorldImpl::refresh(uint32_t slot, bool force) {
    ObjectRec& o = objects[slot];
    if (!o.live) return false;
    Transform2D xf = chain_xform(o.chain);
    bool valid = finite_xform(xf);
    bool moved = !o.has_xform || !same_xform(xf, o.xform);
    bool changed = force || moved || valid != o.valid;
    if (!changed) {
        for (uint32_t id : o.colliders) {
            const Collider& c = colliders[id];
            // Colliders of a tile map carry no shape node, so there is no local placement to
            // compare and the loop can end at once.
            if (!c.shape) break;
            if (c.shape->position != c.local_position || c.shape->rotation != c.local_rotation ||
                c.shape->scale != c.local_scale) {
                changed = true;
                break;
            }
        }
    }
    if (!changed) return false;
    // Stored before the rebuild because build_geometry reads both the transform and the validity
    // from the record.
    o.xform = xf;
    o.has_xform = true;
    o.valid = valid;
    build_geometry(slot);
    return moved;
}

void WorldImpl::refresh_with_dependents(uint32_t slot) {
    refresh(slot);
    // Copy: refreshing never changes the lists, but keep it safe against reentry.
    std::vector<uint32_t> deps = objects[slot].dependents;
    for (uint32_t d : deps) refresh(d);
}

// Decides whether `c` blocks this mover. Only the mover's mask is matched against the other's
// layer, so A may be stopped by B while B passes through A. Exceptions work differently: an entry
// on either side is enough to let both pass.
bool WorldImpl::body_collides_with(const ObjectRec& mover, const Collider& c,
                                   const Node* exclude) const {
    if (!c.active) return false;
    const ObjectRec& other = objects[c.object];
    if (other.node == mover.node || other.area || other.node == exclude) return false;
    if ((mover.node->collision_mask & layer_of(c)) == 0) return false;
    if (mover.body && mover.body->has_collision_exception_with(other.node)) return false;
    if (other.body && other.body->has_collision_exception_with(mover.node)) return false;
    return true;
}

// Sorts by age of the object, then by shape index. Searches replace their best hit only when a new
// one is strictly nearer, so this order settles ties the same way on each run, in favour of the
// older object.
void WorldImpl::order_by_creation(std::vector<uint32_t>& ids) const {
    auto key = [this](uint32_t id) {
        const Collider& c = colliders[id];
        return std::pair<uint64_t, int>(objects[c.object].serial, c.shape_index);
    };
    std::sort(ids.begin(), ids.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
}

// Fills the shared list `own` with copies of the active shapes, so a sweep can shift them without
// touching the colliders. An inactive object leaves the list empty, and callers must check that
// before reading own[0].
void WorldImpl::gather_own(uint32_t slot) {
    own.clear();
    const ObjectRec& o = objects[slot];
    if (!object_active(o)) return;
    for (uint32_t id : o.colliders)
        if (colliders[id].active) own.push_back(colliders[id].geom);
}

Vec2 WorldImpl::velocity_of(const ObjectRec& o) const {
    // An animatable body is a StaticBody2D too, so it has to be tested first; otherwise its
    // constant velocity would hide the measured one.
    if (o.animatable) return o.animatable->get_linear_velocity();
    if (o.static_body) return o.static_body->constant_linear_velocity;
    return {};
}

// Fills in what is known about the contact itself. Travel and remainder are left at their defaults
// for the caller to set.
KinematicCollision2D WorldImpl::make_collision(const Collider& c, const Geom& mover,
                                               Vec2 normal) const {
    KinematicCollision2D k;
    const ObjectRec& o = objects[c.object];
    k.collider = Handle<Node>(o.node);
    k.collider_shape_index = c.shape_index;
    k.normal = normal;
    k.position = contact_point(mover, c.geom, normal);
    k.collider_velocity = velocity_of(o);
    if (o.tile_map) {
        k.tile_kind = c.tile_kind;
        k.tile_cell = o.tile_map->cell_of_contact(c.shape_index, k.position, normal);
    }
    return k;
}

// Looks for the shortest straight way out of fixed bodies, for a body stuck deep inside walls
// (spawned there, or a wall appeared around it), where pushing out of each piece in turn
// could only shuffle it between neighbouring pieces.
Vec2 WorldImpl::exit_statics(uint32_t slot, float margin, Vec2 offset) {
    // Needs `own` to be filled and not empty. Each of four directions is tried by stepping
    // outwards until no fixed piece is too close, and the smallest distance wins. The query
    // overwrites `candidates` but leaves `filtered` alone.
    const ObjectRec& me = objects[slot];
    Rect2 box = translated(own[0], offset).aabb;
    for (const Geom& g : own) box = merge(box, translated(g, offset).aabb);
    box = grow(box, margin);
    std::vector<uint32_t> statics;
    // Fixed pieces further than 4096 px from the body's box are not searched for, so they do not
    // take part in the choice.
    grid.query(grow(box, 4096.0f), candidates);
    order_by_creation(candidates);
    for (uint32_t id : candidates) {
        const Collider& c = colliders[id];
        if (c.one_way || !body_collides_with(me, c, nullptr)) continue;
        if (recovery_rank(objects[c.object]) == 1) statics.push_back(id);
    }
    // Only a strictly shorter way replaces the best so far, so equal distances go to the earlier
    // entry: up first, then left, right and down.
    const Vec2 dirs[4] = {{0.0f, -1.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
    float best = std::numeric_limits<float>::infinity();
    Vec2 best_dir;
    for (Vec2 u : dirs) {
        float dist = 0.0f;
        bool clear = false;
        // Leaving one piece can land the body in the next, so each pass measures again from the
        // new distance. A direction is given up after 64 passes, or as soon as it is no shorter
        // than a way already found.
        for (int pass = 0; pass < 64 && dist < best; ++pass) {
            float need = 0.0f;
            bool any = false;
            for (uint32_t id : statics) {
                for (const Geom& g : own) {
                    Geom a = translated(g, offset + u * dist);
                    Vec2 n;
                    float sep = separation(a, colliders[id].geom, n);
                    if (sep >= margin * RECOVERY_SHARE) continue;
                    any = true;
                    // Distance along u that leaves this piece, plus the margin.
                    CastHit h;
                    // The shape is placed 8192 px out and cast back, so the hit shows where the
                    // piece ends on that side. A hit at t = 0.99 means it can return 8110.08 px;
                    // the remaining 81.92 px plus the margin is the distance needed.
                    Geom far = translated(a, u * 8192.0f);
                    if (cast(far, -u * 8192.0f, colliders[id].geom, h) && !h.initially)
                        need = std::max(need, 8192.0f * (1.0f - h.t) + margin);
                    else
                        need = std::max(need, margin - sep);
                }
            }
            if (!any) {
                clear = true;
                break;
            }
            dist += std::max(need, margin);
        }
        if (clear && dist < best) {
            best = dist;
            best_dir = u;
        }
    }
    // Zero tells body_motion that no direction came free, and it then keeps the recovery it
    // already had.
    if (!std::isfinite(best)) return {};
    return best_dir * best;
}

// Works out how far a body can go without moving it: first recovery out of what is too close, then
// a sweep of the motion from the recovered place. Both parts are kept separately in the result. It
// only reads the mirror, so the caller must refresh the slot before and apply the travel
// afterwards.
MotionResult WorldImpl::body_motion(uint32_t slot, Vec2 motion, float margin,
                                    bool recovery_as_collision, const Node* exclude,
                                    Vec2 start_offset) {
    MotionResult r;
    motion = sanitize_motion(motion);
    if (!std::isfinite(margin) || margin < 0.0f) margin = 0.0f;
    gather_own(slot);
    // Shifting the copies in `own` lets a move be tested from elsewhere while the body's colliders
    // stay where they are.
    if (start_offset.is_finite() && start_offset != Vec2{})
        for (Geom& g : own) translate(g, start_offset);
    const ObjectRec& me = objects[slot];
    // With no active shape nothing can block, so a disabled body gets its whole motion.
    if (own.empty()) {
        r.cast_travel = motion;
        return r;
    }
    const float threshold = margin * RECOVERY_SHARE;

    // 1. Recovery: out of whatever is closer than the margin.
    Vec2 rec;
    // Infinity means that nothing had to be pushed apart; the recovery contact at the end relies
    // on this to know whether there is one to report.
    float deepest = std::numeric_limits<float>::infinity();
    uint32_t deepest_id = 0;
    Vec2 deepest_normal;
    bool stuck_in_static = false;
    // Each pass queries the grid again, because the body has shifted and may now be near other
    // pieces. It ends early once a pass pushes nothing.
    for (int pass = 0; pass < RECOVERY_PASSES; ++pass) {
        Rect2 box = translated(own[0], rec).aabb;
        for (const Geom& g : own) box = merge(box, translated(g, rec).aabb);
        grid.query(grow(box, margin), candidates);
        order_by_creation(candidates);
        filtered.clear();
        for (uint32_t id : candidates)
            if (body_collides_with(me, colliders[id], exclude)) filtered.push_back(id);
        // The sort is stable, so creation order survives within each rank and the result stays
        // repeatable.
        std::stable_sort(filtered.begin(), filtered.end(), [&](uint32_t a, uint32_t b) {
            return recovery_rank(objects[colliders[a].object]) <
                   recovery_rank(objects[colliders[b].object]);
        });
        bool moved = false;
        stuck_in_static = false;
        for (uint32_t id : filtered) {
            const Collider& c = colliders[id];
            for (const Geom& g : own) {
                // Placed again for each pair, so a push takes account of the ones before it and
                // two pieces of the same floor do not lift the body twice.
                Geom a = translated(g, rec);
                if (!boxes_touch(grow(a.aabb, margin), c.geom.aabb)) continue;
                Vec2 n;
                float sep = separation(a, c.geom, n);
                // Pushing starts at half the margin but restores all of it. With a margin of 0.08,
                // a gap of 0.05 is left alone and a gap of 0.03 is widened by 0.05. The band
                // between stops a resting body from being nudged again each step.
                if (sep >= threshold) continue;
                if (c.one_way) {
                    // Only lift what rests on the blocking side; what is inside passes.
                    float gap = axis_gap(a, c.geom, c.one_way_dir);
                    // With a margin of 0.08, a body sunk 0.05 into the platform's top is lifted by
                    // 0.13, while one 0.2 deep is taken to be passing through and left alone.
                    if (gap < -margin || gap >= threshold) continue;
                    n = c.one_way_dir;
                    sep = gap;
                }
                rec += n * (margin - sep);
                moved = true;
                if (sep < deepest) {
                    deepest = sep;
                    deepest_id = id;
                    deepest_normal = n;
                }
            }
        }
        if (!moved) break;
    }
    // Still deep inside a fixed body: take the shortest way out instead.
    {
        // `filtered` still holds the list of the last pass, so only pieces near the recovered
        // place are checked. Being deeper than the margin in one of them after all passes counts
        // as stuck.
        for (uint32_t id : filtered) {
            const Collider& c = colliders[id];
            if (c.one_way || recovery_rank(objects[c.object]) != 1) continue;
            for (const Geom& g : own) {
                Vec2 n;
                if (separation(translated(g, rec), c.geom, n) < -margin) stuck_in_static = true;
            }
        }
        if (stuck_in_static) {
            // Searched from where the body really is, not from the shuffled recovery.
            Vec2 way = exit_statics(slot, margin, Vec2{});
            // Replaces the recovery and does not add to it, since the way out was measured from
            // the unrecovered position.
            if (way != Vec2{}) rec = way;
        }
    }
    r.recovery = rec;

    // 2. Cast the motion.
    if (motion != Vec2{}) {
        // The box spans start and end of the sweep for each shape, so the grid query covers the
        // path in between as well.
        Rect2 box = translated(own[0], rec).aabb;
        for (const Geom& g : own) {
            Geom a = translated(g, rec);
            box = merge(box, a.aabb);
            box = merge(box, translated(a, motion).aabb);
        }
        grid.query(grow(box, 0.01f), candidates);
        order_by_creation(candidates);
        float best_t = 1.0f;
        int best_own = -1;
        uint32_t best_id = 0;
        Vec2 best_n;
        for (uint32_t id : candidates) {
            const Collider& c = colliders[id];
            if (!body_collides_with(me, c, exclude)) continue;
            for (size_t i = 0; i < own.size(); ++i) {
                Geom a = translated(own[i], rec);
                CastHit h;
                if (!cast(a, motion, c.geom, h)) continue;
                if (c.one_way) {
                    // A one-way piece stops only a sweep that starts outside it and meets its
                    // blocking side; 0.99 lets the normal lean by about 8 degrees. Jumping up
                    // through a platform therefore gives no hit.
                    if (h.initially || h.normal.dot(c.one_way_dir) < 0.99f) continue;
                    if (axis_gap(a, c.geom, c.one_way_dir) < -margin) continue;
                }
                // best_t starts at 1 and the test is strict, so a piece reached exactly at the end
                // of the motion is not a collision.
                if (h.t < best_t) {
                    best_t = h.t;
                    best_own = static_cast<int>(i);
                    best_id = id;
                    best_n = h.normal;
                }
            }
        }
        // For a motion of (10, 0) first stopped at t = 0.4, the travel is (4, 0) and the remainder
        // (6, 0).
        r.cast_travel = motion * best_t;
        r.remainder = motion - r.cast_travel;
        if (best_own >= 0) {
            r.collided = true;
            Geom a = translated(own[static_cast<size_t>(best_own)], rec + r.cast_travel);
            r.collision = make_collision(colliders[best_id], a, best_n);
        }
    }
    // A hit from the sweep takes precedence. Only without one, and if the caller asked for it, is
    // the deepest recovered overlap reported, so a body resting on something can learn of it
    // without moving into it.
    if (!r.collided && recovery_as_collision && std::isfinite(deepest)) {
        r.collided = true;
        r.collision =
            make_collision(colliders[deepest_id], translated(own[0], rec), deepest_normal);
    }
    r.collision.travel = r.travel();
    r.collision.remainder = r.remainder;
    return r;
}

// Travel is in world space but the node's position is relative to its parent, so it goes through
// the inverse of the parent's basis: under a parent scaled by 2, (10, 0) adds (5, 0). The basis is
// used without the origin because travel is a difference and not a point. The refresh that follows
// keeps the next query in the same step up to date.
void WorldImpl::apply_travel(uint32_t slot, Vec2 travel) {
    ObjectRec& o = objects[slot];
    if (!o.live || travel == Vec2{} || !travel.is_finite()) return;
    auto* node = const_cast<Node2D*>(o.chain[0]);
    if (o.chain.size() > 1) {
        Transform2D parent = chain_xform(o.chain, 1);
        Transform2D inv = parent.affine_inverse();
        node->position += inv.basis_xform(travel);
    } else {
        node->position += travel;
    }
    refresh_with_dependents(slot);
}

// Returns the nearest hit between `from` and `to`. The direction is not normalised, so t is a
// fraction of the ray: from (0, 0) to (100, 0), t = 0.25 is the point (25, 0).
std::optional<RayHit> WorldImpl::cast_ray(const RayQuery& q) {
    Vec2 dir = q.to - q.from;
    if (!q.from.is_finite() || !dir.is_finite()) return std::nullopt;
    Rect2 box{{std::min(q.from.x, q.to.x), std::min(q.from.y, q.to.y)},
              {std::fabs(dir.x), std::fabs(dir.y)}};
    // Cleared by hand because with bodies switched off no query refills the list, and ids from an
    // earlier search would remain.
    candidates.clear();
    if (q.collide_with_bodies) grid.query(box, candidates);
    if (q.collide_with_areas) {
        area_grid.query(box, filtered);
        candidates.insert(candidates.end(), filtered.begin(), filtered.end());
    }
    order_by_creation(candidates);
    float best_t = 2.0f;
    uint32_t best_id = 0;
    RayResult best;
    for (uint32_t id : candidates) {
        const Collider& c = colliders[id];
        if (!c.active) continue;
        const ObjectRec& o = objects[c.object];
        if ((q.collision_mask & layer_of(c)) == 0) continue;
        if (!boxes_touch(box, c.geom.aabb)) continue;
        if (std::find(q.exclude.begin(), q.exclude.end(), o.node) != q.exclude.end()) continue;
        RayResult rr;
        if (!ray(c.geom, q.from, dir, rr)) continue;
        // A ray starting inside a shape hits it only on request, and a one-way shape not even
        // then, since such a ray did not come through its blocking side.
        if (rr.inside && (!q.hit_from_inside || c.one_way)) continue;
        if (c.one_way && rr.normal.dot(c.one_way_dir) < 0.99f) continue;
        if (rr.t < best_t) {
            best_t = rr.t;
            best_id = id;
            best = rr;
        }
    }
    // best_t starts at 2, beyond the end of any ray, so a value still above 1 means nothing was
    // hit and best_id holds no meaning.
    if (best_t > 1.0f) return std::nullopt;
    const Collider& c = colliders[best_id];
    const ObjectRec& o = objects[c.object];
    RayHit hit;
    hit.collider = Handle<Node>(o.node);
    hit.shape = c.shape_index;
    hit.point = q.from + dir * best.t;
    hit.normal = best.normal;
    if (o.tile_map) {
        hit.tile_kind = c.tile_kind;
        hit.tile_cell = o.tile_map->cell_of_contact(c.shape_index, hit.point, hit.normal);
    }
    return hit;
}

// --- animatable bodies -------------------------------------------------------------------------

void WorldImpl::sync_animatables() {
    // Measures how far each animatable body has gone since the last step and lets it push
    // characters. This has to run after the characters were refreshed, because the push is worked
    // out from their stored geometry.
    const float dt = static_cast<float>(SceneTree::PHYSICS_DELTA);
    std::vector<uint32_t> movers = animatables;  // pushes never add or remove objects
    std::vector<Collider> before;
    for (uint32_t slot : movers) {
        ObjectRec& o = objects[slot];
        if (!o.live || !o.animatable) continue;
        AnimatableBody2D* body = o.animatable;
        // The second comparison matters when something refreshed the body between steps: its
        // stored transform is then already the new one, and only step_xform still shows that it
        // moved.
        if (o.has_xform && same_xform(chain_xform(o.chain), o.step_xform) &&
            same_xform(o.step_xform, o.xform)) {
            body->set_measured_velocity({});
            refresh(slot);  // its shapes may still have changed
            continue;
        }
        // The colliders are copied before the refresh overwrites them, because the push sweeps
        // them from the old place to the new one.
        before.clear();
        if (object_active(o))
            for (uint32_t id : o.colliders)
                if (colliders[id].active) before.push_back(colliders[id]);
        refresh(slot);
        // Only the shift of the origin counts as motion. A body that turns on the spot gets new
        // geometry but a velocity of zero, and pushes nobody.
        Vec2 motion = o.valid ? o.xform.origin - o.step_xform.origin : Vec2{};
        if (!motion.is_finite()) motion = {};
        o.step_xform = o.xform;
        body->set_measured_velocity(motion / dt);
        if (motion != Vec2{} && !before.empty()) push_characters(slot, before, motion);
    }
}

// Moves each character out of the path that the pusher has just covered. `before` holds the
// pusher's colliders at the start of that path and must not be empty, since its first box starts
// the swept area.
void WorldImpl::push_characters(uint32_t pusher, const std::vector<Collider>& before, Vec2 motion) {
    const ObjectRec& p = objects[pusher];
    Rect2 swept = before[0].geom.aabb;
    for (const Collider& c : before)
        swept = merge(merge(swept, c.geom.aabb), translated(c.geom, motion).aabb);
    for (size_t ci = 0; ci < characters.size(); ++ci) {
        uint32_t slot = characters[ci];
        ObjectRec& k = objects[slot];
        if (!object_active(k)) continue;
        CharacterBody2D* ch = k.character;
        if ((ch->collision_mask & p.node->collision_layer) == 0) continue;
        if (ch->has_collision_exception_with(p.node)) continue;
        if (ch->is_on_floor() && ch->get_floor_collider() == p.node) continue;  // riders ride
        gather_own(slot);
        if (own.empty()) continue;
        Rect2 box = own[0].aabb;
        for (const Geom& g : own) box = merge(box, g.aabb);
        // The swept box covers the whole path of the pusher, so characters outside it are ruled
        // out without any casts.
        if (!boxes_touch(box, swept)) continue;
        // The pusher's sweep seen from the character: it moves by -motion against the pusher.
        float best_t = 1.0f;
        Vec2 best_n;
        bool hit_any = false;
        size_t best_own = 0;
        size_t best_before = 0;
        for (size_t bi = 0; bi < before.size(); ++bi) {
            const Collider& pc = before[bi];
            for (size_t i = 0; i < own.size(); ++i) {
                CastHit h;
                if (!cast(own[i], -motion, pc.geom, h)) continue;
                if (pc.one_way && (h.initially || h.normal.dot(pc.one_way_dir) < 0.99f)) continue;
                // The hit_any test lets a contact at exactly t = 1 count as a hit. The push is
                // then zero, but the character still gets a record of being touched.
                if (!hit_any || h.t < best_t) {
                    best_t = h.t;
                    best_n = h.normal;
                    best_own = i;
                    best_before = bi;
                    hit_any = true;
                }
            }
        }
        if (!hit_any) continue;
        // Only the part of the motion after first contact is handed on: with a motion of (10, 0)
        // and contact at t = 0.3, the pusher covers 3 px freely and pushes the character by 7 px.
        Vec2 push = motion * (1.0f - best_t);
        float margin = ch->safe_margin;
        // Copied because body_motion fills the shared `own` list again.
        Geom contact_geom = own[best_own];
        // The pusher is excluded since it already stands at its new place and may overlap the
        // character; it would otherwise stop the very push it causes. Other bodies still block, so
        // a wall cuts the push short.
        MotionResult r = body_motion(slot, push, margin, false, p.node);
        apply_travel(slot, r.travel());
        // The character counts as blocked only if more than 0.01 px of the push was lost, so
        // rounding at a contact does not look like being squeezed.
        bool blocked = r.collided && (push - r.cast_travel).length() > 0.01f;
        KinematicCollision2D c;
        c.collider = Handle<Node>(p.node);
        c.normal = best_n;
        // Both shapes are taken at their final places, the character after its push and the pusher
        // after its full motion, so the point matches what the next query will see.
        c.position = contact_point(translated(contact_geom, r.travel()),
                                   translated(before[best_before].geom, motion), best_n);
        c.collider_velocity = motion / static_cast<float>(SceneTree::PHYSICS_DELTA);
        c.travel = r.travel();
        ch->record_push(c, blocked);
    }
}

// --- areas ----------------------------------------------------------------------------------

void WorldImpl::update_areas() {
    // Finds what overlaps each area now, compares it with the area's stored lists and queues the
    // differences. Signals are sent only after all areas are done, so handlers run when no list is
    // being walked here.
    struct Found {
        uint64_t serial;
        uint32_t slot;
    };
    std::vector<Found> bodies, areas;
    std::vector<uint32_t> slots = order;
    for (uint32_t slot : slots) {
        ObjectRec& o = objects[slot];
        if (!o.area || !o.live) continue;
        Area2D* area = o.area;
        bodies.clear();
        areas.clear();
        // A disabled area or one that does not monitor finds nothing, and the comparison below
        // then turns whatever it still held into exits.
        if (area->is_monitoring() && object_active(o)) {
            for (uint32_t own_id : o.colliders) {
                const Collider& mine = colliders[own_id];
                if (!mine.active) continue;
                grid.query(mine.geom.aabb, candidates);
                area_grid.query(mine.geom.aabb, filtered);
                candidates.insert(candidates.end(), filtered.begin(), filtered.end());
                for (uint32_t id : candidates) {
                    const Collider& c = colliders[id];
                    if (!c.active || c.object == slot) continue;
                    const ObjectRec& other = objects[c.object];
                    // An area has to be monitorable to be noticed by another one; bodies have no
                    // such switch.
                    if (other.area && !other.area->is_monitorable()) continue;
                    if ((area->collision_mask & layer_of(c)) == 0) continue;
                    if (!boxes_touch(mine.geom.aabb, c.geom.aabb)) continue;
                    auto& list = other.area ? areas : bodies;
                    bool known = false;
                    // An object with several shapes, or an area with several of its own, can match
                    // more than once but is listed a single time. Checking this first also saves
                    // the exact overlap test.
                    for (const Found& f : list) known = known || f.slot == c.object;
                    if (known || !overlaps(mine.geom, c.geom)) continue;
                    list.push_back({other.serial, c.object});
                }
            }
        }
        auto by_serial = [](const Found& a, const Found& b) { return a.serial < b.serial; };
        std::sort(bodies.begin(), bodies.end(), by_serial);
        std::sort(areas.begin(), areas.end(), by_serial);
        // Compares by serial and then stores the new list. With 3 and 5 inside before and 5 and 8
        // found now, it queues an exit for 3 and an enter for 8, and 5 stays silent.
        auto diff = [&](std::vector<Area2D::Inside>& inside, const std::vector<Found>& now,
                        bool is_area) {
            std::vector<Area2D::Inside> next;
            next.reserve(now.size());
            for (const Found& f : now)
                next.push_back({f.serial, Handle<Node>(objects[f.slot].node)});
            for (const auto& old : inside) {
                bool still = std::any_of(now.begin(), now.end(),
                                         [&](const Found& f) { return f.serial == old.serial; });
                if (!still)
                    events.push_back({Handle<Node>(area), old.node, o.serial, old.serial, is_area,
                                      false, false});
            }
            for (const auto& n : next) {
                bool was = std::any_of(inside.begin(), inside.end(), [&](const Area2D::Inside& i) {
                    return i.serial == n.serial;
                });
                if (!was)
                    events.push_back(
                        {Handle<Node>(area), n.node, o.serial, n.serial, is_area, true, false});
            }
            inside = std::move(next);
        };
        // Exits first, then enters: bodies' and areas' exits are queued before any enter.
        size_t first = events.size();
        diff(area->inside_bodies(), bodies, false);
        diff(area->inside_areas(), areas, true);
        // Starts at this area's first event, so events of areas handled earlier keep their place,
        // and the stable form keeps the creation order within exits and enters.
        std::stable_partition(events.begin() + static_cast<std::ptrdiff_t>(first), events.end(),
                              [](const AreaEvent& e) { return !e.enter; });
    }
    dispatch();
}

void WorldImpl::dispatch() {
    if (dispatching) return;  // the running dispatch picks up what was added
    dispatching = true;
    // Handlers can queue further events, which may move the vector's storage. Hence the loop goes
    // by index, reads the size anew each time and works on a copy of the event.
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].done) continue;
        // Marked before the signal goes out, so a handler that removes an object finds only events
        // that are still waiting.
        events[i].done = true;
        AreaEvent e = events[i];
        auto* area = static_cast<Area2D*>(e.area.get());
        Node* other = e.other.get();
        // The handles give null for a node freed since the event was queued; there is then nobody
        // to tell or nothing to tell about.
        if (!area || !other) continue;
        if (e.other_is_area)
            (e.enter ? area->area_entered : area->area_exited).emit(other);
        else
            (e.enter ? area->body_entered : area->body_exited).emit(other);
    }
    events.clear();
    dispatching = false;
}

// `slot` leaves: every area that has it inside hears of it now, unless its enter was still
// waiting to be told (then neither is told).
void WorldImpl::leave_areas(uint32_t slot) {
    const ObjectRec& me = objects[slot];
    uint64_t serial = me.serial;
    bool is_area = me.area != nullptr;
    // Exits are gathered first and sent after the loop, because a handler may add or remove
    // objects and so change `order` while it is being walked.
    std::vector<std::pair<Handle<Node>, Handle<Node>>> exits;
    for (uint32_t s : order) {
        ObjectRec& o = objects[s];
        if (!o.area || s == slot) continue;
        auto& inside = is_area ? o.area->inside_areas() : o.area->inside_bodies();
        auto it = std::find_if(inside.begin(), inside.end(),
                               [&](const Area2D::Inside& i) { return i.serial == serial; });
        if (it == inside.end()) continue;
        Handle<Node> other = it->node;
        // Taken out of the list before any signal, so a later comparison does not report the same
        // exit again.
        inside.erase(it);
        bool pending = false;
        for (auto& e : events)
            if (!e.done && e.enter && e.area_serial == o.serial && e.other_serial == serial) {
                e.done = true;
                pending = true;
            }
        if (!pending) exits.emplace_back(Handle<Node>(o.area), other);
    }
    for (auto& e : events)
        if (!e.done && (e.other_serial == serial || e.area_serial == serial)) e.done = true;
    for (auto& [a, other] : exits) {
        auto* area = static_cast<Area2D*>(a.get());
        Node* n = other.get();
        if (!area || !n) continue;
        (is_area ? area->area_exited : area->body_exited).emit(n);
    }
}

// Empties both lists of an area and tells an exit for each entry whose enter was already told. An
// enter still waiting in the queue is cancelled instead, which keeps enters and exits in pairs.
void WorldImpl::clear_area(uint32_t slot, bool emit_exits) {
    ObjectRec& o = objects[slot];
    if (!o.area) return;
    Area2D* area = o.area;
    std::vector<std::pair<Handle<Node>, bool>> exits;
    auto take = [&](std::vector<Area2D::Inside>& inside, bool is_area) {
        for (const auto& i : inside) {
            bool pending = false;
            for (auto& e : events)
                if (!e.done && e.enter && e.area_serial == o.serial && e.other_serial == i.serial) {
                    e.done = true;
                    pending = true;
                }
            if (!pending) exits.emplace_back(i.node, is_area);
        }
        inside.clear();
    };
    take(area->inside_bodies(), false);
    take(area->inside_areas(), true);
    if (!emit_exits) return;
    // A handler may free the area while exits are still being sent, so it is looked up through a
    // handle before each signal.
    Handle<Node> self(area);
    for (auto& [other, is_area] : exits) {
        Node* n = other.get();
        if (!self.get() || !n) continue;
        (is_area ? area->area_exited : area->body_exited).emit(n);
    }
}

}  // namespace physics_detail

// --- PhysicsWorld ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<physics_detail::WorldImpl>()) {}
// Nodes can outlive the world; an index of -1 makes them count as unregistered instead of pointing
// into a table that is gone.
PhysicsWorld::~PhysicsWorld() {
    for (auto& o : impl_->objects)
        if (o.live && o.node) o.node->world_index = -1;
}

PhysicsWorld& PhysicsWorld::of(SceneTree& tree) {
    PhysicsWorld& w = tree.service<PhysicsWorld>();
    w.attach(&tree);
    return w;
}

// Only the first tree is taken, so repeated calls through `of` do not connect the step handlers
// twice. The handlers hold a plain pointer to this world, which must therefore exist whenever the
// tree emits these signals.
void PhysicsWorld::attach(SceneTree* tree) {
    if (impl_->tree || !tree) return;
    impl_->tree = tree;
    tree->physics_frame.connect([this]() { begin_step(); });
    tree->physics_frame_end.connect([this]() { end_step(); });
}

// Non-animatable objects are refreshed first so that pushes meet characters where they now stand.
// Animatable ones are left to sync_animatables, which needs their old geometry before it is
// replaced.
void PhysicsWorld::begin_step() {
    auto& w = *impl_;
    if (w.tree && w.tree->is_paused()) return;
    w.start_change_step();
    for (uint32_t slot : std::vector<uint32_t>(w.order))
        if (w.objects[slot].node->object_type() != CollisionObject2D::Type::Animatable)
            w.refresh(slot);
    w.sync_animatables();
    // A ray's update may remove rays, so the loop runs over a copy and checks that each one is
    // still registered before using it.
    std::vector<RayCast2D*> rays = w.rays;
    for (RayCast2D* r : rays)
        if (std::find(w.rays.begin(), w.rays.end(), r) != w.rays.end()) r->step_update();
}

// Refreshes again so that areas judge positions after this step's movement. Animatable bodies wait
// for the next begin_step, where their motion is measured.
void PhysicsWorld::end_step() {
    auto& w = *impl_;
    if (w.tree && w.tree->is_paused()) return;
    for (uint32_t slot : std::vector<uint32_t>(w.order))
        if (w.objects[slot].node->object_type() != CollisionObject2D::Type::Animatable)
            w.refresh(slot);
    w.update_areas();
}

std::optional<RayHit> PhysicsWorld::intersect_ray(const RayQuery& query) {
    return impl_->cast_ray(query);
}

// Queries the grids with a box of zero size at the point, then tests the exact shapes. Each node
// appears once, however many of its shapes contain the point, and older objects come first.
std::vector<Node*> PhysicsWorld::intersect_point(Vec2 point, uint32_t mask, bool bodies,
                                                 bool areas) {
    auto& w = *impl_;
    std::vector<Node*> out;
    if (!point.is_finite()) return out;
    w.candidates.clear();
    if (bodies) w.grid.query({point, {0.0f, 0.0f}}, w.candidates);
    if (areas) {
        w.area_grid.query({point, {0.0f, 0.0f}}, w.filtered);
        w.candidates.insert(w.candidates.end(), w.filtered.begin(), w.filtered.end());
    }
    std::vector<std::pair<uint64_t, Node*>> found;
    for (uint32_t id : w.candidates) {
        const Collider& c = w.colliders[id];
        if (!c.active) continue;
        const ObjectRec& o = w.objects[c.object];
        if (o.area ? !areas : !bodies) continue;
        if ((mask & w.layer_of(c)) == 0 || !physics_detail::contains_point(c.geom, point)) continue;
        if (std::none_of(found.begin(), found.end(), [&](auto& f) { return f.second == o.node; }))
            found.emplace_back(o.serial, o.node);
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& f : found) out.push_back(f.second);
    return out;
}

// Brings the whole mirror up to date at once, for queries made between steps after nodes were
// moved.
void PhysicsWorld::sync_transforms() {
    auto& w = *impl_;
    for (uint32_t slot : std::vector<uint32_t>(w.order)) sync_object(w.objects[slot].node);
}

// Both grids get the same cell size.
void PhysicsWorld::set_cell_size(float size) {
    impl_->grid.set_cell_size(size);
    impl_->area_grid.set_cell_size(size);
}
size_t PhysicsWorld::object_count() const {
    return impl_->order.size();
}
// Freed entries stay in the table but are reset to inactive, so counting the active ones leaves
// them out, along with disabled shapes.
size_t PhysicsWorld::collider_count() const {
    size_t n = 0;
    for (const auto& c : impl_->colliders) n += c.active ? 1 : 0;
    return n;
}

void PhysicsWorld::add_object(CollisionObject2D* object) {
    if (object->world_index >= 0) return;
    impl_->add(object);
}

void PhysicsWorld::remove_object(CollisionObject2D* object) {
    // Removing an object that is not registered does nothing, so a second call is harmless.
    if (object->world_index < 0) return;
    uint32_t slot = static_cast<uint32_t>(object->world_index);
    auto& w = *impl_;
    // Areas that had it inside hear of it first; then an area tells what was inside it, so that
    // every enter is matched by one exit even when the area comes back into the tree.
    w.leave_areas(slot);
    // Handlers of these exits may already have removed it.
    if (object->world_index >= 0) w.clear_area(static_cast<uint32_t>(object->world_index), true);
    if (object->world_index >= 0) w.remove(static_cast<uint32_t>(object->world_index));
}

// Colliders match shapes one to one, so a changed list needs them made anew; a refresh alone would
// only update the existing ones.
void PhysicsWorld::object_shapes_changed(CollisionObject2D* object) {
    if (object->world_index < 0) return;
    impl_->rebuild_colliders(static_cast<uint32_t>(object->world_index));
}

void PhysicsWorld::object_state_changed(CollisionObject2D* object) {
    if (object->world_index < 0) return;
    uint32_t slot = static_cast<uint32_t>(object->world_index);
    // Forced because refresh compares transforms and would not notice that the object was merely
    // enabled or disabled.
    impl_->refresh(slot, true);
    if (object->is_disabled()) impl_->clear_area(slot, true);
}

// Takes the node's current place as the start of the step as well, so an animatable body that was
// teleported shows neither velocity nor a push along the way.
void PhysicsWorld::sync_object(CollisionObject2D* object) {
    if (object->world_index < 0) return;
    uint32_t slot = static_cast<uint32_t>(object->world_index);
    auto& o = impl_->objects[slot];
    impl_->refresh(slot);
    o.step_xform = o.xform;
}

// Adding the same ray twice keeps one entry, so it is updated once per step.
void PhysicsWorld::add_ray(RayCast2D* ray) {
    auto& rays = impl_->rays;
    if (std::find(rays.begin(), rays.end(), ray) == rays.end()) rays.push_back(ray);
}

void PhysicsWorld::remove_ray(RayCast2D* ray) {
    auto& rays = impl_->rays;
    rays.erase(std::remove(rays.begin(), rays.end(), ray), rays.end());
}

// Must be called with an Area2D, as the cast is unchecked. Switching monitoring off sends the
// exits at once; switching it on does nothing here, and the next end_step finds what is inside.
void PhysicsWorld::area_monitoring_changed(CollisionObject2D* area) {
    if (area->world_index < 0) return;
    auto* a = static_cast<Area2D*>(area);
    if (!a->is_monitoring()) impl_->clear_area(static_cast<uint32_t>(area->world_index), true);
}

}  // namespace sb
