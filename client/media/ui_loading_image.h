#pragma once
// An image widget that shows a picture from the server, with a spinner while it loads and
// a default picture when none can be had.
//
// Rules:
// - Before its first frame it takes the image widget of its own object into `image`.
// - LoadImage(url) shows the spinner and starts a download; a second LoadImage does not
//   cancel the first, but only the answer to the latest call (or a later SetSprite /
//   UnloadImage) is shown: an older answer arriving later is freed unseen.
// - When the answer comes: the image is enabled and shows the picture, or `defaultSprite`
//   (and is disabled when `disableIfNoImage`) if there is none; the spinner is hidden.
// - The widget owns the textures it downloaded and frees them when it drops them (a newer
//   picture, SetSprite, UnloadImage, its destruction). A sprite given through SetSprite, or
//   the default, is never freed here: it may be shown elsewhere too.
// - An answer arriving after the widget died frees its picture and touches nothing.
// - Becoming inactive stops its frame tasks and hides the spinner; a download already sent
//   still ends and is shown (the object is alive).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "client/core/http_types.h"
#include "engine/media/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"

class ui_LoadingImage : public engine::Component {
  ENGINE_COMPONENT(ui_LoadingImage)
 public:
  ui_LoadingImage() = default;
  // Copies the configuration and the address, not the download or the picture it owns.
  ui_LoadingImage(const ui_LoadingImage& other);
  ~ui_LoadingImage() override;

  // Configured.
  engine::Ref<engine::SceneObject> loadingSpinner;
  engine::media::Sprite defaultSprite;
  bool disableIfNoImage = false;
  engine::Ref<engine::ui::Image> image;  // taken from the same object when not set

  std::string url;                              // the address last given to LoadImage or SetUrl
  std::shared_ptr<HttpRequest> currentRequest;  // the download started last

  void LoadImage(const std::string& _url);
  void SetUrl(const std::string& _url) { url = _url; }
  void ShowImage() { LoadImage(url); }
  // Stops the download (aborted if still running), hides the spinner and clears a
  // downloaded picture from the image, freeing it.
  void UnloadImage();
  // Shows a sprite the caller already has (not freed by this widget).
  void SetSprite(const engine::media::Sprite& _sprite);

  // The texture this widget downloaded and still shows (null when none).
  const std::shared_ptr<engine::media::Texture>& DownloadedTexture() const { return downloaded; }

 protected:
  void OnStart() override;
  void OnDeactivate() override;
  void OnDestroyed() override;

 private:
  void TakeImage();
  void ShowAnswer(uint64_t serial, std::optional<engine::media::Sprite> sprite);
  void FreeDownloaded();
  void HideSpinner();

  uint64_t latest = 0;  // serial of the request whose answer may be shown
  std::shared_ptr<engine::media::Texture> downloaded;
};
