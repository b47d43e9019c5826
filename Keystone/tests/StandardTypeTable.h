#pragma once

// Installs Keystone's own value types (ids 1 to 19) into CEBData through the
// same Set...Table calls as the animation kernel's installer: id 0 with an
// empty name, no read or write for CHAR, F80, S64 and U64, ids 20 to 31
// empty. Calling it again installs the same table.
void installStandardTypeTable();
