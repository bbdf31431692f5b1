#pragma once
// Configuration asset of the loader (read, never written, by the code).
#include <string>

namespace Root::Modules::DataLoader {

struct DataLoaderConf {
  int requestTimeout = 30;     // seconds: whole request of HTTP_Request and of the probe
  int connectionTimeout = 15;  // seconds: connection of the probe
  // Address of the reachability probe. This system talks to its own server only, so the
  // default is the server's base address (the configuration loader sets it to jsonUrl
  // when app.json leaves it empty) rather than a public site.
  std::string reachabilityUrl = "http://127.0.0.1:8765/";

  int REQUEST_TIME_OUT() const { return requestTimeout; }
  int CONNECTION_TIME_OUT() const { return connectionTimeout; }

  template <class V> void Visit(V& v) {
    v("REQUEST_TIME_OUT", "requestTimeout", requestTimeout);
    v("CONNECTION_TIME_OUT", "connectionTimeout", connectionTimeout);
    v("ReachabilityUrl", "reachabilityUrl", reachabilityUrl);
  }
};

}  // namespace Root::Modules::DataLoader
