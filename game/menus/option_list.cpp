/*
 * Turns raw input into menu actions and works out where options lie on screen. Two paths feed the
 * list: process() polls keys and controllers each frame, and on_input_event() maps pointer events
 * to world points. Both meet in select_option(), confirm() and change_value(), which share
 * current_selection_ and call the controller. option_rect() and content_start() measure the text,
 * and the hit tests, touch areas and arrow placement build on the same measurements, so they must
 * change together. Entering the tree and activate() both put work off by a frame or more, so that
 * the order of set-up and selection holds.
 */
#include "game/menus/option_list.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_map.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/render/display.hpp"
#include "engine/render/label.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/render/unifont.hpp"
#include "game/input/general_input_controller.hpp"
#include "game/presentation/ui_sounds.hpp"
#include "game/state/actions.hpp"
#include "game/state/global.hpp"

namespace sb::game {

namespace {

// Frame times add up with rounding errors; a timer this close to zero has run out.
constexpr double TIMER_EPSILON = 1e-9;

// Changes ASCII letters only. Bytes of multi-byte UTF-8 characters lie outside A to Z and pass
// through untouched, so a name stays valid text.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Writes one code point as one to four bytes: the lead byte tells the length and each following
// byte carries six bits. For example 0xC9 gives 0xC0 | 3 = 0xC3, then 0x80 | 9 = 0x89.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Maps one character to one character, so the character count of a text is unchanged. A letter
// without a rule here, such as ß (0xDF), comes back as it is.
char32_t upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    // 0xF7 is the division sign in the middle of the letters; é (0xE9) becomes É (0xC9).
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // Latin-1 letters
    // ÿ has its capital outside Latin-1, so the fixed distance of 0x20 does not work for it.
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A pairs: even upper, odd lower, except the run 0x139-0x148 and 0x179-0x17E
        // where odd is upper; ı (0x131), ĸ (0x138) and ſ (0x17F) have no pair here.
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        // The exit above has to come first: by parity alone 0x131 would become 0x130, 0x149 would
        // become 0x148 and 0x17F would become 0x17E. For the rest, 0x101 gives 0x100 and, in the
        // odd-upper run, 0x13A gives 0x139.
        bool odd_upper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (odd_upper) return (c % 2 == 0) ? c - 1 : c;
        return (c % 2 == 1) ? c - 1 : c;
    }
    // The final sigma, 0x3C2, is left out because 0x20 below it, at 0x3A2, there is no letter.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;  // Greek
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;                // Cyrillic а-я
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;                // ѐ-џ
    return c;
}

}  // namespace

std::string to_upper(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    // Works on decoded characters, not bytes, since a capital can need other bytes than its small
    // letter.
    for (char32_t c : sb::decode_utf8(utf8)) append_utf8(out, upper(c));
    return out;
}

int text_cells(const std::string& utf8) {
    int cells = 0;
    for (char32_t c : sb::decode_utf8(utf8)) {
        // A line break takes no cell, so the lines of a text with several lines are added up as if
        // they were one.
        if (c == U'\n') continue;
        cells += sb::is_wide(c) ? 2 : 1;
    }
    return cells;
}

// --- rows, markers, arrow ----------------------------------------------------------------------

std::vector<sb::Label*> OptionRow::labels() const {
    // Collects direct children in child order and leaves out hidden labels, so hiding one closes
    // the gap it would have left. The pointers are borrowed from the row and must not be kept
    // beyond the children's life.
    std::vector<sb::Label*> out;
    for (const auto& child : children())
        if (auto* label = dynamic_cast<sb::Label*>(child.get()))
            if (label->visible) out.push_back(label);
    return out;
}

// Adds up text widths plus the gaps between them; n labels have n - 1 gaps, hence the one taken
// off again. With width 200 and separation 4, "<", "SAVE 3" and ">" take 8 + 4 + 48 + 4 + 8 = 72,
// so the content starts at 100 - 36 = 64. Rounding down keeps the text on whole pixels.
float OptionRow::content_start() const {
    float total = 0.0f;
    auto row = labels();
    for (auto* label : row) total += text_width(label->text) + separation;
    if (!row.empty()) total -= separation;
    return std::floor(width / 2.0f - total / 2.0f);
}

