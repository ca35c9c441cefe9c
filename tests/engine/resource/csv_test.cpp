/*
 * Feeds short texts to parse_csv and compares whole lists of records. CsvResult carries the error
 * and the records side by side, so a text that fails part way can still be checked for the records
 * before the fault.
 */
#include <gtest/gtest.h>

#include "engine/resource/csv.hpp"

namespace sb {
namespace {

using Records = std::vector<CsvRecord>;

TEST(Csv, QuotingLineBreaksAndBlankLines) {
    struct Row {
        const char* name;
        std::string text;
        Records records;
    };
    // In the doubled quote row the parser sees k,"say ""hi""" and each inner pair becomes one
    // quote mark. A line break ends a record and does not start another, so "a\n\nb\n" gives three
    // records, not four.
    const Row rows[] = {
        {"plain", "id,en,es\nyes,Yes,Sí\n", {{"id", "en", "es"}, {"yes", "Yes", "Sí"}}},
        {"no final line break", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"quoted comma", "k,\"one, two\",x\n", {{"k", "one, two", "x"}}},
        {"doubled quote", "k,\"say \"\"hi\"\"\"\n", {{"k", "say \"hi\""}}},
        {"line break inside quotes", "k,\"line 1\nline 2\",z\n", {{"k", "line 1\nline 2", "z"}}},
        {"CRLF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"byte-order mark", "\xEF\xBB\xBFid,en\n", {{"id", "en"}}},
        {"empty cells", "k,,x,\n", {{"k", "", "x", ""}}},
        {"blank lines stay as one empty cell", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        {"empty quoted cell", "k,\"\"\n", {{"k", ""}}},
        {"bad UTF-8 passes through", "k,\xff\xfe\n", {{"k", "\xff\xfe"}}},
    };
    for (const Row& row : rows) {
        CsvResult r = parse_csv(row.text);
        EXPECT_EQ(r.error, "") << row.name;
        EXPECT_EQ(r.records, row.records) << row.name;
    }
}

TEST(Csv, AnUnclosedQuoteIsReportedWithItsLine) {
    CsvResult r = parse_csv("a,b\nk,\"never closed\nmore\n");
    EXPECT_NE(r.error.find("line 2"), std::string::npos) << r.error;
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0], (CsvRecord{"a", "b"}));
}

}  // namespace
}  // namespace sb
