/*
 * Builds convex shapes in world space and answers how far apart two are, when a moving one first
 * hits another, and where a ray enters. The builders fill the vertices, outward normals, axes and
 * bounds that the queries rely on, so a shape whose builder returned false must not be queried.
 * Polygon pairs are compared by their projections on separating axes, and pairs with a circle by
 * distances to edges and corners. Normals of a pair point away from the second shape toward the
 * first.
 */
#include "engine/physics/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sb::physics_detail {

namespace {

// Sizes at or below this count as degenerate, which keeps the divisions by edge length away from
// zero.
constexpr float MIN_EXTENT = 1e-4f;
constexpr float INF = std::numeric_limits<float>::infinity();

bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Interval that the shape covers along `axis`. An aligned box needs only two opposite corners on a
// world axis; a negative axis component swaps the ends, so x from 2 to 5 on (-1, 0) gives -5 to
// -2.
void project(const Geom& g, Vec2 axis, float& lo, float& hi) {
    if (g.aligned && (axis.x == 0.0f || axis.y == 0.0f)) {
        float a0, a1, s;
        if (axis.y == 0.0f) {
            a0 = g.v[0].x;
            a1 = g.v[2].x;
            s = axis.x;
        } else {
            a0 = g.v[0].y;
            a1 = g.v[2].y;
            s = axis.y;
        }
        if (s > 0.0f) {
            lo = a0 * s;
            hi = a1 * s;
        } else {
            lo = a1 * s;
            hi = a0 * s;
        }
        return;
    }
    if (g.kind == Geom::Circle) {
        float c = g.c.dot(axis);
        lo = c - g.r;
        hi = c + g.r;
        return;
    }
    lo = hi = g.v[0].dot(axis);
    for (int i = 1; i < g.count; ++i) {
        float p = g.v[i].dot(axis);
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
}

// Whether `ax` is parallel to one of `g`'s own axes (then it separates nothing new).
bool shares_axis(const Geom& g, Vec2 ax) {
    // The cross product of two unit vectors is the sine of their angle, so opposite directions
    // count as parallel too.
    for (int i = 0; i < g.axis_count; ++i)
        if (std::fabs(g.axes[i].cross(ax)) < 1e-6f) return true;
    return false;
}

// Needs `count` and `v` filled in; derives the centre as the mean of the vertices, and the bounds.
void finish_polygon(Geom& g) {
    g.kind = Geom::Polygon;
    Vec2 lo = g.v[0], hi = g.v[0];
    Vec2 sum;
    for (int i = 0; i < g.count; ++i) {
        lo = {std::min(lo.x, g.v[i].x), std::min(lo.y, g.v[i].y)};
        hi = {std::max(hi.x, g.v[i].x), std::max(hi.y, g.v[i].y)};
        sum += g.v[i];
    }
    g.c = sum / static_cast<float>(g.count);
    g.aabb = {lo, hi - lo};
}

Vec2 closest_on_segment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 e = b - a;
    float l2 = e.length_squared();
    float s = l2 > 0.0f ? clamp((p - a).dot(e) / l2, 0.0f, 1.0f) : 0.0f;
    return a + e * s;
}

// Circle `a` against polygon `b`.
float circle_polygon_separation(const Geom& a, const Geom& b, Vec2& normal) {
    // The largest signed edge distance tells whether the centre is inside. If so, the nearest edge
    // gives the shortest way out: a centre 2 deep with radius 5 yields -7. Segments have no inside
    // and skip this.
    if (b.count >= 3) {
        float best = -INF;
        int k = 0;
        for (int i = 0; i < b.count; ++i) {
            float s = (a.c - b.v[i]).dot(b.n[i]);
            if (s > best) {
                best = s;
                k = i;
            }
        }
        if (best <= 0.0f) {  // centre inside
            normal = b.n[k];
            return best - a.r;
        }
    }
    // With the centre outside, the nearest boundary point may be a corner, where edge distances
    // alone would be too small.
    float best_d2 = INF;
    Vec2 best_q;
    for (int i = 0; i < b.count; ++i) {
        Vec2 q = closest_on_segment(a.c, b.v[i], b.v[(i + 1) % b.count]);
        float d2 = (a.c - q).length_squared();
        if (d2 < best_d2) {
            best_d2 = d2;
            best_q = q;
        }
    }
    float d = std::sqrt(best_d2);
    if (d > 1e-9f) {
        normal = (a.c - best_q) / d;
        return d - a.r;
    }
    // The centre lies on the boundary, so there is no direction to normalize; an edge normal
    // stands in.
    normal = b.n[0];
    return -a.r;
}

// A point of radius `r` starting at `p` and moving by `d` against the polygon `g` grown by `r`.
bool rounded_polygon_cast(const Geom& g, Vec2 p, Vec2 d, float r, float& t_out, Vec2& n_out) {
    bool found = false;
    // Starting at 1 with strict comparisons means that a contact exactly at the end of the motion
    // is no hit.
    float best = 1.0f;
    for (int i = 0; i < g.count; ++i) {
        Vec2 a = g.v[i], b = g.v[(i + 1) % g.count];
        float rate = d.dot(g.n[i]);
        // Only an edge the point moves against, and starts outside of, can be hit. At distance 10
        // with radius 2 and a motion of 16 straight in, the gap is 8 and t is 0.5.
        if (rate < 0.0f) {
            float dist0 = (p - a).dot(g.n[i]) - r;
            if (dist0 >= 0.0f) {
                float t = dist0 / -rate;
                if (t < best) {
                    // The touching point on the edge itself, with the radius taken off again. It
                    // must fall between the edge's ends; beyond them the corner test below
                    // decides.
                    Vec2 q = p + d * t - g.n[i] * r;
                    Vec2 e = b - a;
                    float s = (q - a).dot(e);
                    if (s >= 0.0f && s <= e.length_squared()) {
                        best = t;
                        n_out = g.n[i];
                        found = true;
                    }
                }
            }
        }
        // Each corner grown by the radius is a circle, and the smaller root of the quadratic is
        // the entry. Moving away (qb >= 0) or starting within the circle (qc < 0) gives no corner
        // hit.
        Vec2 f = p - a;
        float qa = d.dot(d), qb = 2.0f * f.dot(d), qc = f.dot(f) - r * r;
        if (qa <= 0.0f || qb >= 0.0f || qc < 0.0f) continue;
        float disc = qb * qb - 4.0f * qa * qc;
        if (disc < 0.0f) continue;
        float t = (-qb - std::sqrt(disc)) / (2.0f * qa);
        if (t >= 0.0f && t < best) {
            best = t;
            n_out = (f + d * t).normalized();
            found = true;
        }
    }
    if (found) t_out = best;
    return found;
}

// Swept separating axis test: each axis gives the time span in which the projections overlap, and
// the shapes overlap while all the spans do. The latest entry is therefore the contact, and its
// axis gives the normal.
bool polygon_cast(const Geom& a, Vec2 motion, const Geom& b, CastHit& hit) {
    float t_enter = -INF, t_exit = INF;
    Vec2 enter_normal;
    auto axis_step = [&](Vec2 ax) {
        float a0, a1, b0, b1;
        project(a, ax, a0, a1);
        project(b, ax, b0, b1);
        float v = motion.dot(ax);
        // Without motion along this axis the projections must overlap already, or the shapes can
        // never meet. Mere touching does not count, which lets a box slide along a floor.
        if (v == 0.0f) return a0 < b1 && a1 > b0;
        // For `a` at 0..10, `b` at 15..25 and v = 20, the times are 1.25 and 0.25: entry at 0.25,
        // exit at 1.25, normal against the motion.
        float t1 = (b1 - a0) / v;
        float t2 = (b0 - a1) / v;
        float enter = std::min(t1, t2), exit = std::max(t1, t2);
        if (enter > t_enter) {
            t_enter = enter;
            enter_normal = v > 0.0f ? -ax : ax;
        }
        t_exit = std::min(t_exit, exit);
        return true;
    };
    for (int i = 0; i < a.axis_count; ++i)
        if (!axis_step(a.axes[i])) return false;
    for (int i = 0; i < b.axis_count; ++i)
        if (!shares_axis(a, b.axes[i]) && !axis_step(b.axes[i])) return false;
    // No hit when the spans share no time, when the overlap ended before the start, or when it
    // begins only at or after the end of the motion.
    if (t_enter >= t_exit || t_exit <= 0.0f || t_enter >= 1.0f) return false;
    if (t_enter >= 0.0f) {
        hit.t = t_enter;
        hit.normal = enter_normal;
        hit.initially = false;
        return true;
    }
    // A negative entry time means they overlap at the start. The direction of least penetration
    // then decides: only motion against it is blocked, so a stuck shape can still move out. Zero
    // motion is no hit.
    Vec2 n;
    separation(a, b, n);
    if (motion.dot(n) >= 0.0f) return false;
    hit.t = 0.0f;
    hit.normal = n;
    hit.initially = true;
    return true;
}

}  // namespace

