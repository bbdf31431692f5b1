#pragma once
// The one way the application turns a localisation term into display text.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/locale/table.h"

class StringConcatLocalize {
 public:
  // The translation of `_localizedText` with "{0}" replaced by `_text` (none or empty:
  // the empty string). A term without translation shows the term key itself, so a
  // missing entry is visible on screen rather than a blank label.
  static std::string Localize(std::string_view _localizedText, std::optional<std::string_view> _text = std::nullopt);

  // The process-wide localisation table (filled from assets/locale/fr.csv at assembly).
  static engine::locale::Table& Table();
  // Replaces the table's content with the file's; false when it cannot be read.
  static bool LoadTable(const std::string& path);
};
