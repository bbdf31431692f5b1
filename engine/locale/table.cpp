/*
 * Fills the term map from CSV text and answers lookups from it. LoadFile reads the whole file into
 * memory and hands it to LoadText, which empties the map, lets ParseCsv split the text and stores
 * the usable records. A malformed record costs a warning, while a parser error makes the load
 * return false.
 */
#include "engine/locale/table.h"

#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/locale/csv.h"

namespace engine::locale {
namespace {

bool IsHeader(const CsvRecord& r) { return r.fields.size() == 2 && r.fields[0] == "key" && r.fields[1] == "text"; }

}  // namespace

bool Table::LoadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // The old terms go even when the file cannot be opened, as they do in LoadText.
    terms_.clear();
    Log::Error("[Locale] Cannot read localisation file " + path.string());
    return false;
  }
  std::string text{std::istreambuf_iterator<char>(in), {}};
  return LoadText(text, path.string());
}

bool Table::LoadText(std::string_view csv, std::string_view source) {
  terms_.clear();
  CsvDocument doc = ParseCsv(csv, /*allowComments=*/true);
  const std::string where(source);
  for (std::size_t k = 0; k < doc.records.size(); ++k) {
    CsvRecord& r = doc.records[k];
    // Only the first record can be a header; a later "key,text" is stored as an ordinary term.
    if (k == 0 && IsHeader(r)) continue;
    const std::string at = where + " line " + std::to_string(r.line);
    if (r.fields.size() != 2) {
      Log::Warning("[Locale] " + at + ": expected 2 fields (key,text), found " + std::to_string(r.fields.size()));
      continue;
    }
    if (r.fields[0].empty()) {
      Log::Warning("[Locale] " + at + ": empty key");
      continue;
    }
    auto [it, added] = terms_.insert_or_assign(std::move(r.fields[0]), std::move(r.fields[1]));
    // The key is read back from the map because r.fields[0] was passed on with std::move.
    if (!added) Log::Warning("[Locale] " + at + ": key \"" + it->first + "\" repeated, the last text is kept");
  }
  // Checked after the loop, so records parsed before the error are already stored.
  if (!doc.error.empty()) {
    Log::Error("[Locale] " + where + " line " + std::to_string(doc.errorLine) + ": " + doc.error);
    return false;
  }
  return true;
}

void Table::Set(std::string term, std::string text) { terms_.insert_or_assign(std::move(term), std::move(text)); }

std::optional<std::string> Table::Translate(std::string_view term, bool fixRightToLeft, int maxLineLengthRightToLeft,
                                            bool ignoreRightToLeftNumbers) const {
  auto it = terms_.find(term);
  if (it == terms_.end()) return std::nullopt;
  return it->second;
}

}  // namespace engine::locale
