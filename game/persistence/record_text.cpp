/*
 * Parses JSON text into a Value while bounding how much of it is kept. One cursor moves through
 * the text by recursive descent: value() looks at the first character and hands over to the reader
 * for that kind, and containers call value() again for their contents. Malformed text or too deep
 * nesting refuses the whole text, whereas values over the other bounds are still checked for
 * syntax but dropped. A null output pointer is what marks a value as dropped, and it passes down
 * to everything inside it. When the value budget shortens a list, a flag travels up so that the
 * object member holding it is removed whole.
 */
#include "game/persistence/record_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>

namespace sb::game {

namespace {

// Below this many keys an object finds a repeated key by looking at each; from it on, by index.
constexpr size_t RECORD_TEXT_INDEX_FROM = 16;

// Serves for one read: the cursor and the count of kept values are not reset. It holds pointers
// into the text and a reference to the limits, so both must outlive it.
class RecordTextReader {
  public:
    RecordTextReader(std::string_view text, const RecordTextLimits& limits)
        : p_(text.data()), end_(text.data() + text.size()), limits_(limits) {}

    // The text must hold exactly one value, with nothing but white space around it. A list at the
    // root has no member to remove, so it stays shortened if the budget cuts it.
    std::optional<Value> read() {
        // The library skips a byte order mark at the start.
        if (end_ - p_ >= 3 && p_[0] == '\xef' && p_[1] == '\xbb' && p_[2] == '\xbf') p_ += 3;
        Value root;
        skip_space();
        if (!value(&root, 0)) return std::nullopt;
        skip_space();
        if (p_ != end_) return std::nullopt;
        return root;
    }

