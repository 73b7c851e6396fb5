// A window that ignores every operation the engine asks of it, so that the
// benchmarks time the comparison alone.
#pragma once

#include "engine/windowoperations.h"

using NoWindow = tovali::NoWindowOperations;
