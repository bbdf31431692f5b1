/*
 * Derives the cell size from a container before the base grid computes its layout input. Both
 * Calculate overrides run UpdateSize first, so a resized container counts from the next pass.
 */
#include "client/ui/ui_flexible_grid_layout.h"

#include <cmath>

#include "engine/scene/scene_object.h"
#include "engine/ui/layout_source.h"

namespace Root::Modules::UI {

void ui_FlexibleGridLayout::OnCreate() {
  GridLayoutGroup::OnCreate();
  if (container) return;
  // An object without a transform does not end the climb. If none fits, container stays null and
  // UpdateSize leaves the cells alone.
  for (engine::SceneObject* o = Owner(); o; o = o->Parent()) {
    if (o->GetComponent<engine::ui::ILayoutController>()) continue;
    container = o->GetComponent<engine::ui::Transform>();
    if (container) return;
  }
}

void ui_FlexibleGridLayout::UpdateSize() {
  if (!container) return;
  const engine::ui::Vector2 size = container->Size();
  if (constraint == Constraint::FixedRowCount) constraintCount = rowCount;
  if (constraint == Constraint::FixedColumnCount) constraintCount = columnCount;
  // Width 1000, spacing 10 and 3 columns give floor(980 / 3) = 326; the row then takes 998, so
  // rounding down avoids overflow.
  if (columnCount > 0)
    cellSize.x = std::floor((size.x - spacing.x * static_cast<float>(columnCount - 1)) / static_cast<float>(columnCount));
  if (rowCount > 0)
    cellSize.y = std::floor((size.y - spacing.y * static_cast<float>(rowCount - 1)) / static_cast<float>(rowCount));
}

void ui_FlexibleGridLayout::CalculateLayoutInputHorizontal() {
  UpdateSize();
  GridLayoutGroup::CalculateLayoutInputHorizontal();
}

void ui_FlexibleGridLayout::CalculateLayoutInputVertical() {
  UpdateSize();
  GridLayoutGroup::CalculateLayoutInputVertical();
}

}  // namespace Root::Modules::UI
