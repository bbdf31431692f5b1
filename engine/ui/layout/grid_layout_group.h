#pragma once
// GridLayoutGroup: children in cells of cellSize, spacing between cells.
// startCorner: where the first child goes; startAxis: Horizontal fills a row before the
// next one, Vertical a column. constraint: Flexible fits as many columns as the width
// allows (rows as the height allows); FixedColumnCount / FixedRowCount use
// constraintCount. Preferred size: FixedColumnCount gives constraintCount columns and
// the rows they need; FixedRowCount the reverse; Flexible about a square (ceil(sqrt n)
// columns) and, vertically, the rows needed at the current width. The block of used
// cells is aligned in the group by childAlignment. Children are sized to cellSize.
#include "engine/ui/layout/layout_group.h"

namespace engine::ui {

class GridLayoutGroup : public LayoutGroup {
  ENGINE_COMPONENT(GridLayoutGroup)
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class StartAxis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  StartAxis startAxis = StartAxis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
  void SetLayoutVertical() override { SetCellsAlongAxis(1); }

  // Columns and rows the current children occupy at the current size.
  int ColumnCount() const;
  int RowCount() const;

 protected:
  void MixSettings(uint64_t& h) const override;

 private:
  void SetCellsAlongAxis(int axis);
  void CellCounts(int& x, int& y) const;
  void ActualCounts(int& x, int& y, int& perMainAxis) const;
};

}  // namespace engine::ui
