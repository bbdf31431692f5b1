#pragma once
// How the profile screens write names: the organisation's level word taken off a name, and
// a value set in the semi-bold face after its caption.
#include <string>

namespace ProfileNames {

// The semi-bold face of the rich-text labels, switched on before a value.
inline constexpr const char* kSemiBoldTag = "<font=dorvane_semi_bold SDF>";

// When `name` begins with `word` as a whole word, every whole-word occurrence of it removed
// and the blanks trimmed ("Equipe Equipe Nord" -> "Nord"); otherwise `name` as it is
// ("Equipiers Nord", and "Equipe Equipiers" -> "Equipiers").
std::string StripLevelWord(const std::string& name, const std::string& word);

// Localize(term, semi-bold tag + escaped value); a caption that has no place for the value
// ("Équipe :") gets it after a blank. The value is someone's words: its tags show as text.
std::string Captioned(const char* term, const std::string& value);

}  // namespace ProfileNames
