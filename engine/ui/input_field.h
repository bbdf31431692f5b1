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
//   content type refuses dropped, nothing beyond the limit; a selection is replaced by
//   the first typed character. Backspace / Delete remove the selection, else the
//   character before / after the caret; Left / Right / Home / End move the caret and
//   collapse the selection (Left / Right to its start / end), with Shift they extend
//   it. Caret and selection positions count code points. Return ends the edit
//   (onEndEdit), then selects nextOnSubmit when it can be selected, else deselects.
//   Tab is left to the EventSystem, which moves the selection on (ending the edit).
// - Pointer: a press on the focused field puts the caret at the glyph boundary nearest
//   to the press (from the text layout's glyph positions), except for the press that
//   focused it when selectAllOnFocus selected the whole text.
// - Display: textComponent shows the text (rich-text tags off), as bullets (U+2022)
//   for Password / Pin; placeholder is enabled only while the text is empty.
//   While focused, the field draws over its text (IOverlayDrawer, in the draw list, so
//   screenshots show it): the selection as a selectionColor band, or else the caret, a
//   caretWidth-wide bar of caretColor one line high at the caret's glyph boundary. The
//   caret blinks at caretBlinkRate blinks per second on the engine clock (Time::time),
//   visible for the first half of each blink; it restarts visible on focus, on every
//   edit and on every caret move (0: no blinking). Each toggle marks the picture dirty, and
//   the next toggle is the loop's deadline (Loop::RequestFrameAt): an idle loop wakes for it.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_events.h"

namespace engine::ui {

class InputField : public Selectable, public IKeyboardHandler, public IOverlayDrawer {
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
  // Caret and selection display.
  Color caretColor = Color::FromBytes(50, 50, 50);
  float caretWidth = 3;  // canvas units
  float caretBlinkRate = 0.85f;
  Color selectionColor = Color::FromBytes(168, 206, 255, 192);
  bool selectAllOnFocus = false;
  // Selected when Return ends an edit (null: Return deselects the field).
  Ref<Selectable> nextOnSubmit;

  const std::string& GetText() const { return text_; }
  void SetText(const std::string& text) { Set(text, true); }
  void SetTextWithoutNotify(const std::string& text) { Set(text, false); }
  int CharacterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);
  int CaretPosition() const { return caret_; }
  // Moves the caret and collapses the selection there.
  void SetCaretPosition(int position);
  // The selection runs between the anchor and the caret (empty when they are equal).
  int SelectionAnchor() const { return anchor_; }
  int SelectionStart() const { return std::min(anchor_, caret_); }
  int SelectionEnd() const { return std::max(anchor_, caret_); }
  bool HasSelection() const { return anchor_ != caret_; }
  void SetSelection(int anchor, int caret);
  void SelectAll() { SetSelection(0, Length()); }
  std::string SelectedText() const;
  // Focused, no selection, and in the shown half of the blink.
  bool IsCaretVisible() const;
  // x of a caret position in the text component's box (canvas units, from the box's left).
  float CaretBoxX(int position) const;
  // The caret position nearest to a world point (canvas units).
  int CaretPositionAt(Vector2 world) const;
  bool IsFocused() const { return focused_; }
  // What the text component shows (bullets for passwords).
  std::string DisplayText() const;

  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(const std::string& utf8) override;
  void OnKey(const KeyEvent& key) override;
  void OnPointerDown(PointerEventData& e) override;
  void PopulateOverlay(render::DrawList& out, const DrawContext& ctx) const override;

 protected:
  void OnActivate() override;
  void OnStart() override { UpdateDisplay(); }
  void OnFrame() override;

 private:
  void Set(const std::string& text, bool notify);
  void EndEdit();
  bool Accepts(char32_t c, int position) const;
  void UpdateDisplay();
  int Length() const;
  void MoveCaret(int caret, bool extend);
  void DeleteSelection();
  // The text component's layout at the raster scale the draw pass uses, and its caret
  // stops (see input_field_caret.cpp).
  struct CaretStop {
    size_t byte;  // in DisplayText()
    float x;      // box coordinates
    int line;
  };
  float TextRasterScale(float canvasScale) const;
  std::vector<CaretStop> CaretStops(const render::TextLayout& layout) const;
  float StopX(const std::vector<CaretStop>& stops, const render::TextLayout& layout, int position) const;

  std::string text_;
  int characterLimit_ = 0;
  int caret_ = 0;
  int anchor_ = 0;
  bool focused_ = false;
  bool selectAllPending_ = false;  // the focusing press keeps the select-all
  double blinkStart_ = 0;
  bool caretShown_ = false;  // as the last frame saw it
};

// UTF-8 helpers (code points).
int Utf8Length(const std::string& s);
// Byte offset of code point index i (clamped to the end).
size_t Utf8Offset(const std::string& s, int i);
std::u32string Utf8Decode(const std::string& s);
std::string Utf8Encode(char32_t c);

}  // namespace engine::ui
