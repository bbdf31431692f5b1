#pragma once
// The UI draw pass: canvases to a render::DrawList.
//
// Each shown canvas's active subtree is walked in hierarchy order (parent before
// children, siblings in order: later ones are drawn on top). For every active, enabled
// Graphic, its local geometry (graphic.h) is mapped through its transform's world
// matrix and the canvas scale, its alpha multiplied by the CanvasGroups above. A Mask
// draws its graphic as the stencil shape (visible when showMaskGraphic), then the
// children inside it, then pops it; a RectMask clips its children with a scissor; a
// graphic with `cutout` draws where the stencil is not equal (outside the innermost
// mask). A disabled nested Canvas hides its subtree. After an object's children, its
// active IOverlayDrawer components (graphic.h) add their geometry, still inside the
// object's mask and clip (an input field's caret is drawn over its text).
//
// Output units: WINDOW PIXELS (canvas units times the canvas scale factor), origin at
// the bottom-left, so every root canvas lands in one list whatever its scaler. Render
// it with ScreenViewport() (the DrawList's "canvas" is then the screen in pixels).
#include <functional>

#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"

namespace engine {
class Loop;
}

namespace engine::ui {

class Canvas;

// Appends one canvas (root or nested, as if it were shown) to the list.
void BuildDrawList(Canvas& canvas, render::DrawList& list);
// Clears the list and appends every shown root canvas, lowest sortOrder first.
void BuildDrawList(render::DrawList& list);
// {screenW, screenH} pixels onto a target of the given pixel size (default: the screen).
render::Viewport ScreenViewport(int targetWidth = 0, int targetHeight = 0);

// Installs a FrameStep::Render hook that builds the frame's list and hands it to
// submit (e.g. [&](const DrawList& l){ renderer.Render(l, ScreenViewport()); }).
// Returns the hook id (Loop::RemoveStepHook).
int InstallRenderHook(Loop& loop, std::function<void(const render::DrawList&)> submit);

}  // namespace engine::ui
