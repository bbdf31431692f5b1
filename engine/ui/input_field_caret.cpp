// InputField: where the caret stands and how it and the selection are drawn. Positions
// come from the text component's own layout (the glyphs' pen positions and advances),
// at the raster scale the draw pass uses, so the caret sits where the glyphs are drawn.
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/transform.h"

namespace engine::ui {

// Takes the larger axis of the text's world scale: canvas scale 2 with a scale of (0.5, -1.5)
// gives 3. The absolute value lets mirrored text keep a positive scale, and a result that is not
// above zero becomes 1.
float InputField::TextRasterScale(float canvasScale) const {
  auto* t = textComponent.Get();
  auto* tt = t ? t->GetTransform() : nullptr;
  if (!tt) return canvasScale;
  Vector2 s = tt->WorldMatrix().LossyScale();
  float r = canvasScale * std::max(std::fabs(s.x), std::fabs(s.y));
  return r > 0 ? r : 1.0f;
}

// Builds one stop per distinct glyph start plus one behind the last glyph, so "ab" yields bytes 0,
// 1 and 2. The list is empty without a text component or glyphs, and callers must handle that case
// themselves.
std::vector<InputField::CaretStop> InputField::CaretStops(const render::TextLayout& layout) const {
  std::vector<CaretStop> stops;
  const Text* t = textComponent.Get();
  if (!t || layout.glyphs.empty()) return stops;
  // Byte offset of each run in the shown text (rich text is off, so the runs are the
  // text cut at line breaks, in order).
  std::vector<size_t> runStart;
  size_t at = 0;
  for (const auto& run : t->Parse().runs) {
    runStart.push_back(at);
    at += run.text.size();
  }
  for (const auto& g : layout.glyphs) {
    // Glyph offsets count from their own run. With runs "ab" and "cd", offset 1 in run 1 is byte 2
    // + 1 = 3.
    size_t start = static_cast<size_t>(g.run) < runStart.size() ? runStart[static_cast<size_t>(g.run)] : 0;
    size_t byte = start + static_cast<size_t>(g.byteOffset);
    if (!stops.empty() && stops.back().byte == byte) continue;  // one stop per cluster
    stops.push_back({byte, g.x, g.line});
  }
  const auto& last = layout.glyphs.back();
  // Without this stop the caret could not stand after the last character.
  stops.push_back({t->GetText().size(), last.x + last.advance, last.line});
  return stops;
}

// Picks the last stop at or before the position's byte, so a position inside a cluster uses the
// cluster's start: with stops at 0, 3 and 6, byte 4 gives the stop at 3. The text component must
// be showing DisplayText(), or the bytes do not correspond.
float InputField::StopX(const std::vector<CaretStop>& stops, const render::TextLayout& layout, int position) const {
  if (stops.empty()) return layout.lines.empty() ? 0 : layout.lines.front().x;
  size_t byte = Utf8Offset(DisplayText(), position);
  const CaretStop* best = &stops.front();
  for (const auto& s : stops)
    if (s.byte <= byte && s.byte >= best->byte) best = &s;
  return best->x;
}

float InputField::CaretBoxX(int position) const {
  const Text* t = textComponent.Get();
  if (!t) return 0;
  Canvas* c = Canvas::Of(Owner());
  float raster = TextRasterScale(c ? c->ScaleFactor() : 1.0f);
  const auto& layout = t->Layout(raster);
  auto stops = CaretStops(layout);
  if (stops.empty()) {
    auto probe = t->LayoutOther(" ", raster);  // the empty line's place under the alignment
    return probe.lines.empty() ? 0 : probe.lines.front().x;
  }
  return StopX(stops, layout, position);
}

// Maps a press to a line and then to a stop. The caret stays put when there is no text component
// or the chosen line has no stop; a text without glyphs gives 0.
int InputField::CaretPositionAt(Vector2 world) const {
  const Text* t = textComponent.Get();
  auto* tt = t ? t->GetTransform() : nullptr;
  if (!tt) return caret_;
  Canvas* c = Canvas::Of(Owner());
  const auto& layout = t->Layout(TextRasterScale(c ? c->ScaleFactor() : 1.0f));
  auto stops = CaretStops(layout);
  if (stops.empty()) return 0;
  Rect r = tt->GetRect();
  // Measured from the rectangle's minimum corner, the space in which the stops' x is given.
  Vector2 box = tt->WorldToLocal(world) - r.Min();
  // The nearest line vertically, then the nearest stop on it.
  int line = 0;
  float bestDy = INFINITY;
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const auto& l = layout.lines[i];
    float bottom = l.top - l.height;
    // Zero inside the line, otherwise the distance to its nearer edge. For top 40 and height 20, y
    // = 50 gives 10, y = 30 gives 0 and y = 10 gives 10.
    float dy = box.y > l.top ? box.y - l.top : box.y < bottom ? bottom - box.y : 0;
    if (dy < bestDy) {
      bestDy = dy;
      line = static_cast<int>(i);
    }
  }
  const CaretStop* best = nullptr;
  for (const auto& s : stops)
    if (s.line == line && (!best || std::fabs(s.x - box.x) < std::fabs(best->x - box.x))) best = &s;
  if (!best) return caret_;
  // Turns the byte back into a code point position: in bullets of three bytes each, byte 6 is
  // position 2.
  return Utf8Length(DisplayText().substr(0, best->byte));
}

