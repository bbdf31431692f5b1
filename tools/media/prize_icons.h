#pragma once
// The games' prize pictures, at the addresses the seed gives the prizes.
#include <filesystem>

namespace tools {

// Writes games/prizes/*.png (128 x 128): tokens in five colours, three sizes of coins, two
// elements, a lot, "nothing", two themes, two pokes and a booster; and token_gold.dds, the gold
// token as DXT5. False when a file failed.
bool WritePrizeIcons(const std::filesystem::path& out);

}  // namespace tools
