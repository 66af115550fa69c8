#pragma once

namespace vemo {

// Installs Qt's own French texts (qtbase_fr: standard buttons, file dialogs, the text boxes'
// menus) on the running application, from Qt's translations directory. False when they are
// missing (Debian package qt6-translations-l10n): the Qt dialogs then speak English.
bool installQtFrench();

} // namespace vemo
