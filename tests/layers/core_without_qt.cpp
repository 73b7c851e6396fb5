// The core (plain text helpers, text codes, engine) is built without Qt.
#include <QString>