// Uses the same widths and gaps as content_start(). In a row 200 wide, "<", "SAVE 3" and ">" land
// at x = 64, 76 and 128. Hit tests read these label positions, so a changed text needs a new call
// before they fit again.
void OptionRow::arrange() {
    float x = content_start();
    for (auto* label : labels()) {
        // A label with its own size and alignment could shift its text inside its box; clearing
        // both makes the text begin exactly at the position set here. The y position is left to
        // whoever built the row.
        label->size = {};
        label->horizontal_alignment = HorizontalAlignment::Left;
        label->position = {x, label->position.y};
        x += text_width(label->text) + separation;
    }
}

void SelectionArrow::draw(Canvas& canvas, const Transform2D& xf, const Color& mod, int z) {
    // Columns of 7, 5, 3 and 1 pixels: a right-pointing triangle.
    for (int column = 0; column < 4; ++column) {
        // Each column starts one pixel lower and is two shorter than the one before, so all four
        // stay centred on the fourth pixel row: column 3 is the single pixel at y = 3.
        float h = static_cast<float>(7 - 2 * column);
        canvas.draw_rect(Rect2{{static_cast<float>(column), static_cast<float>(column)}, {1.0f, h}},
                         xf, color * mod, z);
    }
}

// --- the list
// --------------------------------------------------------------------------------------

OptionList::OptionList(std::string name) : Node2D(std::move(name)) {}

// The sign is tested before the cast, because a negative index turned into size_t would become a
// huge number.
bool OptionList::valid_index(int index) const {
    return index >= 0 && static_cast<size_t>(index) < options.size();
}

// Gives an empty string for an index outside the list or an option whose node is gone, so callers
// can pass the current selection without checking it first.
std::string OptionList::option_name(int index) const {
    if (!valid_index(index)) return {};
    const sb::Node2D* node = options[static_cast<size_t>(index)].get();
    return node ? lower(node->name()) : std::string();
}

// Safe to run again when the node re-enters the tree: the connections are made once, guarded by
// their stored values, and touch areas are skipped once made. An inactive list still connects, but
// leaves its selection alone until activate() brings it in.
void OptionList::enter_tree() {
    if (!input_connection_)
        input_connection_ = sb::InputMap::of(*tree()).input_event.connect(
            this, [this](const sb::InputEvent& event) { on_input_event(event); });
    Global& global = Global::get();
    if (global.mobile) {
        if (auto* tracker = global.general_input_controller.get()) {
            if (!device_connection_)
                device_connection_ = tracker->device_changed.connect(
                    this, [this](int device) { toggle_selection_arrow(device); });
            toggle_selection_arrow(tracker->last_action_device);
        }
        // toggle_selection_arrow() may just have set this flag for a key or controller. On entry
        // no press has woken the arrow, so the first move must count.
        ignore_next_option_selection_ = false;
    }
    if (global.mobile && !areas_made_) {
        // Once the menu has laid itself out and its options are where they will be.
        sb::Handle<OptionList> list(this);
        // Goes through a handle because the list may be gone by the time the deferred call runs.
        call_deferred([list] {
            if (list) list->make_clickable_areas();
        });
    }
    if (!active) return;
    current_selection_ = default_option;
    // Twice deferred: after the menu's own deferred set-up and after a selection the menu loader
    // asks for right after creating the menu, which therefore wins.
    sb::Handle<sb::Node> self(this);
    // The -1 makes the deferred call re-select whatever is current by then instead of forcing
    // default_option, which is how an earlier request by the loader survives. The handle is tested
    // at both stages before the list is touched.
    call_deferred([this, self] {
        if (!self) return;
        call_deferred([this, self] {
            if (self) select_option(-1);
        });
    });
    cooldown_value_ = COOLDOWN_SLOW;
}

void OptionList::activate(int option_to_select) {
    // process() counts this down before it reads any input: the first frame goes from 2 to 1, the
    // second reaches 0, selects and activates, and keys are heard from the third. A list that is
    // already active falls silent for the same time.
    activation_countdown_ = 2;
    activation_option_ = option_to_select;
}

