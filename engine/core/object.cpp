/*
 * Gives each Object a shared control block that can outlive it, so a Ref checks a flag there
 * instead of reading a destroyed object.
 */
#include "engine/core/object.h"

#include <atomic>

namespace engine {
namespace detail {

CloneContext*& CloneContext::Current() {
  static thread_local CloneContext* current = nullptr;
  return current;
}

RefBase::~RefBase() {
  // A destroyed Ref must leave the set, or later retargeting would write through a dangling
  // pointer.
  if (auto* ctx = CloneContext::Current()) ctx->refs.erase(this);
}

void RefBase::Track() {
  if (auto* ctx = CloneContext::Current()) ctx->refs.insert(this);
}

}  // namespace detail

namespace {
std::atomic<uint64_t> nextId{1};
}

Object::Object() : control_(std::make_shared<detail::ObjectControl>()), id_(nextId++) {
  control_->object = this;
}

Object::Object(const Object&) : Object() {}

Object& Object::operator=(const Object&) { return *this; }

Object::~Object() {
  control_->alive = false;
  control_->object = nullptr;
}

}  // namespace engine
