#pragma once

#include <QMetaType>
#include <QString>

/// What a widget's _ToolTipRequest slot returns. An empty text falls back to the widget's own.
struct TToolTipData {
    QString text;
    QString whatsThis;
    bool addShortcut = true;
    bool addWhatsThis = true;
    bool setAsToolTip = true;
};

Q_DECLARE_METATYPE(TToolTipData)
