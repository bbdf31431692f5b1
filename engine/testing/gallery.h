#pragma once
// The widget gallery: one portrait screen (1080 x 1920 canvas units) built only from
// engine widgets, for rendering tests, benchmarks and a look at the toolkit:
//   title, a row of buttons (one disabled) laid out by a horizontal group, three toggles
//   in a toggle group, a slider, two input fields (one showing its placeholder), rich
//   text with inline sprites, a circular masked avatar with a cut-out ring, a dropdown
//   shown open, and a horizontal PageSnap page view whose first page is a vertical
//   ScrollRect list of 200 items with ItemCulling (items hide their graphics while out
//   of sight), second page a grid, third page a text.
// Object names (for the driver and scenarios): TextTitle, ButtonOK, ButtonCancel,
// ButtonDisabled, Toggle1..3, SliderVolume, InputUsername, InputPassword, RichText,
// Avatar, DropdownPeriod, PageView, List, ListItem1..200, GridPage, TextPage.
#include <string>

namespace engine {
class Loop;
}
namespace engine::ui {
class Dropdown;
class ItemCulling;
class PageSnap;
class ScrollRect;
}  // namespace engine::ui

namespace engine::testing {

constexpr int GalleryItemCount = 200;

struct GalleryScene {
  ui::ScrollRect* list = nullptr;
  ui::ItemCulling* culling = nullptr;
  ui::PageSnap* pages = nullptr;
  ui::Dropdown* dropdown = nullptr;
};

// Builds the gallery into the loop's scene (use inside Loop::LoadScene). The dropdown
// opens at the first frame (OnStart), as a tap would open it.
GalleryScene BuildGalleryScene(Loop& loop);

// `palmares --scene gallery` and `palmares-gallery`: flags --headless, --screenshots DIR,
// --scenario FILE, --size WxH. Headless: offscreen rendering, writes gallery.png (then
// the scenario's shots, if any) into DIR and says where; with a display and no
// --headless, opens a window. Returns the process exit code (non-zero on failure).
int GalleryMain(int argc, char** argv);

}  // namespace engine::testing
