/*
 * Looks a term up in one shared table and puts a single argument into the result. When the term
 * itself serves as the fallback format, its placeholders are filled as well.
 */
#include "client/ui/string_concat_localize.h"

namespace {
// Composite formatting with one argument: "{0}" takes the value, "{{" and "}}" are braces.
std::string FormatOne(std::string_view format, std::string_view value) {
  std::string out;
  out.reserve(format.size() + value.size());
  // A single pass that never rescans the inserted value, so braces inside it stay literal. "{{0}}"
  // comes out as "{0}".
  for (size_t i = 0; i < format.size(); ++i) {
    if (format.compare(i, 3, "{0}") == 0) {
      out.append(value);
      i += 2;
    } else if (format.compare(i, 2, "{{") == 0 || format.compare(i, 2, "}}") == 0) {
      out.push_back(format[i]);
      ++i;
    } else {
      out.push_back(format[i]);
    }
  }
  return out;
}
}  // namespace

engine::locale::Table& StringConcatLocalize::Table() {
  // Built on the first call, so it is ready whenever a caller first needs it.
  static engine::locale::Table table;
  return table;
}

bool StringConcatLocalize::LoadTable(const std::string& path) { return Table().LoadFile(path); }

std::string StringConcatLocalize::Localize(std::string_view _localizedText, std::optional<std::string_view> _text) {
  std::string_view text = _text ? *_text : std::string_view();
  auto translation = Table().Translate(_localizedText, true, 0, true);
  std::string_view format = (translation && !translation->empty()) ? std::string_view(*translation) : _localizedText;
  return FormatOne(format, text);
}
