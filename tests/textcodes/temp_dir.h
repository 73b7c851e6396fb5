// The temporary folders of the tests live in support/temp_dir.h.
#pragma once

#include "support/temp_dir.h"
