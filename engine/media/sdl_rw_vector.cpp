/*
 * Lets SDL code write to a growing byte vector as if it were a file. The callbacks share a small
 * heap record, hung on the ops, that holds the target vector and the current position; closing the
 * ops frees that record but leaves the vector to its owner.
 */
#include "engine/media/sdl_rw_vector.h"

#include <algorithm>
#include <cstring>

namespace engine::media::detail {
namespace {

struct Writer {
  std::vector<uint8_t>* out;
  size_t pos = 0;
};

Writer* Get(SDL_RWops* ops) { return static_cast<Writer*>(ops->hidden.unknown.data1); }

Sint64 SizeFn(SDL_RWops* ops) { return Sint64(Get(ops)->out->size()); }
Sint64 SeekFn(SDL_RWops* ops, Sint64 offset, int whence) {
  Writer* w = Get(ops);
  Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? Sint64(w->pos) : Sint64(w->out->size());
  Sint64 p = base + offset;
  // Positions past the end are accepted; a later write fills the gap with zeros. With 10 bytes
  // held, writing 4 at position 12 gives 16.
  if (p < 0) return -1;
  w->pos = size_t(p);
  return p;
}
size_t ReadFn(SDL_RWops* ops, void* ptr, size_t size, size_t num) {
  Writer* w = Get(ops);
  if (size == 0 || w->pos >= w->out->size()) return 0;
  // Reads whole items only: 10 bytes left with size 4 yields 2 items.
  size_t n = std::min(num, (w->out->size() - w->pos) / size);
  std::memcpy(ptr, w->out->data() + w->pos, n * size);
  w->pos += n * size;
  return n;
}
size_t WriteFn(SDL_RWops* ops, const void* ptr, size_t size, size_t num) {
  Writer* w = Get(ops);
  size_t bytes = size * num;
  if (w->out->size() < w->pos + bytes) w->out->resize(w->pos + bytes);
  std::memcpy(w->out->data() + w->pos, ptr, bytes);
  w->pos += bytes;
  return num;
}
int CloseFn(SDL_RWops* ops) {
  delete Get(ops);
  SDL_FreeRW(ops);
  return 0;
}

}  // namespace

SDL_RWops* VectorWriter(std::vector<uint8_t>& out) {
  SDL_RWops* ops = SDL_AllocRW();
  if (!ops) return nullptr;
  ops->size = SizeFn;
  ops->seek = SeekFn;
  ops->read = ReadFn;
  ops->write = WriteFn;
  ops->close = CloseFn;
  ops->type = SDL_RWOPS_UNKNOWN;
  ops->hidden.unknown.data1 = new Writer{&out};
  return ops;
}

}  // namespace engine::media::detail