bool make_rect(Geom& g, const Transform2D& xf, Vec2 half) {
    // Written as a negated comparison so that NaN is rejected as well.
    if (!(half.x > MIN_EXTENT && half.y > MIN_EXTENT) || !std::isfinite(half.x) ||
        !std::isfinite(half.y))
        return false;
    g.count = 4;
    g.kind = Geom::Polygon;
    // No rotation or skew: the box stays aligned and gets exact normals and the fast projection.
    // The absolute values keep `lo` below `hi` under a mirroring scale; a scale of -2 on a half
    // width of 5 gives 10.
    if (xf.x.y == 0.0f && xf.y.x == 0.0f) {
        float hx = std::fabs(xf.x.x) * half.x, hy = std::fabs(xf.y.y) * half.y;
        Vec2 c = xf.origin;
        if (!(hx > MIN_EXTENT && hy > MIN_EXTENT) || !std::isfinite(hx) || !std::isfinite(hy) ||
            !finite(c))
            return false;
        Vec2 lo{c.x - hx, c.y - hy}, hi{c.x + hx, c.y + hy};
        g.aligned = true;
        g.v[0] = lo;
        g.v[1] = {hi.x, lo.y};
        g.v[2] = hi;
        g.v[3] = {lo.x, hi.y};
        g.n[0] = {0.0f, -1.0f};
        g.n[1] = {1.0f, 0.0f};
        g.n[2] = {0.0f, 1.0f};
        g.n[3] = {-1.0f, 0.0f};
        g.axis_count = 2;
        g.axes[0] = g.n[0];
        g.axes[1] = g.n[1];
        g.c = c;
        g.aabb = {lo, hi - lo};
        return true;
    }
    g.aligned = false;
    g.v[0] = xf.xform({-half.x, -half.y});
    g.v[1] = xf.xform({half.x, -half.y});
    g.v[2] = xf.xform({half.x, half.y});
    g.v[3] = xf.xform({-half.x, half.y});
    // Twice the signed area. Its size exposes a box flattened by its transform, and its sign gives
    // the winding, which a mirroring scale reverses.
    float area = 0.0f;
    for (int i = 0; i < 4; ++i) {
        if (!finite(g.v[i])) return false;
        area += g.v[i].cross(g.v[(i + 1) % 4]);
    }
    if (!(std::fabs(area) > MIN_EXTENT * MIN_EXTENT) || !std::isfinite(area)) return false;
    for (int i = 0; i < 4; ++i) {
        Vec2 e = g.v[(i + 1) % 4] - g.v[i];
        float len = e.length();
        if (!(len > MIN_EXTENT)) return false;
        // The winding picks the perpendicular that points outward; with the wrong one, inside and
        // outside would swap in the queries.
        Vec2 n = area > 0.0f ? Vec2{e.y, -e.x} : Vec2{-e.y, e.x};
        g.n[i] = n / len;
    }
    // Opposite edges are parallel even when skewed, so two axes are enough.
    g.axis_count = 2;
    g.axes[0] = g.n[0];
    g.axes[1] = g.n[1];
    finish_polygon(g);
    return true;
}

