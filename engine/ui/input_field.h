#pragma once
// InputField: a single-line editable text.
// - Focus: the field edits while it is the EventSystem's selected object and
//   interactable (a press selects it). onSelect(text) on selection; onEndEdit(text)
//   once per edit, on Return or when it loses the selection (Return also deselects).
// - SetText stores the text (cut to characterLimit code points, 0 = no limit) and
//   raises onValueChanged(text) only when the stored text changes; a listener may write
//   back into the field (SetText from inside onValueChanged): that nested change is
//   raised in turn, and a write of the same value raises nothing, so a listener that
//   normalises the text ends the chain. SetTextWithoutNotify is silent.
// - Keyboard while focused: typed text is inserted at the caret one character at a
//   time (each raising onValueChanged), control characters skipped, characters the
//   content type refuses dropped, nothing beyond the limit; Backspace / Delete remove
//   before / after the caret; Left / Right / Home / End move it. Caret positions count
//   code points.
// - Display: textComponent shows the text (rich-text tags off), as bullets (U+2022)
//   for Password / Pin; placeholder is enabled only while the text is empty.
#include <string>

#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_events.h"

namespace engine::ui {

class InputField : public Selectable, public IKeyboardHandler {
  ENGINE_COMPONENT(InputField)
 public:
  enum class ContentType { Standard, Password, Pin, IntegerNumber, DecimalNumber, Alphanumeric, EmailAddress };

  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;
  UiEvent<const std::string&> onSelect;
  UiEvent<const std::string&> onDeselect;

  const std::string& GetText() const { return text_; }
  void SetText(const std::string& text) { Set(text, true); }
  void SetTextWithoutNotify(const std::string& text) { Set(text, false); }
  int CharacterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);
  int CaretPosition() const { return caret_; }
  void SetCaretPosition(int position);
  bool IsFocused() const { return focused_; }
  // What the text component shows (bullets for passwords).
  std::string DisplayText() const;

  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(const std::string& utf8) override;
  void OnKey(const KeyEvent& key) override;

 protected:
  void OnActivate() override;
  void OnStart() override { UpdateDisplay(); }

 private:
  void Set(const std::string& text, bool notify);
  void EndEdit();
  bool Accepts(char32_t c, int position) const;
  void UpdateDisplay();
  int Length() const;

  std::string text_;
  int characterLimit_ = 0;
  int caret_ = 0;
  bool focused_ = false;
};

// UTF-8 helpers (code points).
int Utf8Length(const std::string& s);
// Byte offset of code point index i (clamped to the end).
size_t Utf8Offset(const std::string& s, int i);
std::u32string Utf8Decode(const std::string& s);
std::string Utf8Encode(char32_t c);

}  // namespace engine::ui
