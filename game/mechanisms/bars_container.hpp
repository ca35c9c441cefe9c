// A bars container: a portcullis of bars hanging from its housing, the target of switches and
// buttons of its emblem. Activated, it draws the bars up into the housing (0.1 s per 20 px);
// deactivated it lets them down again at half that speed, solid at once and deadly to whoever
// they close onto. The emblem shows on the closed bars.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "game/mechanisms/activation.hpp"
#include "game/mechanisms/bars.hpp"
#include "game/mechanisms/mechanism_kit_1.hpp"

namespace sb {
class Tween;
}

namespace sb::game {

class BarsContainer : public sb::Node2D, public Activable {
  public:
    static constexpr double DURATION = 0.1;       // s per RETRACT_SPAN px drawn up
    static constexpr float RETRACT_SPAN = 20.0f;  // px
    static constexpr float EXTEND_SPAN = 10.0f;   // px: letting down takes twice as long
    static constexpr float MIN_REACH = 0.5f;      // px the retracted bars still reach
    static constexpr float DAMAGE_FROM = 9.0f;    // px short of full length the tips kill
    static constexpr float CLOSE_PITCH = 0.9f;
    static constexpr int MAX_BARS = 14;

    BarsContainer();

    int emblem = 1;
    bool mute = false;
    sb::Handle<SheetSprite> emblem_sprite;
    sb::Handle<SheetSprite> housing;
    sb::Handle<MechanismSound> audio;

    int get_emblem() const override { return emblem; }
    void activate() override;
    void deactivate() override;
    void disable_colliders();
    void show_emblem();

    bool is_active() const { return active_; }
    float distance_to_bottom() const { return distance_to_bottom_; }
    float min_scale() const { return min_scale_; }
    const std::vector<sb::Handle<Bars>>& bars() const { return bar_childrens_; }

  protected:
    void ready() override;
    void process(double delta) override;

  private:
    void set_bar_damage_enabled();

    std::vector<sb::Handle<Bars>> bar_childrens_;
    float distance_to_bottom_ = 0.0f;
    float min_scale_ = 1.0f;
    bool active_ = false;
    std::shared_ptr<sb::Tween> tween_;
};

// A container of `count` bars, 16 px each, hanging in the cells below its own (the housing's); the
// last one ends in spikes.
std::unique_ptr<BarsContainer> build_bars_container_scene(int count);

}  // namespace sb::game
