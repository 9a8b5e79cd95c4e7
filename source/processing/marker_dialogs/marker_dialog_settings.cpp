/*
 * Keeps the remembered choices of the marker dialogs in one process-wide object and moves them to
 * and from a settings chunk. Read and Write name the same tags, so a field added to one needs its
 * counterpart in the other. GetDefaultMarkerName serves the names from that object.
 */
#include "processing/marker_dialogs/marker_dialog_settings.h"

#include "audio/markers/marker_types.h"
#include "audio/variables/contextual_variable_set.h"

#include <QCoreApplication>

// Defined before the setting object, so the values are already constructed when that object is.
TMarkersUiValues gMarkersUi;

namespace {

const TAutoSetting_MarkersUi gMarkersUiSetting;

QString DefaultName()
{
    return QCoreApplication::translate("MarkersUi", "Marker");
}

} // namespace

TAutoSetting_MarkersUi::TAutoSetting_MarkersUi() : TAutoSetting(200, "MarkersUi", ESettingKind::Chunk) {}

void TAutoSetting_MarkersUi::Read(TTaggedInputStream& stream)
{
    // Every value falls back to its default, not to what it held before.
    TMarkersUiValues values;
    stream.Field(values.regionStart, "regionStart");
    stream.Field(values.lastMarkerType, "lastMarkerType");
    stream.Field(values.setEndMarkerName, "setEndMarkerName");
    stream.Field(values.toggleStartEnd, "toggleStartEnd");
    stream.Field(values.autoMarkerName, "autoMarkerName");
    stream.Field(values.exportMarkerName, "exportMarkerName");
    stream.Field(values.exportMarkerPosition, "exportMarkerPosition");
    stream.Field(values.exportRegionLength, "exportRegionLength");
    stream.Field(values.exportMarkerType, "exportMarkerType");
    stream.Field(values.exportMarkerComment, "exportMarkerComment");
    stream.Field(values.textFormatForMarkerExport, "textFormatForMarkerExport");
    for (int kind = 0; kind < kMarkerTypeCount; ++kind) {
        // The name is preset before the read, so a kind whose tag is absent still gets an entry.
        // All kinds share one tag and differ by the index.
        QString name = DefaultName();
        stream.Field(name, "DefMarkerName", kind);
        values.defMarkerName.insert(kind, name);
    }
    // Replaces everything at once, including the map, so no name from before the load survives.
    gMarkersUi = values;
}

void TAutoSetting_MarkersUi::Write(TTaggedOutputStream& stream)
{
    const TMarkersUiValues& values = gMarkersUi;
    stream.Field(values.regionStart, "regionStart");
    stream.Field(values.lastMarkerType, "lastMarkerType");
    stream.Field(values.setEndMarkerName, "setEndMarkerName");
    stream.Field(values.toggleStartEnd, "toggleStartEnd");
    stream.Field(values.autoMarkerName, "autoMarkerName");
    stream.Field(values.exportMarkerName, "exportMarkerName");
    stream.Field(values.exportMarkerPosition, "exportMarkerPosition");
    stream.Field(values.exportRegionLength, "exportRegionLength");
    stream.Field(values.exportMarkerType, "exportMarkerType");
    stream.Field(values.exportMarkerComment, "exportMarkerComment");
    stream.Field(values.textFormatForMarkerExport, "textFormatForMarkerExport");
    for (int kind = 0; kind < kMarkerTypeCount; ++kind)
        stream.Field(values.defMarkerName.value(kind), "DefMarkerName", kind);
}

QString GetDefaultMarkerName(int kind, TContextualVariableSet* variables)
{
    // A copy is expanded, so the stored name keeps its variables and gives a fresh result at the
    // next call. A kind without an entry yields an empty string.
    QString name = gMarkersUi.defMarkerName.value(kind);
    if (variables)
        variables->Expand(name, false);
    return name;
}
