/*
 * Runs each reader with a callback that appends a copy of every draft it hands on to a vector. The
 * helper then returns that vector together with what the reader gives at its end: a table head's
 * title lines, header line and ignored columns, or a Moodle refusal's fault, line and encoding.
 * collected_rows drives TableDrafts directly, one row at a time, and calls finish before it reads
 * head.
 */
#pragma once
// The drafts that a reader hands on one at a time, collected, for the tests that look at all of
// them at once.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "question_formats/drafts/table_rows.h"
#include "question_formats/moodle/moodle_xml.h"
#include "question_formats/text/aiken.h"
#include "question_formats/text/csv.h"

namespace quiz::testing {

// A table reader's result; the field order matches the brace list built by collected.
struct CollectedTable {
  std::vector<int> title_lines{};
  std::optional<int> header_line{};
  std::vector<formats::IgnoredColumn> ignored_columns{};
  std::vector<formats::Draft> drafts{};
};

inline CollectedTable collected(const formats::TableHead& head,
                                std::vector<formats::Draft> drafts) {
  // Copies the head's three fields and moves the drafts in, in the order CollectedTable declares
  // them.
  return {head.title_lines, head.header_line, head.ignored_columns, std::move(drafts)};
}

inline CollectedTable collected_table(std::string_view text, formats::Delimiter delimiter) {
  std::vector<formats::Draft> drafts;
  const formats::TableHead head = formats::read_table(
      text, delimiter, [&](const formats::Draft& draft) { drafts.push_back(draft); });
  return collected(head, std::move(drafts));
}

inline CollectedTable collected_rows(std::vector<formats::TableRow> rows) {
  std::vector<formats::Draft> drafts;
  formats::TableDrafts table([&](const formats::Draft& draft) { drafts.push_back(draft); });
  // Each row is moved into the table, so rows is left holding moved-from values.
  for (formats::TableRow& row : rows) table.take(std::move(row));
  // finish comes after the last row and before head() is read.
  table.finish();
  return collected(table.head(), std::move(drafts));
}

inline std::vector<formats::Draft> collected_aiken(std::string_view text) {
  std::vector<formats::Draft> drafts;
  formats::read_aiken(text, [&](const formats::Draft& draft) { drafts.push_back(draft); });
  return drafts;
}

// A Moodle read's result; the refusal's fault, line and encoding are kept whether or not any
// drafts came.
struct CollectedMoodle {
  formats::MoodleFault fault{};
  int line{};
  std::string encoding{};
  std::vector<formats::Draft> drafts{};
};

inline CollectedMoodle collected_moodle(std::string_view xml) {
  CollectedMoodle read;
  formats::MoodleRefusal refusal = formats::read_moodle_xml(
      xml, [&](const formats::Draft& draft) { read.drafts.push_back(draft); });
  read.fault = refusal.fault;
  read.line = refusal.line;
  // The refusal is a local about to end, so its encoding is moved rather than copied.
  read.encoding = std::move(refusal.encoding);
  return read;
}

}  // namespace quiz::testing
