/*
 * Folds UTF-8 text to lower-case unaccented form and exposes the same routine to SQL, so a query
 * and C++ code fold alike. FoldText walks the bytes, looks two-byte characters up in a Latin-1
 * table and copies what it cannot fold. RegisterSqlFunctions must run on a connection before its
 * SQL calls fold().
 */
#include "server/src/text_fold.h"

#include <sqlite3.h>

namespace palmares::server {

namespace {

// Latin-1 supplement U+00C0..U+00FF folded; "" keeps the code point as it is.
const char* FoldLatin1(unsigned cp) {
  static const char* table[64] = {
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   // C0-CF
      "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "",  "ss",  // D0-DF
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   // E0-EF
      "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "",  "y"};  // F0-FF
  return (cp >= 0xC0 && cp <= 0xFF) ? table[cp - 0xC0] : "";
}

void FoldFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  // Fetch the text before the size: sqlite3_value_text may convert the value, and the byte count
  // must describe the converted form.
  const unsigned char* text = sqlite3_value_text(argv[0]);
  int size = sqlite3_value_bytes(argv[0]);
  std::string folded = FoldText(std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(size)));
  // SQLITE_TRANSIENT makes SQLite copy the result, since folded dies on return.
  sqlite3_result_text(ctx, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::string FoldText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
      ++i;
      continue;
    }
    size_t len = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of input is copied byte by byte, which keeps s[i + 1] in
    // bounds.
    if (i + len > s.size()) len = 1;
    unsigned cp = 0;
    // É is C3 89: (3 << 6) | 9 = 0xC9, table entry 9, "e". Other lengths leave cp at 0, so their
    // bytes pass through unchanged.
    if (len == 2) cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
    const char* folded = FoldLatin1(cp);
    if (cp == 0x152 || cp == 0x153) folded = "oe";  // Œ œ
    if (*folded) {
      out += folded;
    } else {
      out.append(s.substr(i, len));
    }
    i += len;
  }
  return out;
}

void RegisterSqlFunctions(Database& db) {
  sqlite3_create_function(db.Handle(), "fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, FoldFunction,
                          nullptr, nullptr);
}

}  // namespace palmares::server
