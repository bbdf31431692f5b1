/*
 * Writes a file through a temporary sibling: create, write, flush and sync, close, rename, then
 * sync the folder. The steps before the rename must succeed, since the rename is what makes the
 * new bytes visible under the target name. Failures come back as text built from errno, which is
 * saved before cleanup calls can change it.
 */
#include "engine/store/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine::store {
namespace {

constexpr std::string_view kTempMarker = ".tmp-";

std::string Reason(const char* step, int err) { return std::string(step) + ": " + std::strerror(err); }

bool Fails(const WriteFailureHook& hook, WriteStep step) {
  if (hook && hook(step)) {
    // EIO gives Reason an error to report, as no system call has set one.
    errno = EIO;
    return true;
  }
  return false;
}

void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // best effort: the data itself is already synced
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool IsTemporaryFileName(std::string_view fileName) { return fileName.find(kTempMarker) != std::string_view::npos; }

std::string WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                const WriteFailureHook& failAt) {
  std::string pattern = target.string() + std::string(kTempMarker) + "XXXXXX";
  // mkstemp overwrites the X's in place, so it needs a writable, null-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');

  int fd = Fails(failAt, WriteStep::Create) ? -1 : ::mkstemp(name.data());
  if (fd < 0) return Reason("cannot create a temporary file", errno);
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    int err = errno;
    ::close(fd);
    ::unlink(name.data());
    return Reason("cannot open the temporary file", err);
  }

  auto abandon = [&](const char* step) {
    int err = errno;
    std::fclose(file);
    ::unlink(name.data());
    return Reason(step, err);
  };
  if (Fails(failAt, WriteStep::Write) || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    return abandon("cannot write the temporary file");
  }
  // fflush hands stdio's buffer to the kernel and fsync then pushes it to storage; the reverse
  // order would miss buffered bytes.
  if (Fails(failAt, WriteStep::Sync) || std::fflush(file) != 0 || ::fsync(::fileno(file)) != 0) {
    return abandon("cannot flush the temporary file");
  }
  // Even a failed fclose ends the use of the stream, so abandon, which closes it, cannot serve
  // here.
  if (std::fclose(file) != 0) {
    int err = errno;
    ::unlink(name.data());
    return Reason("cannot close the temporary file", err);
  }
  if (Fails(failAt, WriteStep::Rename) || ::rename(name.data(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(name.data());
    return Reason("cannot replace the file", err);
  }
  SyncFolder(target.parent_path());
  return {};
}

}  // namespace engine::store
