#pragma once

#include <string_view>

// Makes the desktop open files of the extension with this program: a
// shared-mime-info package $XDG_DATA_HOME/mime/packages/<progId>.xml
// (type "application/x-" + progId lower-cased, '.' as '-', globbing the
// extension with case), the icon as PNG in the hicolor theme and the
// program's desktop file applications/zinkraft.desktop listing the type.
// Each file is written only when its content changed; then the MIME
// database is rebuilt in the background. iconPath names an .ico file of
// which iconIndex 0 is used; an unreadable icon is left out. Without
// overwrite an existing package of progId is kept and the call fails.
// False when the package or the desktop file cannot be written.
bool RegisterFileType(std::string_view extension, std::string_view progId, std::string_view description,
                      std::string_view iconPath, int iconIndex, bool overwrite);

// The program's scene and resource files, registered at start with one
// rebuild of the database for both; a failure is logged and changes nothing
// else.
void RegisterZinkraftFileTypes();
