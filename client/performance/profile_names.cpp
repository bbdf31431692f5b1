/*
 * Prepares names for display by working on whole words and on rich text, without keeping any
 * state.
 */
#include "client/performance/profile_names.h"

#include <vector>

#include "client/ui/string_concat_localize.h"
#include "engine/ui/rich_text.h"

namespace ProfileNames {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// The comparison is exact, case included. With the word "Equipe", "Nord Equipe" comes back
// untouched because its first word differs, and "Equipe" alone gives an empty string.
std::string StripLevelWord(const std::string& name, const std::string& word) {
  if (word.empty()) return name;
  // The blank-separated words, with the level word left out wherever it stands alone.
  std::vector<std::string> words;
  bool first = true, leading = false;
  for (size_t i = 0; i < name.size();) {
    if (IsBlank(name[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < name.size() && !IsBlank(name[end])) ++end;
    std::string w = name.substr(i, end - i);
    if (first) leading = w == word;
    first = false;
    words.push_back(std::move(w));
    i = end;
  }
  if (!leading) return name;
  std::string out;
  for (const std::string& w : words) {
    if (w == word) continue;
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

// The value is escaped before the tag is put in front, so the tag still works as markup. Searching
// the localized text for the marked value shows whether the caption had a place for it.
std::string Captioned(const char* term, const std::string& value) {
  const std::string marked = kSemiBoldTag + engine::ui::EscapeRichText(value);
  const std::string label = StringConcatLocalize::Localize(term, marked);
  return label.find(marked) != std::string::npos ? label : label + " " + marked;
}

}  // namespace ProfileNames
