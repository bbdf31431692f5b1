#pragma once
// The picture loader of the avatar layers: UrlToObject::GetSprite, each sprite handed over in
// shared ownership (it frees its texture when the last holder drops it).
#include "client/data/avatar.h"

// The loader over UrlToObject::GetSprite.
SpriteLoader UrlToObjectSpriteLoader();
// Installs it as the loader of Avatar::LoadAllSprites (once, when the application starts).
void InstallAvatarSpriteLoader();
