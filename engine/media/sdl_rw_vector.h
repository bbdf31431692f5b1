#pragma once
// An SDL_RWops that writes into a std::vector (SDL2 has none that grows).
#include <SDL2/SDL_rwops.h>

#include <cstdint>
#include <vector>

namespace engine::media::detail {

// The returned ops must be closed with SDL_RWclose; out must outlive it.
SDL_RWops* VectorWriter(std::vector<uint8_t>& out);

}  // namespace engine::media::detail