bool make_circle(Geom& g, const Transform2D& xf, float radius) {
    // A circle stays a circle under uneven scale, taking the longer axis: radius 4 scaled by (2,
    // 3) becomes 12.
    float s = std::max(xf.x.length(), xf.y.length());
    float r = radius * s;
    if (!(r > MIN_EXTENT) || !std::isfinite(r) || !finite(xf.origin)) return false;
    g.kind = Geom::Circle;
    g.aligned = false;
    // No vertices and no axes, so loops over them do nothing for a circle.
    g.count = 0;
    g.axis_count = 0;
    g.c = xf.origin;
    g.r = r;
    g.aabb = {{g.c.x - r, g.c.y - r}, {2.0f * r, 2.0f * r}};
    return true;
}

bool make_segment(Geom& g, const Transform2D& xf, Vec2 a, Vec2 b) {
    g.count = 2;
    g.aligned = false;
    g.v[0] = xf.xform(a);
    g.v[1] = xf.xform(b);
    if (!finite(g.v[0]) || !finite(g.v[1])) return false;
    Vec2 e = g.v[1] - g.v[0];
    float len = e.length();
    if (!(len > MIN_EXTENT) || !std::isfinite(len)) return false;
    Vec2 dir = e / len;
    // A segment is a polygon of two edges, there and back, with opposite normals. Its own
    // direction is the second axis, needed to separate shapes that lie past its ends.
    g.n[0] = {dir.y, -dir.x};
    g.n[1] = -g.n[0];
    g.axis_count = 2;
    g.axes[0] = g.n[0];
    g.axes[1] = dir;
    finish_polygon(g);
    return true;
}

