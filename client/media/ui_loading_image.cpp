/*
 * Puts a fetched picture into an image control and frees the textures it downloaded itself.
 * LoadImage stamps its request with a new value of `latest`, and ShowAnswer shows an answer only
 * while that stamp is current. SetSprite, UnloadImage and destruction raise the counter too, which
 * turns older answers away. `downloaded` holds the one texture owned here, so FreeDownloaded must
 * run before it is overwritten.
 */
#include "client/media/ui_loading_image.h"

#include "client/media/url_to_object.h"

namespace {
// Compares texture and rectangle only; pivot, border and name play no part.
bool SameSprite(const engine::media::Sprite& a, const engine::media::Sprite& b) {
  return a.GetTexture() == b.GetTexture() && a.Rect().x == b.Rect().x && a.Rect().y == b.Rect().y &&
         a.Rect().width == b.Rect().width && a.Rect().height == b.Rect().height;
}
}  // namespace

ui_LoadingImage::ui_LoadingImage(const ui_LoadingImage& other)
    : engine::Component(other),
      loadingSpinner(other.loadingSpinner),
      defaultSprite(other.defaultSprite),
      disableIfNoImage(other.disableIfNoImage),
      image(other.image),
      url(other.url) {}

ui_LoadingImage::~ui_LoadingImage() = default;

void ui_LoadingImage::TakeImage() {
  if (!image) image = GetComponent<engine::ui::Image>();
}

void ui_LoadingImage::OnStart() { TakeImage(); }

void ui_LoadingImage::OnDeactivate() {
  StopAllTasks();
  HideSpinner();
}

void ui_LoadingImage::OnDestroyed() {
  ++latest;
  FreeDownloaded();
}

void ui_LoadingImage::HideSpinner() {
  if (loadingSpinner) loadingSpinner->SetActive(false);
}

void ui_LoadingImage::FreeDownloaded() {
  if (!downloaded) return;
  // The image lets go of the texture before it is destroyed, but only if it still shows that one;
  // another sprite stays untouched.
  if (image && image->sprite.GetTexture() == downloaded) image->sprite = {};
  downloaded->Destroy();
  downloaded.reset();
}

void ui_LoadingImage::LoadImage(const std::string& _url) {
  TakeImage();
  url = _url;
  if (loadingSpinner) loadingSpinner->SetActive(true);
  const uint64_t serial = ++latest;
  // The callbacks may run after this object is gone, so they hold a Ref and test it instead of
  // capturing `this`.
  engine::Ref<ui_LoadingImage> self(this);
  UrlToObject::SpriteCallback onSprite = [self, serial](std::optional<engine::media::Sprite> sprite) {
    if (ui_LoadingImage* widget = self.Get()) {
      widget->ShowAnswer(serial, std::move(sprite));
    } else if (sprite && sprite->GetTexture()) {
      sprite->GetTexture()->Destroy();  // nobody will show it
    }
  };
  UrlToObject::RequestCallback onRequest = [self](const std::shared_ptr<HttpRequest>& request) {
    if (ui_LoadingImage* widget = self.Get()) widget->currentRequest = request;
  };
  StartTask(UrlToObject::GetSprite(_url, onSprite, onRequest));
}

void ui_LoadingImage::ShowAnswer(uint64_t serial, std::optional<engine::media::Sprite> sprite) {
  if (serial != latest || !image) {
    // Superseded, or nowhere to show it.
    if (sprite && sprite->GetTexture()) sprite->GetTexture()->Destroy();
    // A superseded answer leaves the spinner alone, because the newer request is still using it.
    if (serial == latest) HideSpinner();
    return;
  }
  image->SetEnabled(true);
  FreeDownloaded();
  if (sprite) {
    downloaded = sprite->GetTexture();
    image->sprite = std::move(*sprite);
  } else {
    image->sprite = defaultSprite;
    if (disableIfNoImage) image->SetEnabled(false);
  }
  HideSpinner();
}

void ui_LoadingImage::UnloadImage() {
  StopAllTasks();
  ++latest;  // an answer still on its way is dropped
  if (currentRequest && !currentRequest->IsDone()) currentRequest->Abort();
  HideSpinner();
  // The default sprite stays on screen; anything else is cleared, including a sprite given through
  // SetSprite.
  if (image && !SameSprite(image->sprite, defaultSprite)) image->sprite = {};
  FreeDownloaded();
}

void ui_LoadingImage::SetSprite(const engine::media::Sprite& _sprite) {
  TakeImage();
  ++latest;  // this sprite wins over any download still running
  FreeDownloaded();
  if (image) {
    image->SetEnabled(true);
    image->sprite = _sprite;
  }
  HideSpinner();
}
