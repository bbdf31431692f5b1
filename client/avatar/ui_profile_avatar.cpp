/*
 * Draws the player's avatar from the session data as nine downloaded pictures spread over twelve
 * images. Load compares a key of addresses and colours with the last one, clears the old drawing,
 * then starts one download per part and hands them over as a group. A serial taken at each load
 * ties the callbacks to it, so answers of an earlier load free their texture and its completion
 * stays silent. The downloaded list owns the textures on display.
 */
#include "client/avatar/ui_profile_avatar.h"

#include "client/avatar/avatar_manager.h"
#include "client/core/coroutine_group_handler.h"
#include "client/core/data_loader_module.h"
#include "client/data/data_handler.h"
#include "client/media/url_to_object.h"
#include "engine/core/log.h"

namespace {
engine::ui::Color ToColor(const AvatarColor& c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

ui_ProfileAvatar::ui_ProfileAvatar(const ui_ProfileAvatar& other)
    : engine::Component(other),
      Avatar(other.Avatar),
      HairBaseImg(other.HairBaseImg),
      HeadBaseImg(other.HeadBaseImg),
      BodyBaseImg(other.BodyBaseImg),
      FaceImg(other.FaceImg),
      EyesImg(other.EyesImg),
      EyesShadedImg(other.EyesShadedImg),
      MouthImg(other.MouthImg),
      MouthShadedImg(other.MouthShadedImg),
      HairImg(other.HairImg),
      HairShadedImg(other.HairShadedImg),
      GadgetImg(other.GadgetImg),
      ClothImg(other.ClothImg),
      avatarManager(other.avatarManager) {}

ui_ProfileAvatar::~ui_ProfileAvatar() = default;

void ui_ProfileAvatar::OnStart() {
  if (avatarManager) {
    engine::Ref<ui_ProfileAvatar> self(this);
    // The leading :: is needed because the member named Avatar hides the type of that name inside
    // this class.
    managerLoaded = avatarManager->OnAvatarLoaded.Connect([self](const ::Avatar&) {
      if (self) self->Load();
    });
  }
  Load();
}

void ui_ProfileAvatar::OnDestroyed() {
  // Outdates the running load before its textures are freed, so later answers destroy their own
  // picture instead of adding it to the list.
  ++latest;
  FreeDownloaded();
}

void ui_ProfileAvatar::FreeDownloaded() {
  // The images let go of their sprites before the textures are destroyed, so none is left drawing
  // a freed texture.
  for (engine::ui::Image* image : {HairBaseImg.Get(), HeadBaseImg.Get(), BodyBaseImg.Get(), FaceImg.Get(),
                                   EyesImg.Get(), EyesShadedImg.Get(), MouthImg.Get(), MouthShadedImg.Get(),
                                   HairImg.Get(), HairShadedImg.Get(), GadgetImg.Get(), ClothImg.Get()})
    if (image) {
      image->sprite = {};
      image->SetEnabled(false);
    }
  for (auto& texture : downloaded) texture->Destroy();
  downloaded.clear();
}

void ui_ProfileAvatar::Load() {
  DataHandler* data = DataHandler::Instance();
  std::shared_ptr<AvatarData> avatar = data ? data->LoadAvatarData() : nullptr;
  if (avatar) {
    // Everything that affects the drawing goes into the key: nine addresses and three colours. A
    // change of only the hair colour therefore triggers a full reload.
    const std::string key = avatar->HairBase + "|" + avatar->HeadBase + "|" + avatar->BodyBase + "|" + avatar->Face +
                            "|" + avatar->Eyes + "|" + avatar->Mouth + "|" + avatar->Hair + "|" + avatar->Gadget + "|" +
                            avatar->Cloth + "|" + ColorText(avatar->EyesColor) + ColorText(avatar->MouthColor) +
                            ColorText(avatar->HairColor);
    // Returning this early leaves the current drawing, and any load still running for the same
    // avatar, undisturbed.
    if (loads > 0 && key == shownKey) return;  // the same avatar: nothing to reload
    shownKey = key;
  } else {
    // A real key contains separators and is never empty, so the next successful read reloads even
    // if the avatar is the one shown before the failure.
    shownKey.clear();
  }
  if (auto* loader = Root::Modules::DataLoader::DataLoaderModule::Instance()) loader->Client().SetCacheEnabled(true);
  if (Avatar) Avatar->SetActive(false);
  // Taken before the missing data test, so a failed load also invalidates the downloads of the one
  // before it.
  const uint64_t serial = ++latest;
  FreeDownloaded();
  if (!avatar) {
    engine::Log::Warning("[DEBUG] Unable to load avatar data, OnLoadError is called");
    OnLoadError.Raise();
    return;
  }
  ++loads;
  // One row per part. Rows with a tinted copy also carry its colour; the others leave both empty.
  struct Layer {
    const std::string* url;
    engine::Ref<engine::ui::Image> plain, shaded;
    const AvatarColor* color;
  };
  const Layer layers[] = {{&avatar->HairBase, HairBaseImg, {}, nullptr},
                          {&avatar->HeadBase, HeadBaseImg, {}, nullptr},
                          {&avatar->BodyBase, BodyBaseImg, {}, nullptr},
                          {&avatar->Face, FaceImg, {}, nullptr},
                          {&avatar->Eyes, EyesImg, EyesShadedImg, &avatar->EyesColor},
                          {&avatar->Mouth, MouthImg, MouthShadedImg, &avatar->MouthColor},
                          {&avatar->Hair, HairImg, HairShadedImg, &avatar->HairColor},
                          {&avatar->Gadget, GadgetImg, {}, nullptr},
                          {&avatar->Cloth, ClothImg, {}, nullptr}};
  engine::Ref<ui_ProfileAvatar> self(this);
  std::vector<engine::FrameTask> tasks;
  for (const Layer& layer : layers) {
    if (layer.shaded && layer.color) layer.shaded->SetColor(ToColor(*layer.color));
    // The image references are copied into the callback because the layer table is gone once Load
    // returns.
    UrlToObject::SpriteCallback onSprite = [self, serial, plain = layer.plain,
                                            shaded = layer.shaded](std::optional<engine::media::Sprite> sprite) {
      // Nothing to undo on failure: FreeDownloaded has already switched this part's images off.
      if (!sprite || !sprite->GetTexture()) return;
      ui_ProfileAvatar* widget = self.Get();
      if (!widget || serial != widget->latest) {
        sprite->GetTexture()->Destroy();  // nobody will show it
        return;
      }
      // Listed once even when two images show it, so FreeDownloaded destroys each texture a single
      // time.
      widget->downloaded.push_back(sprite->GetTexture());
      for (engine::ui::Image* image : {plain.Get(), shaded.Get()})
        if (image) {
          image->sprite = *sprite;
          image->SetEnabled(true);
        }
    };
    tasks.push_back(UrlToObject::GetSprite(*layer.url, std::move(onSprite)));
  }
  // Completion does not depend on success: parts without a picture still let the event be raised,
  // but a newer load suppresses it.
  std::function<void()> done = [self, serial] {
    if (ui_ProfileAvatar* widget = self.Get(); widget && serial == widget->latest) widget->OnLoadComplete.Raise();
  };
  if (CoroutineGroupHandler* groups = CoroutineGroupHandler::Instance()) {
    groups->CreateNewGroup(std::move(tasks), std::move(done), true);
  } else {
    done();
  }
}