// Normals and axes are directions, so a shift leaves them valid.
void translate(Geom& g, Vec2 o) {
    for (int i = 0; i < g.count; ++i) g.v[i] += o;
    g.c += o;
    g.aabb.position += o;
}

Geom translated(const Geom& g, Vec2 o) {
    Geom t = g;
    translate(t, o);
    return t;
}

float separation(const Geom& a, const Geom& b, Vec2& normal) {
    if (a.kind == Geom::Circle && b.kind == Geom::Circle) {
        Vec2 d = a.c - b.c;
        float dist = d.length();
        // Coincident centres have no direction between them; up is used so that the normal stays a
        // unit vector.
        normal = dist > 1e-9f ? d / dist : Vec2{0.0f, -1.0f};
        return dist - a.r - b.r;
    }
    if (a.kind == Geom::Circle) return circle_polygon_separation(a, b, normal);
    if (b.kind == Geom::Circle) {
        float s = circle_polygon_separation(b, a, normal);
        // The call measured `b` from `a`, so the normal is turned to point toward `a`.
        normal = -normal;
        return s;
    }
    float best = -INF;
    auto axis_step = [&](Vec2 ax) {
        float a0, a1, b0, b1;
        project(a, ax, a0, a1);
        project(b, ax, b0, b1);
        // Gaps with `a` on the positive and on the negative side of `b`. For `a` at 0..10 and `b`
        // at 8..20 they are -20 and -2, so `a` gets out soonest by moving 2 against the axis. The
        // largest value over the axes wins.
        float pos = a0 - b1, neg = b0 - a1;
        if (pos >= neg) {
            if (pos > best) {
                best = pos;
                normal = ax;
            }
        } else if (neg > best) {
            best = neg;
            normal = -ax;
        }
    };
    for (int i = 0; i < a.axis_count; ++i) axis_step(a.axes[i]);
    for (int i = 0; i < b.axis_count; ++i)
        if (!shares_axis(a, b.axes[i])) axis_step(b.axes[i]);
    return best;
}

