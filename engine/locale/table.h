#pragma once
// Localisation table: term key -> display text, read from a CSV file with the
// columns key,text (see csv.h). A first record "key,text" is a header and is
// skipped. Records with an empty key or a field count other than two are
// skipped with a warning naming the line (a text that holds a comma must be
// quoted); a repeated key keeps its last text, with a warning.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine::locale {

class Table {
 public:
  // Replaces the content with the file's. False, with an error line, when the
  // file cannot be read or a quoted field is never closed (the terms before
  // that point are kept).
  bool LoadFile(const std::filesystem::path& path);
  // The same from text; `source` names it in log lines.
  bool LoadText(std::string_view csv, std::string_view source = "locale table");

  void Set(std::string term, std::string text);
  void Clear() { terms_.clear(); }
  std::size_t Size() const { return terms_.size(); }

  // The text of `term`, or none when the table has no such term. The
  // right-to-left options are accepted for callers written for every
  // language; the table holds French, which is left to right, so they change
  // nothing.
  std::optional<std::string> Translate(std::string_view term, bool fixRightToLeft = false,
                                       int maxLineLengthRightToLeft = 0, bool ignoreRightToLeftNumbers = false) const;

 private:
  std::map<std::string, std::string, std::less<>> terms_;
};

}  // namespace engine::locale
