#pragma once
// Waiting on a request inside a frame task:
//   HttpResponse* response = co_await request;      // request: std::shared_ptr<HttpRequest>
//   co_await engine::net::Await(request);           // same, spelled out
// A request that is already done goes straight on (like awaiting an ended task); otherwise
// the task resumes in step 4 of the frame whose step 2 handed the completion over, after
// the request's own callback ran. The result is the response, or null when none arrived
// (also for an empty request pointer). Stopping the task leaves the request alone.
#include <memory>

#include "engine/core/frame_task.h"
#include "engine/net/http_request.h"

namespace engine::net {

struct RequestAwaiter {
  std::shared_ptr<HttpRequest> request;
  WaitAwaiter wait;
  bool await_ready() const noexcept { return !request || request->IsDone(); }
  void await_suspend(FrameTask::Handle h) { wait.await_suspend(h); }
  HttpResponse* await_resume() const noexcept { return request ? request->Response() : nullptr; }
};

inline RequestAwaiter Await(std::shared_ptr<HttpRequest> request) {
  auto predicate = [request] { return request->IsDone(); };
  return RequestAwaiter{std::move(request), UntilFunction(std::move(predicate))};
}

inline RequestAwaiter operator co_await(const std::shared_ptr<HttpRequest>& request) { return Await(request); }

}  // namespace engine::net
