#pragma once
// Qt's own texts (dialog buttons, file dialogs, context menus) in Simplified Chinese,
// whatever the system's language, since the whole interface is Chinese.
#include <QString>

// Installs Qt's Simplified Chinese translations from Qt's translations folder, with the
// file dialog's words for folders and drives that the catalogue keeps elsewhere. Returns
// false, changing nothing, when they are not there; the program then runs with Qt's
// English texts in those places.
bool loadQtTranslations();
// The same from another folder.
bool loadQtTranslations(const QString &folder);