// Hides the option's node without freeing it and closes the gap in the list. Later options move up
// by one, so the touch areas, which carry option indices, have to follow: after removing option 1,
// the area of option 2 gets index 1.
void OptionList::remove_option(int index) {
    if (!valid_index(index)) return;
    if (sb::Node2D* option = options[static_cast<size_t>(index)].get()) option->visible = false;
    options.erase(options.begin() + index);
    if (!controller) return;
    std::vector<sb::Handle<sb::Node>>* areas = controller->get_clickable_areas();
    if (!areas || static_cast<size_t>(index) >= areas->size()) return;
    // On the desktop the touch areas free themselves as they enter: the handle tells.
    if (sb::Node* area = (*areas)[static_cast<size_t>(index)].get())
        if (!area->is_queued_for_deletion()) area->queue_free();
    // Areas and options are matched by position, so this entry goes even when its node is already
    // gone.
    areas->erase(areas->begin() + index);
    // The areas after it stand for the options that moved up.
    for (size_t i = static_cast<size_t>(index); i < areas->size(); ++i)
        if (auto* area = dynamic_cast<ClickableArea*>((*areas)[i].get()))
            area->set_index(static_cast<int>(i));
    // These areas are not stored by option position, so each is matched by its own index. Entries
    // of freed areas stay in the vector as empty handles, which the null test skips.
    for (auto& area : value_areas_) {
        ClickableArea* a = area.get();
        if (!a) continue;
        if (a->index() == index) {
            if (!a->is_queued_for_deletion()) a->queue_free();
        } else if (a->index() > index) {
            a->set_index(a->index() - 1);
        }
    }
}

// Returns -1 for an option that is not listed. The null test matters because an option handle
// whose node is gone would otherwise match a null argument.
int OptionList::index_of_option(const sb::Node* option) const {
    for (size_t i = 0; i < options.size(); ++i)
        if (option && options[i].get() == option) return static_cast<int>(i);
    return -1;
}

// Cuts the option's text rectangle, widened by the slack, into a "<" zone, a middle and a ">"
// zone. For a row whose text runs from x = 64 to 136 with the arrows at 64 and 128, the zones are
// 58 to 76, 76 to 124 and 124 to 142.
Rect2 OptionList::click_rect(int index, int part) const {
    Rect2 full = option_rect(index);
    // An empty rectangle stands for a bad index, a dead or hidden option or an empty text. Getting
    // past this also proves that the index may be used below.
    if (full.size.x <= 0.0f) return {};
    // Fingers are less exact than pointers.
    constexpr float SLACK_X = 6.0f, SLACK_Y = 3.0f;
    float left = full.position.x - SLACK_X, right = full.position.x + full.size.x + SLACK_X;
    const float top = full.position.y - SLACK_Y, bottom = full.position.y + full.size.y + SLACK_Y;
    float dec_end = left, inc_start = right;
    const sb::Node2D* option = options[static_cast<size_t>(index)].get();
    if (auto* row = dynamic_cast<const OptionRow*>(option)) {
        auto labels = row->labels();
        if (labels.size() >= 2 && labels.front()->text == "<" && labels.back()->text == ">") {
            dec_end = labels.front()->global_position().x + text_width("<") + 4.0f;
            inc_start = labels.back()->global_position().x - 4.0f;
        }
    } else if (auto* marker = dynamic_cast<const OptionMarker*>(option);
               marker && marker->has_value_arrows()) {
        // The "<" and ">" alone step the value; the caption confirms the row.
        const float x = marker->global_position().x;
        // With arrows at offsets 100 and 160 the zones run from 96 to 112 and from 156 to 172, and
        // the caption's zone ends at 96. The value between the arrows belongs to no zone.
        const float dec_start = x + marker->value_arrows.x - 4.0f;
        inc_start = x + marker->value_arrows.y - 4.0f;
        if (part < 0) return Rect2{{dec_start, top}, {16.0f, bottom - top}};
        if (part > 0) return Rect2{{inc_start, top}, {16.0f, bottom - top}};
        return Rect2{{left, top}, {std::max(0.0f, dec_start - left), bottom - top}};
    }
    // For options without arrows dec_end is still left and inc_start still right, so both side
    // parts come out empty and part 0 covers the whole width.
    if (part < 0)
        return dec_end > left ? Rect2{{left, top}, {dec_end - left, bottom - top}} : Rect2{};
    if (part > 0)
        return inc_start < right ? Rect2{{inc_start, top}, {right - inc_start, bottom - top}}
                                 : Rect2{};
    return Rect2{{dec_end, top}, {inc_start - dec_end, bottom - top}};
}

