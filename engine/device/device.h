#pragma once
// Device services in one include.
#include "engine/device/data_folder.h"
#include "engine/device/device_id.h"
#include "engine/device/device_services.h"
#include "engine/device/open_url.h"
