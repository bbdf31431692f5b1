#pragma once
// The layout pass.
//
// - MarkForRebuild(t) asks for t's layout to be rebuilt in the next pass. The rebuild
//   starts at the layout root: t, or its topmost ancestor reached through a chain of
//   parents that hold an active, enabled layout group (a change of a child's size changes
//   its group's layout). Marks made while a pass runs are ignored: the pass itself is
//   changing sizes. A mark marks the picture dirty (Loop::MarkDirty), so an idle loop runs
//   the pass.
// - The pass runs at FrameStep::Late, order +100: after the tweens and OnLateFrame, so
//   values they set are laid out in the same frame. For each dirty root, shallowest
//   first (a root inside another rebuilt one is skipped), over its active subtree:
//     1. CalculateLayoutInputHorizontal of every source, children before parents;
//     2. SetLayoutHorizontal of every controller, parents before children (an object's
//        self controllers before its group);
//     3. CalculateLayoutInputVertical, children first; 4. SetLayoutVertical, top-down.
// - Layout components (LayoutBehaviour) are also watched: each pass compares their
//   settings and their children's sizes and active states with what the last pass left,
//   and marks those that changed. So public fields changed at run time (padding,
//   spacing, fit modes, ...), children switched on or off, and the live sizes of other
//   sources (a Text under a group or under a ContentSizeFitter whose text changed) are
//   laid out without a call.
// - ForceRebuildLayoutImmediate(t) runs the four steps over t's subtree at once.
// One rebuilder per loop; it installs its hook on first use (or through Install).
#include <vector>

#include "engine/core/object.h"

namespace engine {
class Loop;
}

namespace engine::ui {

class Transform;
class LayoutBehaviour;

class LayoutRebuilder {
 public:
  static constexpr int HookOrder = 100;

  static void MarkForRebuild(Transform* t);
  static void ForceRebuildLayoutImmediate(Transform* t);
  static void Install(Loop& loop);
  // True while a pass or an immediate rebuild runs.
  static bool IsRebuilding();
  // Number of roots rebuilt by the last pass (tests and benchmarks read it).
  static int LastPassRebuildCount();

  // Called by LayoutBehaviour on activation / deactivation.
  static void Watch(LayoutBehaviour* b);
  static void Unwatch(LayoutBehaviour* b);
};

}  // namespace engine::ui
