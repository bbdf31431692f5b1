/*
 * Splits CSV text into records in one forward pass over a single index. Each turn of the outer
 * loop consumes a blank line, a comment or one whole record, and the inner loop gathers that
 * record's fields. The line counter moves with the index, so records and the quoting error can
 * both refer to source lines.
 */
#include "engine/locale/csv.h"

namespace engine::locale {

CsvDocument ParseCsv(std::string_view text, bool allowComments) {
  CsvDocument doc;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

  std::size_t i = 0;
  int line = 1;
  const std::size_t n = text.size();
  auto atLineEnd = [&](std::size_t at) { return at >= n || text[at] == '\n' || text[at] == '\r'; };
  // Takes CRLF as one break, so it counts as a single line.
  auto skipLineBreak = [&] {
    if (i < n && text[i] == '\r') ++i;
    if (i < n && text[i] == '\n') ++i;
    ++line;
  };

  while (i < n) {
    // Start of a record.
    if (atLineEnd(i)) {  // blank line
      skipLineBreak();
      continue;
    }
    if (allowComments && text[i] == '#') {
      while (!atLineEnd(i)) ++i;
      skipLineBreak();
      continue;
    }
    CsvRecord record;
    record.line = line;
    for (;;) {
      std::string field;
      if (i < n && text[i] == '"') {
        const int quoteLine = line;
        ++i;
        bool closed = false;
        while (i < n) {
          char c = text[i];
          if (c == '"') {
            if (i + 1 < n && text[i + 1] == '"') {
              field.push_back('"');
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          // Counting LF alone makes a CRLF inside quotes one line; both characters stay in the
          // field.
          if (c == '\n') ++line;
          field.push_back(c);
          ++i;
        }
        if (!closed) {
          doc.error = "quoted field never closed";
          doc.errorLine = quoteLine;
          return doc;
        }
        // Tolerated: characters between the closing quote and the separator.
        while (i < n && text[i] != ',' && !atLineEnd(i)) field.push_back(text[i++]);
      } else {
        while (i < n && text[i] != ',' && !atLineEnd(i)) field.push_back(text[i++]);
      }
      record.fields.push_back(std::move(field));
      if (i < n && text[i] == ',') {
        // A comma promises another field, even at the end of the text: "a," gives "a" and "".
        ++i;
        continue;
      }
      break;
    }
    doc.records.push_back(std::move(record));
    if (i < n) skipLineBreak();
  }
  return doc;
}

}  // namespace engine::locale
