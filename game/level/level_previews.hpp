// The level preview pictures the save menu and the level select show: one per level and per
// mirror and swap, made in advance by tools/make_previews into assets/level_previews/ as
// "level<i>", "level<i>_mirror", "level<i>_swap" and "level<i>_mirror_swap".
//
// A picture is read from disk the first time a menu asks for it, and a few are kept: holding all
// 408 decoded would take 187 MB. The least recently asked picture gives its texture to the next.
// A level without a picture (not made yet) answers an invalid texture.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/node.hpp"
#include "game/state/level_previews_calls.hpp"

namespace sb::game {

class LevelPreviews : public sb::Node, public LevelPreviewsCalls {
  public:
    static constexpr const char* FOLDER = "assets/level_previews";
    static constexpr size_t CACHE_SIZE = 8;  // pictures kept decoded

    LevelPreviews() : Node("level_previews") {}

    sb::Texture get_preview(int level, Variant variant) override;

    // "level7_mirror_swap": the file name of a picture, without ".png".
    static std::string picture_name(int level, Variant variant);
    // The bytes of the decoded pictures held now, and how many files were read so far.
    size_t held_bytes() const;
    size_t cached_count() const { return slots_.size(); }
    uint64_t loads() const { return loads_; }

  private:
    struct Slot {
        int key = -1;  // level * 4 + variant
        sb::Texture texture;
        uint64_t last_used = 0;
    };

    std::vector<Slot> slots_;
    // Pictures that are not there or cannot be read: asked for once.
    std::set<int> missing_;
    uint64_t clock_ = 0;
    uint64_t loads_ = 0;
};

}  // namespace sb::game
