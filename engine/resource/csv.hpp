// A strict reader of comma-separated text (RFC 4180 quoting): quoted cells may hold commas, line
// breaks and doubled double quotes. Line breaks may be LF or CRLF; a leading UTF-8 byte-order mark
// is skipped. Bytes are passed through untouched, so bad UTF-8 is kept for the caller to show.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sb {

using CsvRecord = std::vector<std::string>;

struct CsvResult {
    std::vector<CsvRecord> records;
    // Set when a quoted cell is never closed; the records read up to there are kept.
    std::string error;
};

CsvResult parse_csv(std::string_view text);

}  // namespace sb