// Looks at one side only: `a` at 0..10 and `b` at 15..25 give -25 although they are apart.
float axis_gap(const Geom& a, const Geom& b, Vec2 u) {
    float a0, a1, b0, b1;
    project(a, u, a0, a1);
    project(b, u, b0, b1);
    return a0 - b1;
}

bool cast(const Geom& a, Vec2 motion, const Geom& b, CastHit& hit) {
    if (a.kind == Geom::Polygon && b.kind == Geom::Polygon) return polygon_cast(a, motion, b, hit);
    Vec2 n0;
    // Strictly negative, so touching shapes go on to the sweep, where moving inward gives a hit at
    // about t = 0.
    if (separation(a, b, n0) < 0.0f) {
        if (motion.dot(n0) >= 0.0f) return false;
        hit.t = 0.0f;
        hit.normal = n0;
        hit.initially = true;
        return true;
    }
    float t = 1.0f;
    Vec2 n;
    bool found = false;
    if (a.kind == Geom::Circle && b.kind == Geom::Circle) {
        // Solves for the time when the centre distance equals the sum of the radii. Centres 10
        // apart, radii summing to 4 and a motion of 12 straight in give t = 0.5.
        Vec2 f = a.c - b.c;
        float r = a.r + b.r;
        float qa = motion.dot(motion), qb = 2.0f * f.dot(motion), qc = f.dot(f) - r * r;
        if (qa > 0.0f && qb < 0.0f) {
            float disc = qb * qb - 4.0f * qa * qc;
            if (disc >= 0.0f) {
                float tt = (-qb - std::sqrt(disc)) / (2.0f * qa);
                if (tt >= 0.0f && tt < 1.0f) {
                    t = tt;
                    n = (f + motion * tt).normalized();
                    found = true;
                }
            }
        }
    } else if (a.kind == Geom::Circle) {
        found = rounded_polygon_cast(b, a.c, motion, a.r, t, n);
    } else {
        // A polygon moving toward a circle is the same as the circle moving the opposite way, with
        // the normal then turned back toward `a`.
        found = rounded_polygon_cast(a, b.c, -motion, b.r, t, n);
        n = -n;
    }
    if (!found) return false;
    hit.t = t;
    hit.normal = n;
    hit.initially = false;
    return true;
}