void InputField::PopulateOverlay(render::DrawList& out, const DrawContext& ctx) const {
  if (!focused_ || !IsInteractable()) return;
  bool caret = IsCaretVisible();
  if (!caret && !HasSelection()) return;
  const Text* t = textComponent.Get();
  auto* tt = t ? t->GetTransform() : nullptr;
  if (!tt || !t->Owner()->ActiveInHierarchy()) return;
  float raster = TextRasterScale(ctx.canvasScale);
  const auto& layout = t->Layout(raster);
  auto stops = CaretStops(layout);
  render::TextLine line;
  float caretX = 0;
  if (stops.empty()) {
    // An empty text has no glyphs to measure, so a laid-out space supplies the line's place and
    // height.
    auto probe = t->LayoutOther(" ", raster);
    if (probe.lines.empty()) return;
    line = probe.lines.front();
    caretX = line.x;
  } else {
    // The band takes its height from one line, the one holding the selection start or the caret.
    int at = HasSelection() ? SelectionStart() : caret_;
    size_t byte = Utf8Offset(DisplayText(), at);
    int lineIndex = stops.front().line;
    for (const auto& s : stops)
      if (s.byte <= byte) lineIndex = s.line;
    if (lineIndex < 0 || static_cast<size_t>(lineIndex) >= layout.lines.size()) return;
    line = layout.lines[static_cast<size_t>(lineIndex)];
    caretX = StopX(stops, layout, caret_);
  }
  Rect r = tt->GetRect();
  auto band = [&](float x0, float x1, Color color) {
    float y0 = line.baseline - line.descent, y1 = line.baseline + line.ascent;
    const Vector2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    render::Vertex corners[4];
    media::Color32 c32 = color.ToColor32();
    for (int i = 0; i < 4; ++i) {
      // Corners are transformed one by one, so the band follows the text's rotation and scale.
      Vector2 w = tt->LocalToWorld(r.Min() + local[i]);
      corners[i].x = w.x;
      corners[i].y = w.y;
      corners[i].color = c32;
    }
    out.AddQuad(nullptr, corners);
  };
  if (HasSelection()) {
    band(StopX(stops, layout, SelectionStart()), StopX(stops, layout, SelectionEnd()), selectionColor);
  } else if (caret) {
    // Centred on the glyph boundary: width 3 at x = 20 covers 18.5 to 21.5.
    band(caretX - caretWidth / 2, caretX + caretWidth / 2, caretColor);
  }
}

}  // namespace engine::ui
