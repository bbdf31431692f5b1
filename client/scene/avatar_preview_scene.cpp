/*
 * Builds a small scene with one card that holds the layered avatar, and starts an automatic login
 * to get the data it draws. The avatar box begins hidden and is switched on by whichever load
 * event comes first, success or error. The layers are created first and then handed one by one to
 * the preview component, which is returned to the caller.
 */
#include "client/scene/avatar_preview_scene.h"

#include "client/avatar/avatar_layers.h"
#include "client/avatar/ui_avatar_preview.h"
#include "client/data/data_handler.h"
#include "client/kit/scene_style.h"
#include "client/kit/scene_widgets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

ui_AvatarPreview* BuildAvatarPreviewScene(engine::Loop& loop) {
  using scene::Palette;
  engine::ui::Canvas* canvas = engine::ui::CreateCanvas("AvatarPreviewCanvas");
  engine::SceneObject* root = canvas->Owner();
  loop.CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
  scene::AddImage(scene::Stretch("Background", root)->Owner(), Palette::Background);
  auto* card = scene::Place("AvatarPreviewCard", root, {0.5f, 0.5f}, {0, 100}, {820, 960})->Owner();
  scene::AddPanel(card, Palette::Surface);
  scene::Label("AvatarPreviewTitle", scene::Row("TitleRow", card, 40, 90, 40)->Owner(), "Mon avatar",
               scene::TypeSize::Title, Palette::Text, true, engine::ui::TextAnchor::MiddleCenter);
  // Shown (and so loaded, before its first frame) once the session is there.
  auto* box = scene::Place("AvatarPreview", card, {0.5f, 0}, {0, 60}, {720, 720}, false)->Owner();
  scene::AddImage(box, Palette::AccentSoft)->sprite = scene::Sprites().disc;
  const AvatarLayerImages l = BuildAvatarLayers(box);
  auto* preview = box->AddComponent<ui_AvatarPreview>();
  preview->bodyBaseImg = l.body, preview->headBaseImg = l.head, preview->hairBaseImg = l.baseHair;
  preview->clothImg = l.cloth, preview->faceImg = l.face, preview->gadgetImg = l.gadget;
  preview->eyesImg = l.eyes, preview->eyesShadedImg = l.eyesTint, preview->mouthImg = l.mouth;
  preview->mouthShadedImg = l.mouthTint, preview->hairImg = l.hair, preview->hairShadedImg = l.hairTint;
  // Both handlers are connected before AutoLogin_AutoLoad is called, so an outcome reported at
  // once is not missed. They hold a Ref to the box and test it, because the service can outlive
  // this scene. Without a data handler the box stays hidden.
  if (DataHandler* data = DataHandler::Instance()) {
    engine::Ref<engine::SceneObject> shown(box);
    auto show = [shown] {
      if (shown) shown->SetActive(true);
    };
    data->OnAllDataLoaded.Connect(show);
    data->OnLoadDataError.Connect([show](int) { show(); });
    data->AutoLogin_AutoLoad();
  }
  return preview;
}
