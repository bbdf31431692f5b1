#pragma once
// ui_FlexibleGridLayout: a grid whose cells fill their container: before each horizontal
// and vertical pass, cell width := floor((W - spacing.x * (columnCount - 1)) / columnCount)
// (when columnCount > 0) and cell height likewise with rowCount, W x H being the
// container's size; a fixed row / column constraint takes rowCount / columnCount.
// Without a container, the nearest object from its own upwards that carries no layout
// controller is taken when created.
#include "engine/core/object.h"
#include "engine/ui/layout/grid_layout_group.h"
#include "engine/ui/transform.h"

namespace Root::Modules::UI {

class ui_FlexibleGridLayout : public engine::ui::GridLayoutGroup {
  ENGINE_COMPONENT(ui_FlexibleGridLayout)
 public:
  int columnCount = 10;
  int rowCount = 1;
  engine::Ref<engine::ui::Transform> container;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void UpdateSize();

 protected:
  void OnCreate() override;
};

}  // namespace Root::Modules::UI