// Fills the controller's vector with one area per option and keeps the extra "<" and ">" areas in
// value_areas_. It works once; a call that comes before the controller or tree is there changes
// nothing and can be repeated.
void OptionList::make_clickable_areas() {
    if (areas_made_ || !Global::get().mobile || !controller || !tree()) return;
    std::vector<sb::Handle<sb::Node>>* areas = controller->get_clickable_areas();
    // A menu that lays its own areas keeps them.
    if (!areas || !areas->empty()) return;
    areas_made_ = true;
    sb::Handle<OptionList> self(this);
    auto make = [&](int index, int part) -> ClickableArea* {
        sb::Node2D* option = options[static_cast<size_t>(index)].get();
        if (!option) return nullptr;
        // The area becomes a child of its option node, while the lists hold handles only.
        auto* area = option->add<ClickableArea>("clickable_area");
        area->options = this;
        area->action = part < 0   ? ClickableArea::Action::Decrease
                       : part > 0 ? ClickableArea::Action::Increase
                                  : ClickableArea::Action::Accept;
        // The rectangle is worked out on each call from the index passed in, so it follows a row
        // whose text changed or an option that moved up. Only the part is fixed.
        area->world_rect_of = [self, part](int i) {
            OptionList* list = self.get();
            return list ? list->click_rect(i, part) : Rect2{};
        };
        return area;
    };
    for (size_t i = 0; i < options.size(); ++i) {
        const int index = static_cast<int>(i);
        // A null result is stored too, since remove_option() relies on entry i belonging to option
        // i.
        areas->push_back(make(index, 0));
        const sb::Node2D* option = options[i].get();
        const auto* marker = dynamic_cast<const OptionMarker*>(option);
        if (!dynamic_cast<const OptionRow*>(option) && !(marker && marker->has_value_arrows()))
            continue;
        for (int part : {-1, +1})
            if (ClickableArea* a = make(index, part)) value_areas_.push_back(a);
    }
}

// Moves the arrow at once but reports the selection later, so code that runs right after this call
// comes before the option_selected listeners. Re-selecting with -1 emits -1, not the current
// index; listeners that need it must ask get_current_selection().
void OptionList::select_option(int index) {
    if (index != -1 && !valid_index(index)) return;
    if (index != -1) current_selection_ = index;
    sb::Handle<sb::Node> self(this);
    call_deferred([this, self, index] {
        if (self) option_selected.emit(index);
    });
    if (!valid_index(current_selection_)) return;
    place_arrow(current_selection_);
}

// Does nothing without an arrow. The position is global, so the arrow need not be a child of the
// list.
void OptionList::place_arrow(int index) {
    sb::Node2D* arrow = selection_arrow.get();
    if (!arrow) return;
    arrow->set_global_position(arrow_position(index));
}

Vec2 OptionList::arrow_position(int index) const {
    if (!valid_index(index)) return {};
    const sb::Node2D* option = options[static_cast<size_t>(index)].get();
    if (!option) return {};
    Vec2 at = option->global_position();
    std::string text;
    Vec2 result;
    if (auto* row = dynamic_cast<const OptionRow*>(option)) {
        auto labels = row->labels();
        if (!labels.empty()) text = labels.front()->text;
        // The arrow is 7 pixels high; for a row of height 16 this puts its top at 8 - 3 = 5.
        result = {at.x + row->content_start() - ARROW_GAP,
                  std::ceil(at.y + row->height / 2.0f - 3.0f)};
    } else if (auto* label = dynamic_cast<const sb::Label*>(option)) {
        text = label->text;
        float width = text_width(label->text);
        float start = 0.0f;
        // A label without a width of its own draws from its position, so start stays 0. With width
        // 200, centred, and a text of 48, start is 76 and the arrow goes to 76 - 14 = 62.
        if (label->size.x > 0.0f) {
            if (label->horizontal_alignment == HorizontalAlignment::Center)
                start = std::floor((label->size.x - width) / 2.0f);
            else if (label->horizontal_alignment == HorizontalAlignment::Right)
                start = label->size.x - width;
        }
        float height = label->size.y > 0.0f ? label->size.y : 16.0f;
        result = {at.x + start - ARROW_GAP, std::ceil(at.y + height / 2.0f - 3.0f)};
    } else {
        result = {at.x - ARROW_GAP, at.y + 2.0f};
    }
    Global& global = Global::get();
    // In non-Latin languages the arrow goes 2 pixels higher, except for a row that begins with
    // "<". A marker leaves the text empty and so is raised too.
    if (global.is_non_latin(global.language) && text != "<") result.y -= 2.0f;
    return result;
}

