// The message box and the waiting spinner.
#include "client/kit/scene_style.h"
#include "client/scene/scene_parts.h"
#include "client/ui/loading_spin_handler.h"
#include "client/ui/popup_handler.h"
#include "engine/ui/canvas_group.h"

using namespace scene;
using engine::ui::TextAnchor;

namespace {
// Turns the spinner's arc.
class SpinnerRotation : public engine::Component {
  ENGINE_COMPONENT(SpinnerRotation)
 public:
  // The sign sets the direction of the turn, and at 300 degrees per second a full turn takes 1.2
  // seconds.
  float degreesPerSecond = -300;

 protected:
  void OnFrame() override {
    // Scaling by the frame time keeps the speed independent of the frame rate: a frame of 0.02 s
    // turns the arc by -6 degrees.
    if (auto* t = GetComponent<engine::ui::Transform>())
      t->SetLocalRotation(t->LocalRotation() + degreesPerSecond * static_cast<float>(engine::Time::deltaTime()));
  }
};
}  // namespace

// Needs parts.overlayCanvas to be set. The root starts inactive, so the handler gets its texts and
// buttons before the box is first shown.
void BuildPopup(SceneParts& parts) {
  auto* root = Stretch("PopupHandler", parts.overlayCanvas, 0, 0, 0, 0, false)->Owner();
  auto* group = root->AddComponent<engine::ui::CanvasGroup>();
  auto* handler = root->AddComponent<PopupHandler>();
  handler->canvasGroup = group;

  auto* popup = Stretch("Popup", root)->Owner();
  AddImage(popup, Palette::Scrim);  // catches every tap behind the box
  handler->popup = popup;

  auto* card = Place("PopupCard", popup, {0.5f, 0.5f}, {0, 0}, {920, 680})->Owner();
  AddPanel(card, Palette::Surface);
  auto* title = Row("TextTitle", card, 80, 90, 72)->Owner();
  handler->TextTitle = AddText(title, "", TypeSize::Title, Palette::Text, true, TextAnchor::MiddleCenter);
  // The text box follows the card's size, less its margins: 920 - 2 * 72 = 776 wide and 680 - 230
  // - 190 = 260 high. The 230 at the bottom clears the buttons, which reach up to 72 + 132 = 204.
  auto* infos = engine::ui::CreateUiObject("TexteInfos", card);
  infos->SetAnchors({0, 0}, {1, 1});
  infos->SetOffsetMin({72, 230});
  infos->SetOffsetMax({-72, -190});
  handler->TexteInfos = AddText(infos->Owner(), "", TypeSize::Body, Palette::TextMuted, false, TextAnchor::MiddleCenter);
  handler->TexteInfos->lineSpacing = 1.15f;

  auto* cancel = Place("ButtonCancel", card, {0, 0}, {72, 72}, {370, 132})->Owner();
  // The last argument names the caption object, and the Find below looks it up by that name, so
  // the two strings must stay equal. The same holds for the other two buttons.
  handler->ButtonCancel = MakeButton(cancel, "", ButtonStyle::Secondary, "TextCancel");
  handler->TextCancel = cancel->Find("TextCancel")->GetComponent<engine::ui::Text>();
  auto* validate = Place("ButtonValidate", card, {1, 0}, {-72, 72}, {370, 132})->Owner();
  handler->ButtonValidate = MakeButton(validate, "", ButtonStyle::Primary, "TextValidate");
  handler->TextValidate = validate->Find("TextValidate")->GetComponent<engine::ui::Text>();
  // Centred and 520 wide, it spans 200 to 720 of the card's 920 and so overlaps the two other
  // buttons. It can stand in for the pair but not beside it.
  auto* ok = Place("ButtonOK", card, {0.5f, 0}, {0, 72}, {520, 132})->Owner();
  handler->ButtonOK = MakeButton(ok, "", ButtonStyle::Primary, "TextOK");
  handler->TextOK = ok->Find("TextOK")->GetComponent<engine::ui::Text>();
  parts.popupObject = root;
}

void BuildSpinner(SceneParts& parts) {
  auto* root = Stretch("LoadingSpinHandler", parts.spinnerCanvas, 0, 0, 0, 0, false)->Owner();
  AddImage(root, Color(0.06f, 0.10f, 0.16f, 0.35f));
  root->AddComponent<engine::ui::CanvasGroup>();
  auto* handler = root->AddComponent<LoadingSpinHandler>();
  auto* spinner = Place("Spinner", root, {0.5f, 0.5f}, {0, 0}, {240, 240})->Owner();
  AddPanel(spinner, Palette::Surface);
  // The arc is a child of its own, so that only it turns while the panel behind it stays still.
  auto* arc = Place("SpinnerArc", spinner, {0.5f, 0.5f}, {0, 0}, {150, 150})->Owner();
  AddImage(arc, Palette::Accent)->sprite = Sprites().arc;
  arc->AddComponent<SpinnerRotation>();
  handler->Spinner = spinner;
  parts.spinnerObject = root;
}
