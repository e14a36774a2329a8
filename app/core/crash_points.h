#pragma once

#include "app/platform/crash_points.h"
