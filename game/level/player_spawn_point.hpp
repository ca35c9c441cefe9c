// A spawn point: creates its side's character when the level enters, registers it in Global and
// announces it. The level controller moves and flips the two spawn points to mirror or swap a
// level.
#pragma once

#include <string>

#include "engine/core/handle.hpp"
#include "engine/core/node2d.hpp"
#include "engine/core/signal.hpp"

namespace sb::game {

class PlayerChara;

class PlayerSpawnPoint : public sb::Node2D {
  public:
    enum class Side { Left, Right };

    explicit PlayerSpawnPoint(Side side = Side::Left);

    Side side = Side::Left;
    // The character is created disabled (level previews).
    bool preview_mode = false;
    // The scene of the character to create.
    std::string player_chara = "scenes/player";
    // The created character's staff never swings.
    bool static_staff = false;

    // False until `player_created` has been emitted.
    bool is_player_created = false;
    Signal<PlayerChara*> player_created;

    void mirror() { scale.x = -1.0f; }
    void unmirror() { scale.x = 1.0f; }

    // The character this point created, or nullptr.
    PlayerChara* chara() const;

  protected:
    void ready() override;

  private:
    Handle<PlayerChara> chara_;
};

}  // namespace sb::game
