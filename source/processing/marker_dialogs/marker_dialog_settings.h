#pragma once

#include "base/settings/auto_setting.h"

#include <QMap>
#include <QString>

class TContextualVariableSet;

/// The choices that the marker dialogs remember from one run to the next, and the default name of every marker kind.
/// The values are process-wide; the setting below loads them at start-up and saves them at quit. Main thread.
struct TMarkersUiValues {
    int regionStart = 11;
    int lastMarkerType = 0;
    bool setEndMarkerName = false;
    bool toggleStartEnd = true;
    bool autoMarkerName = false;
    bool exportMarkerName = true;
    bool exportMarkerPosition = true;
    bool exportRegionLength = true;
    bool exportMarkerType = true;
    bool exportMarkerComment = true;
    int textFormatForMarkerExport = 4;
    /// Kind to name. After loading, every kind has an entry.
    QMap<int, QString> defMarkerName;
};

extern TMarkersUiValues gMarkersUi;

/// The chunk "MarkersUi" of the global settings file. An absent tag gives its default.
class TAutoSetting_MarkersUi final : public TAutoSetting {
public:
    TAutoSetting_MarkersUi();

    static void Read(TTaggedInputStream& stream);
    static void Write(TTaggedOutputStream& stream);

protected:
    void ReadFromStream(TTaggedInputStream& stream) override { Read(stream); }
    void WriteToStream(TTaggedOutputStream& stream) override { Write(stream); }
};

/// The default name of the kind with the text variables of the set expanded (none without a set); empty when the kind
/// has none.
QString GetDefaultMarkerName(int kind, TContextualVariableSet* variables);