  private:
    void skip_space() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    // Does not look at what follows the word: for "truex" it accepts "true", and the caller then
    // refuses the "x".
    bool literal(std::string_view word) {
        if (static_cast<size_t>(end_ - p_) < word.size() ||
            std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }

    // Containers count as values and keys do not. With a budget of 3, {"a":1,"b":2} uses it up:
    // the object, 1 and 2.
    bool over_budget() const { return kept_ >= limits_.max_values; }

    // Reads one value into `out`; a null `out` reads it without keeping it.
    bool value(Value* out, int depth) {
        if (p_ == end_) return false;
        // Dropped values are not counted. Nothing lowers the count again, even when a member is
        // removed later.
        if (out) ++kept_;
        switch (*p_) {
            case '{':
                return object(out, depth + 1);
            case '[':
                return array(out, depth + 1);
            case '"': {
                // The shared buffer can be moved from, since string() clears it before each use.
                if (!string(scratch_)) return false;
                if (out) *out = std::move(scratch_);
                return true;
            }
            case 't':
                if (!literal("true")) return false;
                if (out) *out = true;
                return true;
            case 'f':
                if (!literal("false")) return false;
                if (out) *out = false;
                return true;
            case 'n':
                if (!literal("null")) return false;
                if (out) *out = nullptr;
                return true;
            default:
                // Any character that starts no other kind ends up here, and number() refuses it
                // unless it is a minus sign or a digit.
                return number(out);
        }
    }

    bool object(Value* out, int depth) {
        // The outermost container has depth 1, so with a limit of 2, [[1]] passes and [[[1]]]
        // fails. This also holds for dropped values, because it is what bounds the recursion.
        if (depth > limits_.max_depth) return false;
        ++p_;
        Value::object_t* members = nullptr;
        if (out) {
            *out = Value::object();
            members = &out->get_ref<Value::object_t&>();
        }
        // Maps a key to its position in `members`. It stays empty while the object is small;
        // place() fills it on first need.
        std::unordered_map<std::string, size_t> index;
        skip_space();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        std::string key;
        for (;;) {
            skip_space();
            // Insisting on a quote here also refuses a trailing comma, as in {"a":1,}.
            if (p_ == end_ || *p_ != '"' || !string(key)) return false;
            skip_space();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            skip_space();
            Value* slot = nullptr;
            if (members) slot = place(*members, index, key);
            // The slot points into `members`, where a later insertion may move it. It is used up
            // before the next place() call.
            if (!value(slot, depth)) return false;
            // The flag can still be set while the rest of a cut list is being read. An object in
            // that rest has no slots, so it leaves the flag for the member that holds the list.
            if (cut_ && slot) drop(*members, index, slot);
            skip_space();
            if (p_ == end_) return false;
            if (*p_ == '}') {
                ++p_;
                return true;
            }
            if (*p_ != ',') return false;
            ++p_;
        }
    }

    // A member whose value lost a part: gone whole, as a skipped key is.
    void drop(Value::object_t& members, std::unordered_map<std::string, size_t>& index,
              Value* slot) {
        // Cleared here so that only the nearest member goes and the objects further out stay.
        cut_ = false;
        for (auto it = members.begin(); it != members.end(); ++it) {
            // Found by address, since a repeated key may have reused a slot in the middle rather
            // than the last one.
            if (&it->second != slot) continue;
            members.erase(it);
            index.clear();  // places moved; built anew when needed
            return;
        }
    }

    // Where the value of `key` goes: its earlier place, a new one, or null to skip it.
    Value* place(Value::object_t& members, std::unordered_map<std::string, size_t>& index,
                 std::string& key) {
        // The order of the checks matters: the overall budget comes first, then the search for an
        // earlier place, then a new one. A repeated key gets its first slot back, so
        // {"a":1,"b":2,"a":3} ends as a = 3, b = 2 in that order.
        if (over_budget()) {
            // Only a plain value of a kept key still fits.
            const bool plain = p_ != end_ && *p_ != '{' && *p_ != '[';
            if (!plain || !limits_.keep_past_bound || !limits_.keep_past_bound(key)) return nullptr;
        }
        if (members.size() < RECORD_TEXT_INDEX_FROM) {
            for (auto& member : members)
                if (member.first == key) return &member.second;
        } else {
            // Past the bound a key the caller does not keep is skipped, repeated or not.
            const bool kept_past_bound = limits_.keep_past_bound && limits_.keep_past_bound(key);
            // This check comes before the lookup, so a repeated key past the bound keeps its
            // earlier value unless the caller asked to keep that key.
            if (members.size() >= limits_.max_object_keys && !kept_past_bound) return nullptr;
            // Built when the object first reaches 16 members, and again after drop() has emptied
            // it.
            if (index.empty())
                for (size_t i = 0; i < members.size(); ++i)
                    index.emplace((members.begin() + static_cast<std::ptrdiff_t>(i))->first, i);
            if (auto found = index.find(key); found != index.end())
                return &(members.begin() + static_cast<std::ptrdiff_t>(found->second))->second;
            // Must come before the insertion below: the current size is the new member's position,
            // and the key is moved away there.
            index.emplace(key, members.size());
        }
        // The null is a placeholder that value() overwrites.
        members.emplace_back(std::move(key), nullptr);
        key = std::string();
        return &members.back().second;
    }

    bool array(Value* out, int depth) {
        if (depth > limits_.max_depth) return false;
        ++p_;
        Value::array_t* items = nullptr;
        if (out) {
            *out = Value::array();
            items = &out->get_ref<Value::array_t&>();
        }
        skip_space();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        for (;;) {
            skip_space();
            Value* slot = nullptr;
            // The item cap is tested before the budget, so a list that is merely too long is
            // shortened without being flagged: with a cap of 2, [1,2,3] stays as [1,2]. Once
            // `items` is null, the remaining items are only checked for syntax.
            if (items && items->size() >= limits_.max_list_items) items = nullptr;
            if (items && over_budget()) {
                cut_ = true;  // the list is no longer whole
                items = nullptr;
            }
            // Valid only until the next item is added, which may move the earlier ones.
            if (items) slot = &items->emplace_back();
            if (!value(slot, depth)) return false;
            skip_space();
            if (p_ == end_) return false;
            if (*p_ == ']') {
                ++p_;
                return true;
            }
            if (*p_ != ',') return false;
            ++p_;
        }
    }

    static int hex_digit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Moves the cursor only when all four digits are good. "00e9" gives 0xe9.
    bool hex4(unsigned& code) {
        if (end_ - p_ < 4) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            int d = hex_digit(p_[i]);
            if (d < 0) return false;
            code = code * 16 + static_cast<unsigned>(d);
        }
        p_ += 4;
        return true;
    }

