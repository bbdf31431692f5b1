/*
 * Downloads the picture of one avatar layer, shows it and frees it. UpdateImage takes a serial
 * number from latest for each request, and Show drops an answer whose number is no longer the
 * newest. Clear and OnDestroyed raise latest as well, which makes pending answers stale. The
 * texture in downloaded is the one this element has to destroy.
 */
#include "client/avatar/ui_avatar_element.h"

#include "client/data/avatar.h"
#include "client/media/url_to_object.h"
#include "engine/scene/scene_object.h"

namespace {
// One load counted on a loading panel: given back once, when the download ends or, if it
// never does, when the task holding it is dropped.
class LoadTicket {
 public:
  explicit LoadTicket(ui_Loading* loading) : loading_(loading) {
    if (loading) loading->SetCurrentLoads(loading->CurrentLoads() + 1);
  }
  ~LoadTicket() { Settle(); }
  LoadTicket(const LoadTicket&) = delete;
  LoadTicket& operator=(const LoadTicket&) = delete;
  void Settle() {
    // The destructor calls this again after a finished download; without the flag the panel's
    // count would go down twice for one load.
    if (settled_) return;
    settled_ = true;
    if (ui_Loading* l = loading_.Get()) l->SetCurrentLoads(l->CurrentLoads() - 1);
  }

 private:
  engine::Ref<ui_Loading> loading_;
  bool settled_ = false;
};
}  // namespace

void ui_AvatarElement::OnStart() {
  if (colorImage) colorImage->Owner()->SetActive(colorized);
}

void ui_AvatarElement::OnDestroyed() {
  ++latest;
  FreeDownloaded();
}

void ui_AvatarElement::FreeDownloaded() {
  if (!downloaded) return;
  // The sprites are emptied before the texture is destroyed, so neither image keeps pointing at
  // it. An image that holds another picture is left as it is.
  for (engine::ui::Image* image : {mainImage.Get(), colorImage.Get()})
    if (image && image->sprite.GetTexture() == downloaded) image->sprite = {};
  downloaded->Destroy();
  downloaded.reset();
}

void ui_AvatarElement::UpdateImage(const std::string& _imgUrl, ui_Loading* loadingPanel) {
  url = _imgUrl;
  const uint64_t serial = ++latest;
  // Returns before a ticket is made, so an empty address is not counted as a load.
  if (_imgUrl.empty()) {
    Clear();
    return;
  }
  // Shared so that copies of the callback hold one ticket: the count goes up once and down once,
  // however often the callback is copied.
  auto ticket = std::make_shared<LoadTicket>(loadingPanel);
  engine::Ref<ui_AvatarElement> self(this);
  UrlToObject::SpriteCallback onSprite = [self, serial, ticket](std::optional<engine::media::Sprite> sprite) {
    if (ui_AvatarElement* element = self.Get()) {
      element->Show(serial, std::move(sprite));
    } else if (sprite && sprite->GetTexture()) {
      sprite->GetTexture()->Destroy();  // nobody will show it
    }
    ticket->Settle();
  };
  StartTask(UrlToObject::GetSprite(_imgUrl, std::move(onSprite)));
}

void ui_AvatarElement::Show(uint64_t serial, std::optional<engine::media::Sprite> sprite) {
  // With requests 4 and 5 sent, an answer to 4 finds latest at 5. Its texture was never stored in
  // downloaded, so it has to be destroyed here.
  if (serial != latest) {
    if (sprite && sprite->GetTexture()) sprite->GetTexture()->Destroy();
    return;
  }
  FreeDownloaded();
  const bool has = sprite && sprite->GetTexture();
  // Both images show this texture, but it is recorded once and so destroyed once.
  if (has) downloaded = sprite->GetTexture();
  for (engine::ui::Image* image : {mainImage.Get(), colorImage.Get()}) {
    if (!image) continue;
    image->sprite = has ? *sprite : engine::media::Sprite{};
    image->SetEnabled(has);
  }
}

void ui_AvatarElement::ChangeColor(const std::string& _hexaColor) {
  if (!colorImage) return;
  const AvatarColor c = ParseColorText(_hexaColor);
  colorImage->SetColor(engine::ui::Color(c.r, c.g, c.b, c.a));
}

void ui_AvatarElement::Clear() {
  ++latest;  // a download still on its way is dropped
  FreeDownloaded();
  for (engine::ui::Image* image : {mainImage.Get(), colorImage.Get()})
    if (image) {
      image->sprite = {};
      image->SetEnabled(false);
    }
}
