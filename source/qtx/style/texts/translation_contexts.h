#pragma once

#include <QCoreApplication>

// The contexts of texts that many windows share, as in UI::tr("Close").

/// General words and key names.
class Common {
    Q_DECLARE_TR_FUNCTIONS(Common)
};

/// General interface texts.
class UI {
    Q_DECLARE_TR_FUNCTIONS(UI)
};

/// Texts of text documents.
class TextDoc {
    Q_DECLARE_TR_FUNCTIONS(TextDoc)
};
