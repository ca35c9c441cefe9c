/*
 * Splits the text in one pass over its bytes, gathering cells into a record and records into the
 * result. in_quotes decides whether commas and line breaks end something or belong to the cell,
 * and line is counted only to report an unclosed quote.
 */
#include "engine/resource/csv.hpp"

namespace sb {

CsvResult parse_csv(std::string_view text) {
    CsvResult result;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    CsvRecord record;
    std::string cell;
    bool in_quotes = false;
    // Lets a text ending in "" yield its empty cell, which an empty cell and record alone would
    // not show.
    bool cell_was_quoted = false;
    size_t line = 1, quote_line = 0;
    auto end_record = [&] {
        record.push_back(std::move(cell));
        // A moved-from string has no set value, so it is cleared before reuse.
        cell.clear();
        cell_was_quoted = false;
        result.records.push_back(std::move(record));
        record.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_quotes) {
            if (c == '"') {
                // Inside quotes two quotes stand for one: "a""b" gives a"b.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    cell.push_back('"');
                    ++i;
                } else {
                    in_quotes = false;
                }
            } else {
                if (c == '\n') ++line;
                cell.push_back(c);
            }
            continue;
        }
        switch (c) {
            case '"':
                if (cell.empty() && !cell_was_quoted) {
                    in_quotes = true;
                    cell_was_quoted = true;
                    quote_line = line;
                } else {
                    cell.push_back(c);  // a stray quote inside a plain cell is kept as it is
                }
                break;
            case ',':
                record.push_back(std::move(cell));
                cell.clear();
                cell_was_quoted = false;
                break;
            case '\r':
                if (i + 1 < text.size() && text[i + 1] == '\n') break;  // CRLF: the LF ends it
                ++line;
                end_record();
                break;
            case '\n':
                ++line;
                // A blank line gives a record with one empty cell.
                end_record();
                break;
            default:
                cell.push_back(c);
        }
    }
    if (in_quotes) {
        // The record being read is dropped; the finished ones are returned.
        result.error =
            "a quoted cell opened on line " + std::to_string(quote_line) + " is never closed";
        return result;
    }
    // The last record needs no line break after it.
    if (!cell.empty() || !record.empty() || cell_was_quoted) end_record();
    return result;
}

}  // namespace sb
