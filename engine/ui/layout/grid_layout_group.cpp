/*
 * Arranges the collected children in a grid of equal cells. The horizontal input step collects
 * them through the base class and reports widths; the vertical one works out its rows from the
 * collected list and, when Flexible, the current width. SetCellsAlongAxis then sets cell sizes on
 * axis 0 and final positions on axis 1, with the counts that CellCounts and ActualCounts derive.
 * The list and the group's width must therefore be settled before the vertical steps run.
 */
#include "engine/ui/layout/grid_layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine::ui {

namespace {
// Rounds up, so 7 children in 3 columns need 3 rows; no children give 0.
int CeilDiv(int n, int d) { return d <= 0 ? n : (n + d - 1) / d; }
}  // namespace

// A setting left out of this digest could change without the pass noticing. The enums are cast
// because a scoped enum does not convert to the int overload of Mix by itself.
void GridLayoutGroup::MixSettings(uint64_t& h) const {
  Mix(h, cellSize);
  Mix(h, spacing);
  Mix(h, static_cast<int>(startCorner));
  Mix(h, static_cast<int>(startAxis));
  Mix(h, static_cast<int>(constraint));
  Mix(h, constraintCount);
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int n = static_cast<int>(rectChildren_.size());
  const int count = std::max(1, constraintCount);
  int minColumns, preferredColumns;
  if (constraint == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = count;
  } else if (constraint == Constraint::FixedRowCount) {
    minColumns = preferredColumns = CeilDiv(n, count);
  } else {
    minColumns = 1;
    // 7 children give ceil(2.65) = 3 columns; none give 0, so only the padding remains.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  }
  auto width = [&](int columns) {
    // Each column brings one spacing, and the last has no neighbour, so one is taken off: 3
    // columns of 100 with spacing 10 take 320 plus padding.
    return padding.Horizontal() + (cellSize.x + spacing.x) * columns - (columns > 0 ? spacing.x : 0);
  };
  SetLayoutInputForAxis(width(minColumns), width(preferredColumns), -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int n = static_cast<int>(rectChildren_.size());
  const int count = std::max(1, constraintCount);
  int rows;
  if (constraint == Constraint::FixedColumnCount) {
    rows = CeilDiv(n, count);
  } else if (constraint == Constraint::FixedRowCount) {
    rows = count;
  } else {
    // Reads the live width, so the horizontal layout must already have run. The added spacing
    // makes up for the last column having none, and 0.001 keeps rounding errors from losing a
    // column: width 320, cells of 100 and spacing 10 give 330.001 / 110, so 3.
    float w = RectSize(0);
    int columns = cellSize.x + spacing.x <= 0
                      ? n
                      : std::max(1, static_cast<int>(std::floor((w - padding.Horizontal() + spacing.x + 0.001f) /
                                                                (cellSize.x + spacing.x))));
    rows = CeilDiv(n, std::max(1, columns));
  }
  float h = padding.Vertical() + (cellSize.y + spacing.y) * rows - (rows > 0 ? spacing.y : 0);
  SetLayoutInputForAxis(h, h, -1, 1);
}

void GridLayoutGroup::CellCounts(int& x, int& y) const {
  const int n = static_cast<int>(rectChildren_.size());
  const int count = std::max(1, constraintCount);
  x = y = 1;
  if (constraint == Constraint::FixedColumnCount) {
    x = count;
    if (n > x) y = CeilDiv(n, x);
  } else if (constraint == Constraint::FixedRowCount) {
    y = count;
    if (n > y) x = CeilDiv(n, y);
  } else {
    auto fit = [&](int axis) {
      float step = cellSize[axis] + spacing[axis];
      if (step <= 0) return INT_MAX;
      float inner = RectSize(axis) - (axis == 0 ? padding.Horizontal() : padding.Vertical());
      return std::max(1, static_cast<int>(std::floor((inner + spacing[axis] + 0.001f) / step)));
    };
    x = fit(0);
    y = fit(1);
  }
}

// Cuts the counts down to the cells in use, so that the block can be aligned. With 5 children,
// room for 3 by 4 and a horizontal start axis, perMainAxis is 3, ax 3 and ay 2.
void GridLayoutGroup::ActualCounts(int& ax, int& ay, int& perMainAxis) const {
  // At least 1, so that the upper bound of the clamps is not below their lower bound.
  const int n = std::max(1, static_cast<int>(rectChildren_.size()));
  int x, y;
  CellCounts(x, y);
  if (startAxis == StartAxis::Horizontal) {
    perMainAxis = x;
    ax = std::clamp(x, 1, n);
    ay = std::clamp(y, 1, CeilDiv(n, perMainAxis));
  } else {
    perMainAxis = y;
    ay = std::clamp(y, 1, n);
    ax = std::clamp(x, 1, CeilDiv(n, perMainAxis));
  }
}

int GridLayoutGroup::ColumnCount() const {
  int ax, ay, per;
  ActualCounts(ax, ay, per);
  // ActualCounts treats an empty group as holding one child, so emptiness is tested here.
  return rectChildren_.empty() ? 0 : ax;
}

int GridLayoutGroup::RowCount() const {
  int ax, ay, per;
  ActualCounts(ax, ay, per);
  return rectChildren_.empty() ? 0 : ay;
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  // Sizes are set in the horizontal step (both axes), positions in the vertical one,
  // once the group's own height is final.
  if (axis == 0) {
    for (auto* child : rectChildren_) {
      SetChildAlongAxis(child, 0, 0, cellSize.x);
      // The 0 offset is provisional; the vertical step places the child on both axes.
      SetChildAlongAxis(child, 1, 0, cellSize.y);
    }
    return;
  }
  if (rectChildren_.empty()) return;
  int ax, ay, perMainAxis;
  ActualCounts(ax, ay, perMainAxis);
  // The corner's value packs both sides: LowerLeft is 2, so cornerX is 0 and cornerY is 1.
  const int cornerX = static_cast<int>(startCorner) % 2;
  const int cornerY = static_cast<int>(startCorner) / 2;
  Vector2 required{ax * cellSize.x + (ax - 1) * spacing.x, ay * cellSize.y + (ay - 1) * spacing.y};
  Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
  for (size_t i = 0; i < rectChildren_.size(); ++i) {
    int index = static_cast<int>(i);
    int px, py;
    if (startAxis == StartAxis::Horizontal) {
      px = index % perMainAxis;
      py = index / perMainAxis;
    } else {
      px = index / perMainAxis;
      py = index % perMainAxis;
    }
    // Mirrors the cell within the used block: with 3 columns, column 0 becomes 2.
    if (cornerX == 1) px = ax - 1 - px;
    if (cornerY == 1) py = ay - 1 - py;
    SetChildAlongAxis(rectChildren_[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
    SetChildAlongAxis(rectChildren_[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
  }
}

}  // namespace engine::ui