    // Puts six bits in each following byte and the rest in the first. For 0xe9 the first byte is
    // 0xc0 | 3 = 0xc3 and the second 0x80 | 0x29 = 0xa9.
    static void append_utf8(std::string& s, unsigned code) {
        if (code < 0x80) {
            s += static_cast<char>(code);
        } else if (code < 0x800) {
            s += static_cast<char>(0xc0 | (code >> 6));
            s += static_cast<char>(0x80 | (code & 0x3f));
        } else if (code < 0x10000) {
            s += static_cast<char>(0xe0 | (code >> 12));
            s += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            s += static_cast<char>(0x80 | (code & 0x3f));
        } else {
            s += static_cast<char>(0xf0 | (code >> 18));
            s += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
            s += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            s += static_cast<char>(0x80 | (code & 0x3f));
        }
    }

    // One UTF-8 sequence of two to four bytes starting at p_, as RFC 3629 allows it.
    bool utf8_sequence(std::string& s) {
        const auto b = [&](ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
        const auto in = [](unsigned char c, unsigned char lo, unsigned char hi) {
            return c >= lo && c <= hi;
        };
        // The first byte fixes the length and the range of the second. The narrower ranges after
        // 0xe0 and 0xf0 shut out overlong forms, after 0xed the surrogate halves, and after 0xf4
        // anything above 0x10ffff. Each branch tests the bytes left before it looks at a later
        // one.
        const unsigned char c = b(0);
        const ptrdiff_t left = end_ - p_;
        int n = 0;
        if (in(c, 0xc2, 0xdf))
            n = left >= 2 && in(b(1), 0x80, 0xbf) ? 2 : 0;
        else if (c == 0xe0)
            n = left >= 3 && in(b(1), 0xa0, 0xbf) && in(b(2), 0x80, 0xbf) ? 3 : 0;
        else if (in(c, 0xe1, 0xec) || in(c, 0xee, 0xef))
            n = left >= 3 && in(b(1), 0x80, 0xbf) && in(b(2), 0x80, 0xbf) ? 3 : 0;
        else if (c == 0xed)
            n = left >= 3 && in(b(1), 0x80, 0x9f) && in(b(2), 0x80, 0xbf) ? 3 : 0;
        else if (c == 0xf0)
            n = left >= 4 && in(b(1), 0x90, 0xbf) && in(b(2), 0x80, 0xbf) && in(b(3), 0x80, 0xbf)
                    ? 4
                    : 0;
        else if (in(c, 0xf1, 0xf3))
            n = left >= 4 && in(b(1), 0x80, 0xbf) && in(b(2), 0x80, 0xbf) && in(b(3), 0x80, 0xbf)
                    ? 4
                    : 0;
        else if (c == 0xf4)
            n = left >= 4 && in(b(1), 0x80, 0x8f) && in(b(2), 0x80, 0xbf) && in(b(3), 0x80, 0xbf)
                    ? 4
                    : 0;
        // Zero covers a bad or cut-off sequence, and also first bytes that no branch takes: 0x80
        // to 0xc1 and above 0xf4.
        if (n == 0) return false;
        s.append(p_, static_cast<size_t>(n));
        p_ += n;
        return true;
    }

    // A string at p_ (on its opening quote) into `s`.
    bool string(std::string& s) {
        s.clear();
        ++p_;
        for (;;) {
            // Plain ASCII is copied a run at a time; the loop stops at whatever needs a closer
            // look.
            const char* run = p_;
            while (p_ != end_) {
                const auto c = static_cast<unsigned char>(*p_);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++p_;
            }
            s.append(run, static_cast<size_t>(p_ - run));
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            // Raw control characters, line breaks among them, must be written as escapes.
            if (c < 0x20) return false;
            if (c >= 0x80) {
                if (!utf8_sequence(s)) return false;
                continue;
            }
            // An escape.
            if (++p_ == end_) return false;
            const char e = *p_++;
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    s += e;
                    break;
                case 'b':
                    s += '\b';
                    break;
                case 'f':
                    s += '\f';
                    break;
                case 'n':
                    s += '\n';
                    break;
                case 'r':
                    s += '\r';
                    break;
                case 't':
                    s += '\t';
                    break;
                case 'u': {
                    unsigned code = 0;
                    if (!hex4(code)) return false;
                    if (code >= 0xdc00 && code <= 0xdfff) return false;  // a lone low half
                    if (code >= 0xd800 && code <= 0xdbff) {
                        unsigned low = 0;
                        // A high half is worth nothing alone, so the low half must follow at once
                        // as a second escape.
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                        p_ += 2;
                        if (!hex4(low) || low < 0xdc00 || low > 0xdfff) return false;
                        // Each half carries ten bits. For d83d and de00: 0x10000 + (0x3d << 10) +
                        // 0x200 = 0x1f600.
                        code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                    }
                    append_utf8(s, code);
                    break;
                }
                default:
                    return false;
            }
        }
    }

