#pragma once
// A spreadsheet's CSV or TSV export, read as the rows of a table (table_rows.h). The text is
// UTF-8 already (see decode_text).

#include <string_view>

#include "question_formats/drafts/table_rows.h"

namespace quiz::formats {

enum class Delimiter : char { comma = ',', tab = '\t' };

// Reads the rows of a table as spreadsheets write and read it (RFC 4180), handing each draft to
// `sink`: a cell that starts with a quote may hold the delimiter, quotes ("") and line breaks up
// to its closing quote. A quote anywhere else is text, and so is a cell's opening quote when its
// closing quote is followed by more text (`"Hamlet" by Shakespeare?`): that cell is read as it
// stands, up to the next delimiter. A quote never closed is reported on its row, with the lines
// it takes in. Cells are kept exactly, spaces included. Rows whose cells are all empty give no
// draft; the header and the title above it are found as TableDrafts finds them.
TableHead read_table(std::string_view text, Delimiter delimiter, const DraftSink& sink);

}  // namespace quiz::formats