void OptionList::toggle_selection_arrow(int device) {
    sb::Node2D* arrow = selection_arrow.get();
    if (device == GeneralInputController::DEVICE_TOUCH) {
        if (arrow) arrow->visible = false;
        return;
    }
    if (arrow) arrow->visible = true;
    // A list not in use (a closed question, the menu under an open one) may share the arrow of
    // the list in use: only that list places it and swallows the next press.
    if (!active && activation_countdown_ == 0) return;
    // While an activation is pending, activation_option_ replaces this choice when the countdown
    // ends. The flag below is cleared by the next move or confirmation; changing a value neither
    // tests nor clears it.
    select_option(0);
    ignore_next_option_selection_ = true;
}

// --- pointer and touch
// ----------------------------------------------------------------------------

Rect2 OptionList::option_rect(int index) const {
    if (!valid_index(index)) return {};
    const sb::Node2D* option = options[static_cast<size_t>(index)].get();
    if (!option || !option->is_visible_in_tree()) return {};
    Vec2 at = option->global_position();
    if (auto* row = dynamic_cast<const OptionRow*>(option)) {
        float width = 0.0f;
        auto labels = row->labels();
        for (auto* label : labels) width += text_width(label->text) + row->separation;
        if (!labels.empty()) width -= row->separation;
        return {{at.x + row->content_start(), at.y}, {width, row->height}};
    }
    if (auto* label = dynamic_cast<const sb::Label*>(option)) {
        float width = text_width(label->text);
        float start = 0.0f;
        if (label->size.x > 0.0f && label->horizontal_alignment == HorizontalAlignment::Center)
            start = std::floor((label->size.x - width) / 2.0f);
        else if (label->size.x > 0.0f && label->horizontal_alignment == HorizontalAlignment::Right)
            start = label->size.x - width;
        return {{at.x + start, at.y}, {width, label->size.y > 0.0f ? label->size.y : 16.0f}};
    }
    // A value row: the line to the right of its point, up to its ">" when it has one.
    float width = 200.0f;
    if (auto* marker = dynamic_cast<const OptionMarker*>(option);
        marker && marker->has_value_arrows())
        width = marker->value_arrows.y + 8.0f + ARROW_GAP;
    return {{at.x - ARROW_GAP, at.y - 6.0f}, {width, 16.0f}};
}

// Where the slack of two neighbours overlaps, the earlier option wins.
int OptionList::option_at(Vec2 point) const {
    for (size_t i = 0; i < options.size(); ++i) {
        Rect2 r = option_rect(static_cast<int>(i));
        if (r.size.x <= 0.0f) continue;
        // A little slack around the text, as fingers and pointers are not exact.
        if (point.x >= r.position.x - 4.0f && point.x < r.position.x + r.size.x + 4.0f &&
            point.y >= r.position.y - 2.0f && point.y < r.position.y + r.size.y + 2.0f)
            return static_cast<int>(i);
    }
    return -1;
}

// The countdown is tested besides active, since activate() on an active list leaves active set
// while the list waits.
bool OptionList::takes_pointer() const {
    if (!active || activation_countdown_ > 0 || !is_visible_in_tree()) return false;
    return true;
}

