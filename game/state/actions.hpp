// The names of the input actions, the one place they are spelt: the input map, the stored key
// bindings, replays and every script that asks for a press use these, so a typo does not compile.
#pragma once

namespace sb::game::action {

// The two characters: `_l` the left hand's, `_r` the right hand's.
inline constexpr char LEFT_L[] = "left_l";
inline constexpr char RIGHT_L[] = "right_l";
inline constexpr char UP_L[] = "up_l";
inline constexpr char LEFT_R[] = "left_r";
inline constexpr char RIGHT_R[] = "right_r";
inline constexpr char UP_R[] = "up_r";

// Play.
inline constexpr char RESET[] = "reset";
inline constexpr char PAUSE[] = "pause";

// The menus.
inline constexpr char UI_UP[] = "ui_up";
inline constexpr char UI_DOWN[] = "ui_down";
inline constexpr char UI_LEFT[] = "ui_left";
inline constexpr char UI_RIGHT[] = "ui_right";
inline constexpr char UI_LEFT_QUICK[] = "ui_left_quick";
inline constexpr char UI_RIGHT_QUICK[] = "ui_right_quick";
inline constexpr char UI_ACCEPT[] = "ui_accept";
inline constexpr char UI_CANCEL[] = "ui_cancel";

// The window and the developers' keys.
inline constexpr char ALT_ENTER[] = "alt_enter";
inline constexpr char RETURN[] = "return";
inline constexpr char DEBUG[] = "debug";
inline constexpr char CHEAT[] = "cheat";
inline constexpr char NEXT_LEVEL[] = "next_level";
inline constexpr char PREVIOUS_LEVEL[] = "previous_level";
inline constexpr char TRAILER[] = "trailer";
// The cross button of a PlayStation pad, told apart on phones.
inline constexpr char PS4_X[] = "ps4_x";

}  // namespace sb::game::action
