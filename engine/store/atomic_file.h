#pragma once
// Whole-file replacement that a crash cannot leave half done: the bytes go to
// a temporary file in the target's folder, are flushed and fsync'ed, and the
// temporary file is renamed over the target (then the folder is synced so the
// rename itself is durable). On any failure the temporary file is removed and
// the old target is untouched.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine::store {

enum class WriteStep { Create, Write, Sync, Rename };

// Test hook: called before each step; returning true makes that step fail as
// if the system call had failed.
using WriteFailureHook = std::function<bool(WriteStep)>;

// Returns an empty string on success, else the reason (no file content in it).
std::string WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                const WriteFailureHook& failAt = {});

// Temporary files are named "<target name>.tmp-XXXXXX".
bool IsTemporaryFileName(std::string_view fileName);

}  // namespace engine::store