void OptionList::pointer_moved(Vec2 point) {
    if (!takes_pointer()) return;
    int index = option_at(point);
    // Motion events arrive in streams; stopping on the option already selected keeps the sound and
    // the signal to one per change.
    if (index < 0 || index == current_selection_) return;
    select_option(index);
    if (controller) controller->play_selection();
}

// Looks at each end of a row by itself, so a row showing only "<" still steps down. For a marker
// with arrows at 100 and 160, offsets from 96 up to 112 step down and those from 156 on step up;
// the stretch between counts as the option itself.
OptionList::PointerTarget OptionList::target_at(Vec2 point) const {
    PointerTarget target;
    target.option = option_at(point);
    if (target.option < 0) return target;
    if (auto* row =
            dynamic_cast<const OptionRow*>(options[static_cast<size_t>(target.option)].get())) {
        auto labels = row->labels();
        if (labels.size() >= 2) {
            const float left_end =
                labels.front()->global_position().x + text_width(labels.front()->text) + 4.0f;
            const float right_start = labels.back()->global_position().x - 4.0f;
            if (labels.front()->text == "<" && point.x < left_end)
                target.part = -1;
            else if (labels.back()->text == ">" && point.x >= right_start)
                target.part = +1;
        }
    }
    if (auto* marker =
            dynamic_cast<const OptionMarker*>(options[static_cast<size_t>(target.option)].get());
        marker && marker->has_value_arrows()) {
        const float x = point.x - marker->global_position().x;
        // The arrow's 8 px and a little slack either side.
        if (x >= marker->value_arrows.x - 4.0f && x < marker->value_arrows.x + 12.0f)
            target.part = -1;
        else if (x >= marker->value_arrows.y - 4.0f)
            target.part = +1;
    }
    return target;
}

void OptionList::act_on(PointerTarget target) {
    if (target.option < 0) return;
    // Starts the repeat timer as a key press would, so a direction held meanwhile does not repeat
    // straight after the click.
    cooldown_timer_ = cooldown_value_;
    if (target.part < 0) return decrease_from_click(target.option);
    if (target.part > 0) return increase_from_click(target.option);
    // Moves the arrow first; the signal is deferred, so accept_option() reaches the controller
    // before option_selected is emitted.
    select_option(target.option);
    accept_from_click(target.option);
}

void OptionList::pointer_pressed(Vec2 point) {
    if (!takes_pointer()) return;
    act_on(target_at(point));
}

void OptionList::mouse_pressed(Vec2 point) {
    // Forgets the previous press before the early returns, so a refused press cannot leave an old
    // target for the next release.
    mouse_down_ = {};
    if (!takes_pointer()) return;
    // The click that brings the window to the front was aimed at the window, not at an option.
    GeneralInputController* tracker = Global::get().general_input_controller.get();
    if (tracker && !tracker->takes_clicks()) return;
    mouse_down_ = target_at(point);
}

void OptionList::mouse_released(Vec2 point) {
    // Copied and cleared first, so one press acts at most once. A press that hit nothing must stop
    // below, since two empty targets would compare as equal.
    const PointerTarget down = mouse_down_;
    mouse_down_ = {};
    if (!takes_pointer() || down.option < 0) return;
    // Dragging off the option before letting go is how a player changes their mind.
    if (target_at(point) == down) act_on(down);
}