    // Checks the grammar by hand first and converts afterwards, because from_chars alone would
    // accept forms such as "01" or "inf".
    bool number(Value* out) {
        const char* start = p_;
        bool negative = false;
        if (p_ != end_ && *p_ == '-') {
            negative = true;
            ++p_;
        }
        const auto digit = [&] { return p_ != end_ && *p_ >= '0' && *p_ <= '9'; };
        if (!digit()) return false;
        // Nothing may follow a leading zero directly: "01" reads as 0, and the caller then refuses
        // the "1".
        if (*p_ == '0')
            ++p_;
        else
            while (digit()) ++p_;
        bool integer = true;
        if (p_ != end_ && *p_ == '.') {
            integer = false;
            ++p_;
            if (!digit()) return false;
            while (digit()) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            integer = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digit()) return false;
            while (digit()) ++p_;
        }
        // Negative numbers are stored as signed and the others as unsigned, so whole numbers up to
        // 18446744073709551615 stay exact.
        if (integer) {
            if (negative) {
                int64_t v = 0;
                auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    if (out) *out = v;
                    return true;
                }
            } else {
                uint64_t v = 0;
                auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    if (out) *out = v;
                    return true;
                }
            }
            // Too large for an integer: a real, as the library reads it.
        }
        double d = 0.0;
        auto r = std::from_chars(start, p_, d);
        // from_chars gives this code both for too small and too large, without a usable value;
        // strtod tells them apart.
        if (r.ec == std::errc::result_out_of_range) {
            // Underflow reads as a tiny number or zero; overflow is refused below.
            const std::string copy(start, p_);
            d = std::strtod(copy.c_str(), nullptr);
        } else if (r.ec != std::errc() || r.ptr != p_) {
            return false;
        }
        // 1e400 becomes infinite and is refused here, which fails the whole text.
        if (!std::isfinite(d)) return false;
        if (out) *out = d;
        return true;
    }

    // The next unread character; equal to `end_` when the text is used up, so it is compared
    // before each read.
    const char* p_;
    const char* end_;
    const RecordTextLimits& limits_;
    std::string scratch_;
    size_t kept_ = 0;
    // A list lost items: the nearest object member holding it goes.
    bool cut_ = false;
};

}  // namespace

std::optional<Value> read_record_text(std::string_view text, const RecordTextLimits& limits) {
    return RecordTextReader(text, limits).read();
}

}  // namespace sb::game
