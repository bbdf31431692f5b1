#pragma once
// Interfaces of the layout system. They sit in the toolkit, since Text is a layout source;
// the layout module (engine/ui/layout) builds on them.
//
// ILayoutSource: anything on an object that has an opinion about the object's size:
// LayoutElement, the layout groups, Text (preferred width unwrapped, preferred height for
// the current width). A value below 0 means "no opinion". When several sources on one
// object give a value, the highest LayoutPriority wins, and among equal priorities the
// largest value. Sources that are Components count only while active and enabled.
// CalculateLayoutInputHorizontal runs (children first) before the horizontal sizes are
// read, CalculateLayoutInputVertical after every width of the pass has been set.
//
// ILayoutController: sets sizes and positions in the pass: SetLayoutHorizontal for all,
// top-down, then SetLayoutVertical. ILayoutSelfController (ContentSizeFitter) drives its
// own object's size and runs before the other controllers of the same object;
// ILayoutGroup drives its children.
//
// ILayoutIgnorer: a child whose IgnoreLayout() is true is left out by layout groups.
namespace engine::ui {

class ILayoutSource {
 public:
  virtual ~ILayoutSource() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float MinWidth() const { return -1; }
  virtual float PreferredWidth() const { return -1; }
  virtual float FlexibleWidth() const { return -1; }
  virtual float MinHeight() const { return -1; }
  virtual float PreferredHeight() const { return -1; }
  virtual float FlexibleHeight() const { return -1; }
  virtual int LayoutPriority() const { return 0; }
};

class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

class ILayoutSelfController : public ILayoutController {};
class ILayoutGroup : public ILayoutController {};

class ILayoutIgnorer {
 public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool IgnoreLayout() const = 0;
};

}  // namespace engine::ui
