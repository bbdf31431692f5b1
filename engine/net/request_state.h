#pragma once
// Life of a request: Initial (built) -> Queued (sent) -> Processing (on the wire) -> one of
// the final states. Finished means an answer arrived, whatever its status code; the
// others mean no answer (the request then holds no response).
namespace engine::net {

enum class RequestState {
  Initial = 0,
  Queued = 1,
  Processing = 2,
  Finished = 3,
  Error = 4,
  Aborted = 5,
  ConnectionTimedOut = 6,
  TimedOut = 7,
};

const char* RequestStateName(RequestState state);

inline bool IsFinalState(RequestState s) { return s >= RequestState::Finished; }

}  // namespace engine::net