// Filters out events the list has no use for before doing any geometry. Inactive lists get this
// far too; takes_pointer() in the handlers turns them away.
void OptionList::on_input_event(const sb::InputEvent& event) {
    const bool mouse_button =
        event.type == sb::InputEventType::MouseButton && event.button_index == 1;
    const bool mouse_press = mouse_button && event.pressed;
    const bool mouse_release = mouse_button && !event.pressed;
    const bool mouse_motion = event.type == sb::InputEventType::MouseMotion;
    // A menu whose options have touch areas of their own leaves fingers to them.
    std::vector<sb::Handle<sb::Node>>* areas =
        controller ? controller->get_clickable_areas() : nullptr;
    const bool touch_press = event.type == sb::InputEventType::ScreenTouch && event.pressed &&
                             (!areas || areas->empty());
    if (!mouse_button && !mouse_motion && !touch_press) return;
    if (!tree()) return;
    // From window pixels to the world, through the view and its camera.
    sb::Display& display = tree()->service<sb::Display>();
    sb::ViewRect view = display.view_rect();
    // A view without area offers no usable mapping back to the world.
    if (view.width <= 0 || view.height <= 0) return;
    sb::ViewCamera camera;
    camera.centered = false;
    if (sb::Camera2D* current = sb::Camera2D::find_current(tree()->root()))
        camera = current->view_camera();
    // Takes off the view's offset inside the window: with view.x = 40, window x = 100 is 60 in the
    // view. The inverse of the camera's transform then turns that into a world point.
    Vec2 in_view{event.position.x - static_cast<float>(view.x),
                 event.position.y - static_cast<float>(view.y)};
    Vec2 world =
        camera.world_to_view({static_cast<float>(view.width), static_cast<float>(view.height)})
            .affine_inverse()
            .xform(in_view);
    if (mouse_motion)
        pointer_moved(world);
    else if (mouse_press)
        mouse_pressed(world);
    else if (mouse_release)
        mouse_released(world);
    else
        pointer_pressed(world);
}

// --- input ---------------------------------------------------------------------------------------

bool OptionList::pressed(const char* action, bool fresh) const {
    sb::InputMap& map = sb::InputMap::of(*tree());
    return fresh ? map.is_action_just_pressed(action) : map.is_action_pressed(action);
}

// Handles at most one action a frame: a fresh direction first, then a fresh confirmation, then the
// repeat of a held direction, and last the cancel request. The early returns keep that order.
void OptionList::process(double delta) {
    if (activation_countdown_ > 0) {
        // The press that activated this list belongs to another one: two frames pass first.
        if (--activation_countdown_ == 0) {
            select_option(activation_option_);
            active = true;
        }
        return;
    }
    if (!active) return;

    if (cooldown_timer_ > 0.0) cooldown_timer_ -= delta;
    const bool quick = menu_allows_quick_actions;
    struct Direction {
        const char* action;
        Move vertical_list;
        Move horizontal_list;
        bool is_vertical_input;
        bool needs_quick;
    };
    // The two Move columns swap roles with the layout: in a horizontal list left and right move
    // the selection while up and down change the value. The quick entries stand before the plain
    // ones, so they win when both report a press in the same frame.
    static const Direction directions[] = {
        {action::UI_UP, Move::Previous, Move::Decrease, true, false},
        {action::UI_DOWN, Move::Next, Move::Increase, true, false},
        {action::UI_LEFT_QUICK, Move::DecreaseQuick, Move::Previous, false, true},
        {action::UI_RIGHT_QUICK, Move::IncreaseQuick, Move::Next, false, true},
        {action::UI_LEFT, Move::Decrease, Move::Previous, false, false},
        {action::UI_RIGHT, Move::Increase, Move::Next, false, false},
    };
    auto move_for = [this](const Direction& d) {
        return horizontal ? d.horizontal_list : d.vertical_list;
    };

    // At most one fresh press a frame, in this order.
    for (const Direction& d : directions) {
        if (d.needs_quick && !quick) continue;
        if (pressed(d.action, true)) {
            // A fresh press waits the slow 0.2 seconds before its first repeat, even if the
            // interval had already become fast.
            cooldown_timer_ = COOLDOWN_SLOW;
            handle(move_for(d));
            update_interval();
            return;
        }
    }
    // Alt+Enter also involves the confirm key, so it must not count as a confirmation.
    if (pressed(action::UI_ACCEPT, true) && !pressed(action::ALT_ENTER, true)) {
        cooldown_timer_ = cooldown_value_;
        handle(Move::Accept);
        update_interval();
        return;
    }

    if (cooldown_timer_ <= TIMER_EPSILON) {
        const Direction* held = nullptr;
        for (const Direction& d : directions) {
            if (d.needs_quick && !quick) continue;
            if (pressed(d.action, false)) {
                held = &d;
                break;
            }
        }
        if (held) {
            // After block_combo() a held direction is ignored until a frame with the timer run out
            // finds no direction held. Fresh presses are handled earlier and still work.
            if (combo_blocked_) return;
            if (held->is_vertical_input)
                ++cooldown_combo_y_;
            else
                ++cooldown_combo_x_;
            // The count just grown decides this repeat's interval already.
            if (reached_fast_count()) cooldown_value_ = COOLDOWN_FAST;
            cooldown_timer_ = cooldown_value_;
            handle(move_for(*held));
            // Leaves without update_interval(), which would otherwise see nothing wrong with the
            // fresh timer, yet the counts must survive from one repeat to the next; they are
            // cleared only when the timer runs out with nothing held.
            return;
        }
        if (pressed(action::UI_CANCEL, true)) {
            if (controller) controller->cancel();
        } else {
            combo_blocked_ = false;
        }
    }
    update_interval();
}