// Unlike `cast`, a hit exactly at the end of the ray counts. Starting strictly inside a circle or
// rectangle gives t = 0 with a zero normal, so callers must check `inside` before using the
// normal.
bool ray(const Geom& g, Vec2 from, Vec2 dir, RayResult& out) {
    if (g.kind == Geom::Circle) {
        Vec2 f = from - g.c;
        float qc = f.dot(f) - g.r * g.r;
        if (qc < 0.0f) {
            out = {0.0f, {}, true};
            return true;
        }
        float qa = dir.dot(dir), qb = 2.0f * f.dot(dir);
        if (qa <= 0.0f || qb > 0.0f) return false;
        float disc = qb * qb - 4.0f * qa * qc;
        if (disc < 0.0f) return false;
        float t = (-qb - std::sqrt(disc)) / (2.0f * qa);
        if (t < 0.0f || t > 1.0f) return false;
        out = {t, (f + dir * t).normalized(), false};
        return true;
    }
    if (g.count == 2) {
        Vec2 s = g.v[1] - g.v[0];
        float denom = dir.cross(s);
        if (denom == 0.0f) return false;
        Vec2 w = g.v[0] - from;
        // `t` is the fraction along the ray and `u` the fraction along the segment; both must lie
        // in 0..1. A parallel ray was rejected above, even when it runs along the segment.
        float t = w.cross(s) / denom;
        float u = w.cross(dir) / denom;
        if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) return false;
        // Segments are hit from both sides; the normal is the one facing the ray's start.
        Vec2 n = dir.dot(g.n[0]) < 0.0f ? g.n[0] : g.n[1];
        out = {t, n, false};
        return true;
    }
    bool inside = true;
    for (int i = 0; i < g.count; ++i)
        if ((from - g.v[i]).dot(g.n[i]) >= 0.0f) inside = false;
    if (inside) {
        out = {0.0f, {}, true};
        return true;
    }
    // Clips the ray against each edge: `t0` is the latest entry and `t1` the earliest exit. A box
    // from x = 10 to 20 and a ray from 0 to 40 give 0.25 and 0.5, so the hit is at 0.25.
    float t0 = 0.0f, t1 = 1.0f;
    Vec2 normal;
    bool entered = false;
    for (int i = 0; i < g.count; ++i) {
        float dist = (from - g.v[i]).dot(g.n[i]);
        float denom = dir.dot(g.n[i]);
        if (denom == 0.0f) {
            // Parallel to this edge and outside it, so the ray can never get in.
            if (dist > 0.0f) return false;
            continue;
        }
        float t = -dist / denom;
        if (denom < 0.0f) {
            if (t >= t0) {
                t0 = t;
                normal = g.n[i];
                entered = true;
            }
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    // Reached when the ray starts on an edge and runs along it or leaves.
    if (!entered) return false;
    out = {t0, normal, false};
    return true;
}

// Points on the boundary count as contained. A segment has no area and contains none.
bool contains_point(const Geom& g, Vec2 p) {
    if (g.kind == Geom::Circle) return (p - g.c).length_squared() <= g.r * g.r;
    if (g.count < 3) return false;
    for (int i = 0; i < g.count; ++i)
        if ((p - g.v[i]).dot(g.n[i]) > 0.0f) return false;
    return true;
}

Vec2 contact_point(const Geom& a, const Geom& b, Vec2 normal) {
    if (a.kind == Geom::Circle) return a.c - normal * a.r;
    if (b.kind == Geom::Circle) return b.c + normal * b.r;
    constexpr float EPS = 1e-3f;
    // Measures both shapes along the surface: the vertices of `a` furthest against the normal and
    // those of `b` furthest along it form the touching features. The tolerance keeps both ends of
    // an edge that is slightly tilted by rounding.
    Vec2 tan{-normal.y, normal.x};
    float min_a = INF, max_b = -INF;
    for (int i = 0; i < a.count; ++i) min_a = std::min(min_a, a.v[i].dot(normal));
    for (int i = 0; i < b.count; ++i) max_b = std::max(max_b, b.v[i].dot(normal));
    float ta0 = INF, ta1 = -INF, tb0 = INF, tb1 = -INF;
    for (int i = 0; i < a.count; ++i)
        if (a.v[i].dot(normal) <= min_a + EPS) {
            float t = a.v[i].dot(tan);
            ta0 = std::min(ta0, t);
            ta1 = std::max(ta1, t);
        }
    for (int i = 0; i < b.count; ++i)
        if (b.v[i].dot(normal) >= max_b - EPS) {
            float t = b.v[i].dot(tan);
            tb0 = std::min(tb0, t);
            tb1 = std::max(tb1, t);
        }
    // The middle of the shared stretch: spans 0..10 and 6..20 share 6..10, giving 8. If rounding
    // or a gap leaves them apart, the middle of the gap is used, and the point is placed at the
    // surface height of `b`.
    float lo = std::max(ta0, tb0), hi = std::min(ta1, tb1);
    float mid;
    if (lo <= hi)
        mid = (lo + hi) * 0.5f;
    else if (ta1 < tb0)
        mid = (ta1 + tb0) * 0.5f;
    else
        mid = (tb1 + ta0) * 0.5f;
    return tan * mid + normal * max_b;
}

}  // namespace sb::physics_detail
