#pragma once
// The demo avatar pictures: one layer picture and one grid icon for every element and base
// part of the seeded catalogue, at the addresses the seed gives them.
#include <filesystem>

namespace tools {

// Writes avatars/<stem>.png (256 x 256 layers sharing one frame, so stacked layers line up)
// and avatars/icons/<stem>.png (96 x 96). Stems: <type>_<gender>_<n> with type cloth, eyes,
// face, hair, mouth (gender 0 and 1, n 1 to 3), gadget_mixed_<n>, and body, basehair, head
// (gender 0 and 1, n 1 to 5: one per skin colour). Eyes, hair and mouth are drawn in light
// greys so that a multiply tint gives them the element's colour. False when a file failed.
bool WriteAvatarElements(const std::filesystem::path& out);

}  // namespace tools