// The opening press counts as the first step, hence the - 1: with a limit of 4 the third repeat is
// already followed by the short interval of 0.05 seconds. Either axis is enough, and -1 switches
// its axis off.
bool OptionList::reached_fast_count() const {
    return (combo_to_fast_cooldown.x != -1 && cooldown_combo_x_ >= combo_to_fast_cooldown.x - 1) ||
           (combo_to_fast_cooldown.y != -1 && cooldown_combo_y_ >= combo_to_fast_cooldown.y - 1);
}

// Called at the end of a frame. An expired timer means that no direction is being repeated, so the
// counts and the slow interval start over; with time left the interval can only get faster.
void OptionList::update_interval() {
    if (cooldown_timer_ <= TIMER_EPSILON) {
        cooldown_combo_x_ = 0;
        cooldown_combo_y_ = 0;
        cooldown_value_ = COOLDOWN_SLOW;
    } else if (reached_fast_count()) {
        cooldown_value_ = COOLDOWN_FAST;
    }
}

void OptionList::handle(Move move) {
    switch (move) {
        case Move::Previous:
            return move_selection(-1);
        case Move::Next:
            return move_selection(+1);
        case Move::Accept:
            return confirm();
        default:
            return change_value(move);
    }
}

// Also behind select_next() and select_previous(). From option 2 of 3, a step of +1 gives 0 with
// loop and stays at 2 without; staying still selects again, so the signal and sound come all the
// same. Only a list with a single option plays the invalid sound.
void OptionList::move_selection(int step) {
    if (ignore_next_option_selection_) {
        ignore_next_option_selection_ = false;
        return;
    }
    const int count = static_cast<int>(options.size());
    if (count == 0) return;
    int next = current_selection_ + step;
    if (next < 0) next = loop ? count - 1 : 0;
    if (next >= count) next = loop ? 0 : count - 1;
    select_option(next);
    if (!controller) return;
    if (count > 1) {
        controller->play_selection();
    } else if (UiSounds* sounds = controller->get_ui_sounds()) {
        sounds->play_invalid();
    }
}

void OptionList::change_value(Move move) {
    if (!controller) return;
    // Taken as a copy before the controller is called, so the string stays valid whatever the
    // controller does to the options.
    const std::string name = option_name(current_selection_);
    switch (move) {
        case Move::Decrease:
            controller->decrease(name, current_selection_);
            break;
        case Move::Increase:
            controller->increase(name, current_selection_);
            break;
        case Move::DecreaseQuick:
            controller->decrease_quick(name, current_selection_);
            break;
        case Move::IncreaseQuick:
            controller->increase_quick(name, current_selection_);
            break;
        default:
            break;
    }
}

// Swallows one confirmation after the arrow has come back, so the press that woke it does not also
// choose option 0. Clicks come through here as well and are held to the same flag.
void OptionList::confirm() {
    if (ignore_next_option_selection_) {
        ignore_next_option_selection_ = false;
        return;
    }
    if (controller) controller->accept_option(option_name(current_selection_), current_selection_);
}

void OptionList::accept_from_click(int index) {
    current_selection_ = index;
    confirm();
}

// Sets the index directly, so the step applies to the clicked row; neither the arrow nor
// option_selected is touched here.
void OptionList::decrease_from_click(int index) {
    current_selection_ = index;
    change_value(Move::Decrease);
}

void OptionList::increase_from_click(int index) {
    current_selection_ = index;
    change_value(Move::Increase);
}

}  // namespace sb::game
