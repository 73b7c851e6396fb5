// The options are plain values below the session: the session holds them,
// they know nothing of it.
#include "session/session.h"
