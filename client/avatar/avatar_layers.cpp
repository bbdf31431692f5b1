/*
 * Builds the stack of avatar pictures and wires it into two kinds of view. Both builders start
 * from the same layer function, so the drawing order is decided in one place. The decomposed view
 * wraps the layers in elements, pairing a plain image with its tinted copy where there is one,
 * while the profile view receives the images directly. The objects are created under the given
 * parent, and the returned pointers refer to components in that tree.
 */
#include "client/avatar/avatar_layers.h"

#include "client/avatar/avatar_manager.h"
#include "client/avatar/ui_avatar_decomposed.h"
#include "client/avatar/ui_avatar_element.h"
#include "client/avatar/ui_profile_avatar.h"
#include "client/kit/scene_style.h"
#include "client/kit/scene_widgets.h"
#include "client/ui/ui_loading.h"
#include "engine/ui/transform.h"

AvatarLayerImages BuildAvatarLayers(engine::SceneObject* parent) {
  AvatarLayerImages l;
  auto add = [&](const char* name) {
    auto* t = engine::ui::CreateUiObject(name, parent);
    t->StretchToParent();
    auto* image = t->Owner()->AddComponent<engine::ui::Image>();
    // Taps pass through the layers to whatever lies beneath; otherwise the stretched images would
    // catch them over the whole avatar.
    image->raycastTarget = false;
    image->preserveAspect = true;
    image->SetEnabled(false);
    return image;
  };
  // Bottom first: the order of the children is the drawing order.
  l.body = add("BodyBaseImg");
  // Moving one of these calls changes what covers what: created before the head, for instance, the
  // face would be hidden behind it. Each tinted copy must directly follow its plain layer.
  l.cloth = add("ClothImg");
  l.head = add("HeadBaseImg");
  l.face = add("FaceImg");
  l.eyes = add("EyesImg");
  l.eyesTint = add("EyesShadedImg");
  l.mouth = add("MouthImg");
  l.mouthTint = add("MouthShadedImg");
  l.baseHair = add("HairBaseImg");
  l.hair = add("HairImg");
  l.hairTint = add("HairShadedImg");
  l.gadget = add("GadgetImg");
  return l;
}

ui_AvatarDecomposed* BuildAvatarDecomposed(engine::SceneObject* parent, AvatarManager* manager, bool autoUpdate) {
  const AvatarLayerImages l = BuildAvatarLayers(parent);
  auto element = [](engine::ui::Image* plain, engine::ui::Image* tinted) {
    // The element sits on the plain image's object; the tinted image stays on its own sibling
    // object and is only referenced. A null tinted image leaves the element uncolorized, as for
    // the body or the gadget.
    auto* e = plain->Owner()->AddComponent<ui_AvatarElement>();
    e->mainImage = plain;
    e->colorized = tinted != nullptr;
    e->colorImage = tinted;
    return e;
  };
  auto* view = parent->AddComponent<ui_AvatarDecomposed>();
  view->autoUpdate = autoUpdate;
  view->avatarManager = manager;
  view->baseBodyElement = element(l.body, nullptr);
  view->clothElement = element(l.cloth, nullptr);
  view->baseHeadElement = element(l.head, nullptr);
  view->faceElement = element(l.face, nullptr);
  view->eyesElement = element(l.eyes, l.eyesTint);
  view->mouthElement = element(l.mouth, l.mouthTint);
  view->baseHairElement = element(l.baseHair, nullptr);
  view->hairElement = element(l.hair, l.hairTint);
  view->gadgetElement = element(l.gadget, nullptr);
  // The local loading panel: a spinner over the avatar while its pictures load.
  auto* spinner = scene::Place("AvatarLoading", parent, {0.5f, 0.5f}, {0, 0}, {96, 96}, false)->Owner();
  auto* arc = scene::AddImage(spinner, scene::Palette::Primary);
  arc->sprite = scene::Sprites().arc;
  arc->raycastTarget = false;
  auto* loading = parent->AddComponent<ui_Loading>();
  loading->loadingPanel = spinner;
  view->loading = loading;
  return view;
}

ui_ProfileAvatar* BuildProfileAvatar(engine::SceneObject* parent, AvatarManager* manager) {
  // The layers hang under a child of their own, so the drawing can be shown or hidden without
  // touching the parent, which carries the view.
  auto* drawing = engine::ui::CreateUiObject("Avatar", parent);
  drawing->StretchToParent();
  const AvatarLayerImages l = BuildAvatarLayers(drawing->Owner());
  auto* view = parent->AddComponent<ui_ProfileAvatar>();
  view->Avatar = drawing->Owner();
  view->HairBaseImg = l.baseHair;
  view->HeadBaseImg = l.head;
  view->BodyBaseImg = l.body;
  view->FaceImg = l.face;
  view->EyesImg = l.eyes;
  view->EyesShadedImg = l.eyesTint;
  view->MouthImg = l.mouth;
  view->MouthShadedImg = l.mouthTint;
  view->HairImg = l.hair;
  view->HairShadedImg = l.hairTint;
  view->GadgetImg = l.gadget;
  view->ClothImg = l.cloth;
  view->avatarManager = manager;
  // The drawing shows once all its pictures have arrived.
  engine::Ref<engine::SceneObject> shown(drawing->Owner());
  view->OnLoadComplete.Connect([shown] {
    if (shown) shown->SetActive(true);
  });
  return view;
}
