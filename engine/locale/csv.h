#pragma once
// RFC 4180 CSV reading: fields separated by ",", records by LF or CRLF;
// a field in double quotes may hold commas, line breaks and doubled quotes
// (""). Additions for hand-edited files: a UTF-8 byte order mark is skipped,
// blank lines are skipped, and, when allowed, a line whose first character
// is "#" is a comment.
#include <string>
#include <string_view>
#include <vector>

namespace engine::locale {

struct CsvRecord {
  int line = 0;  // 1-based line where the record starts
  std::vector<std::string> fields;
};

struct CsvDocument {
  std::vector<CsvRecord> records;
  // Set when a quoted field is never closed; records before it are kept.
  std::string error;
  int errorLine = 0;
};

CsvDocument ParseCsv(std::string_view text, bool allowComments = true);

}  // namespace engine::locale
