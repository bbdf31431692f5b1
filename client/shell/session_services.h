#pragma once
// Registers the "Singleton/<Type>" templates of the session's long-lived services
// (SaveModule, DataLoaderModule, DataHandler) with their configuration assets, so that
// the first Instance read builds each one configured. Call before the first read.
#include "client/core/app_config.h"

void InstallSessionServices(const AppConfig& config);
