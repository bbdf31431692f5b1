/*
 * Keeps an input field's text, caret and anchor in step while focus, typing, keys and presses
 * change them. Edits build a new string and hand it to Set, which cuts it to the limit, clamps
 * both positions, refreshes the display and then notifies. Positions are code points, turned into
 * byte offsets by the UTF-8 helpers just before a string is cut. Focus gates the editing handlers,
 * and blinkStart_ is the time from which OnFrame works out caret toggles and asks for the next
 * frame.
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/scene/loop.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"

namespace engine::ui {

// Counts the bytes that are not continuation bytes (10xxxxxx), so a two-byte character adds one.
int Utf8Length(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// Finds the lead byte of character i: in "aéb" index 2 gives byte 3, as é takes bytes 1 and 2. An
// index past the end gives s.size().
size_t Utf8Offset(const std::string& s, int i) {
  if (i <= 0) return 0;
  int n = 0;
  for (size_t b = 0; b < s.size(); ++b) {
    if ((static_cast<unsigned char>(s[b]) & 0xC0) != 0x80) {
      if (n == i) return b;
      ++n;
    }
  }
  return s.size();
}

std::u32string Utf8Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    // The lead byte's top bits give the length: 110 means two bytes, 1110 three, 11110 four.
    // Anything else from 0x80 up gives 0 and is treated as invalid.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {  // invalid byte: replacement character
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask strips the length bits from the lead byte, and each following byte then adds six
    // bits. E2 80 A2 goes 0x2, 0x80, 0x2022.
    char32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = s[i + k];
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips only the lead byte, so a valid character right after a broken sequence is still
      // decoded.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

std::string Utf8Encode(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

int InputField::Length() const { return Utf8Length(text_); }

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = std::max(0, limit);
  if (characterLimit_ > 0 && Length() > characterLimit_) Set(text_, true);
}

void InputField::SetCaretPosition(int position) { MoveCaret(position, false); }

void InputField::SetSelection(int anchor, int caret) {
  // Both ends are clamped on their own and keep their order, so the anchor may lie after the
  // caret.
  anchor_ = std::clamp(anchor, 0, Length());
  caret_ = std::clamp(caret, 0, Length());
  blinkStart_ = Time::time();
}

std::string InputField::SelectedText() const {
  size_t a = Utf8Offset(text_, SelectionStart()), b = Utf8Offset(text_, SelectionEnd());
  return text_.substr(a, b - a);
}

bool InputField::IsCaretVisible() const {
  if (!focused_ || HasSelection() || !IsActiveAndEnabled()) return false;
  // Written as a negation so that a NaN rate also counts as no blinking.
  if (!(caretBlinkRate > 0)) return true;
  double period = 1.0 / caretBlinkRate;
  // A rate of 0.85 gives a period of about 1.18 s, with the caret shown for the first 0.59 s. The
  // max keeps the phase from going negative if blinkStart_ is ahead of the clock.
  double phase = std::fmod(std::max(0.0, Time::time() - blinkStart_), period);
  return phase < period / 2;
}

void InputField::MoveCaret(int caret, bool extend) {
  caret_ = std::clamp(caret, 0, Length());
  if (!extend) anchor_ = caret_;
  blinkStart_ = Time::time();
}

void InputField::Set(const std::string& text, bool notify) {
  std::string v = text;
  if (characterLimit_ > 0 && Utf8Length(v) > characterLimit_) v.resize(Utf8Offset(v, characterLimit_));
  // Compared after the cut: with limit 3 and "abc" stored, setting "abcd" changes nothing and
  // raises nothing.
  if (v == text_) return;
  text_ = std::move(v);
  caret_ = std::clamp(caret_, 0, Length());
  anchor_ = std::clamp(anchor_, 0, Length());
  blinkStart_ = Time::time();
  UpdateDisplay();
  // Raised last, when text, positions and display agree, because a listener may write back into
  // the field.
  if (notify) onValueChanged.Invoke(text_);
}

std::string InputField::DisplayText() const {
  if (contentType == ContentType::Password || contentType == ContentType::Pin) {
    std::string s;
    // One bullet per code point keeps caret positions equal in text_ and in the shown text.
    for (int i = 0, n = Length(); i < n; ++i) s += "\xE2\x80\xA2";
    return s;
  }
  return text_;
}

void InputField::UpdateDisplay() {
  if (auto* t = textComponent.Get()) {
    // Typed tags must show as plain characters; CaretStops also relies on this to match runs to
    // bytes.
    t->richText = false;
    t->SetText(DisplayText());
  }
  if (auto* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void InputField::OnActivate() {
  Selectable::OnActivate();
  UpdateDisplay();
}

void InputField::OnFrame() {
  Selectable::OnFrame();
  // The flag lasts until the next frame at most, so a later press places the caret as usual.
  selectAllPending_ = false;
  // Frames on demand: the blink changes the picture at its own times. A toggle marks the
  // picture dirty, and while the caret blinks its next toggle is asked for as a deadline.
  bool shown = IsCaretVisible();
  if (shown != caretShown_) {
    caretShown_ = shown;
    MarkDirty(Owner());
  }
  if (focused_ && !HasSelection() && caretBlinkRate > 0) {
    double half = 0.5 / caretBlinkRate;
    double elapsed = std::max(0.0, Time::time() - blinkStart_);
    // The + 1 always picks a toggle still ahead. At rate 1, half is 0.5; with 1.2 s elapsed,
    // floor(2.4) + 1 = 3 puts it 1.5 s after blinkStart_.
    double next = blinkStart_ + (std::floor(elapsed / half) + 1) * half;
    Owner()->OwnerLoop().RequestFrameAt(next);
  }
}

bool InputField::Accepts(char32_t c, int position) const {
  auto digit = c >= '0' && c <= '9';
  switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password: return true;
    case ContentType::Pin: return digit;
    case ContentType::IntegerNumber: return digit || (c == '-' && position == 0 && text_.find('-') == std::string::npos);
    // Point and comma share one place: once the text holds "1.5", both are refused.
    case ContentType::DecimalNumber:
      return digit || (c == '-' && position == 0 && text_.find('-') == std::string::npos) ||
             ((c == '.' || c == ',') && text_.find_first_of(".,") == std::string::npos);
    case ContentType::Alphanumeric: return digit || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    case ContentType::EmailAddress: return c > 0x20 && c != 0x7F;
  }
  return true;
}

void InputField::OnSelect() {
  Selectable::OnSelect();
  // A field that is not interactable stays unfocused, so the editing handlers ignore it and
  // OnDeselect ends no edit.
  if (!IsInteractable()) return;
  focused_ = true;
  caret_ = Length();
  anchor_ = selectAllOnFocus ? 0 : caret_;
  selectAllPending_ = selectAllOnFocus;
  blinkStart_ = Time::time();
  onSelect.Invoke(text_);
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  onDeselect.Invoke(text_);
  // Return has already cleared focused_ through EndEdit by the time it changes the selection, so
  // onEndEdit is not raised twice for one edit.
  if (focused_) EndEdit();
}

void InputField::EndEdit() {
  focused_ = false;
  anchor_ = caret_;
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  // The first press uses up the flag, so a second press in the same frame does move the caret.
  bool keepSelectAll = selectAllPending_;
  selectAllPending_ = false;
  if (!focused_ || !IsInteractable() || keepSelectAll) return;
  MoveCaret(CaretPositionAt(e.canvasPosition), false);
}

void InputField::DeleteSelection() {
  if (!HasSelection()) return;
  std::string next = text_;
  size_t a = Utf8Offset(next, SelectionStart()), b = Utf8Offset(next, SelectionEnd());
  next.erase(a, b - a);
  // Collapsed only after the byte offsets are taken from the selection, and before Set, so that a
  // listener reads the new caret.
  caret_ = anchor_ = SelectionStart();
  Set(next, true);
}

void InputField::OnTextInput(const std::string& utf8) {
  if (!focused_ || !IsInteractable()) return;
  // Listeners run inside this loop and may destroy the field or take its focus; the check before
  // each character then drops the rest of the input.
  Ref<InputField> self(this);
  for (char32_t c : Utf8Decode(utf8)) {
    if (!self || !focused_) return;
    if (c < 0x20 || c == 0x7F) continue;
    int start = SelectionStart();
    std::string next = text_;
    if (HasSelection()) {
      size_t a = Utf8Offset(next, start), b = Utf8Offset(next, SelectionEnd());
      next.erase(a, b - a);
    }
    // Measured without the selected part: a field full at 5 with 2 selected counts 3 and still
    // takes a character.
    if (characterLimit_ > 0 && Utf8Length(next) >= characterLimit_) return;
    // Only the copy has lost the selection, so a refused character leaves the text and the
    // selection as they were.
    if (!Accepts(c, start)) continue;
    next.insert(Utf8Offset(next, start), Utf8Encode(c));
    int caret = start + 1;
    caret_ = anchor_ = caret;  // before the event, so a listener reads the new caret
    Set(next, true);
    // If a listener rewrote the text, the caret stays where that change left it.
    if (self && text_ == next) caret_ = anchor_ = caret;
    blinkStart_ = Time::time();
  }
}

void InputField::OnKey(const KeyEvent& key) {
  if (!key.down || !focused_ || !IsInteractable()) return;
  switch (key.key) {
    case Key::Backspace:
      if (HasSelection()) {
        DeleteSelection();
      } else if (caret_ > 0) {
        std::string next = text_;
        size_t a = Utf8Offset(next, caret_ - 1), b = Utf8Offset(next, caret_);
        next.erase(a, b - a);
        // Moves the caret before the event, once both offsets have been computed from its old
        // position.
        caret_ = anchor_ = caret_ - 1;
        Set(next, true);
      }
      break;
    case Key::Delete:
      if (HasSelection()) {
        DeleteSelection();
      } else if (caret_ < Length()) {
        std::string next = text_;
        size_t a = Utf8Offset(next, caret_), b = Utf8Offset(next, caret_ + 1);
        next.erase(a, b - a);
        Set(next, true);
      }
      break;
    case Key::Left:
      if (HasSelection() && !key.shift)
        MoveCaret(SelectionStart(), false);
      else
        MoveCaret(caret_ - 1, key.shift);
      break;
    case Key::Right:
      if (HasSelection() && !key.shift)
        MoveCaret(SelectionEnd(), false);
      else
        MoveCaret(caret_ + 1, key.shift);
      break;
    case Key::Home: MoveCaret(0, key.shift); break;
    case Key::End: MoveCaret(Length(), key.shift); break;
    case Key::Return: {
      Ref<InputField> self(this);
      EndEdit();
      if (!self || !IsSelected()) break;  // a listener moved the selection itself
      Selectable* next = nextOnSubmit.Get();
      if (next && next->IsActiveAndEnabled() && next->CanBeSelected())
        EventSystem::Current()->SetSelected(next->Owner());
      else
        EventSystem::Current()->SetSelected(nullptr);
      break;
    }
    default: break;
  }
}

}  // namespace engine::ui
