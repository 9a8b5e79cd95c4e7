#pragma once

#include "audio/markers/marker_types.h"
#include "qtx/dialogs/dialog.h"

#include <QVector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class TMarkerSequence;
class TTextFormattedOutput;
struct TTimeRulerFormat;

namespace Ui {
struct MarkerListExport {
    void setupUi(QWidget* form);

    QGroupBox* groupBox = nullptr;
    QCheckBox* m_name = nullptr;
    QCheckBox* m_position = nullptr;
    QCheckBox* m_regionLength = nullptr;
    QCheckBox* m_type = nullptr;
    QCheckBox* m_comment = nullptr;
    QGroupBox* m_format = nullptr;
    QComboBox* m_textFormatCombo = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(MarkerListExport)
};
} // namespace Ui

/// Chooses the fields and the format of a marker list export; OK stores them with the marker dialogs' settings. Main
/// thread; lives for one run of ExportMarkerListAsText.
class TMarkerListExportDialog : public TDialog, public Ui::MarkerListExport {
    Q_OBJECT

public:
    explicit TMarkerListExportDialog(QWidget* parent);

    bool CanOk() override;
    void OnAccepted() override;
};

/// Which fields a marker list export writes.
struct TMarkerListFields {
    bool name = true;
    bool position = true;
    bool regionLength = true;
    bool type = true;
    bool comment = true;

    int Count() const { return int(name) + int(position) + int(regionLength) + int(type) + int(comment); }
};

/// Adds the markers of the ids, in their order, to the report; ids without a marker are skipped. Positions and lengths
/// are written in the time format. Main thread.
void WriteMarkerList(TTextFormattedOutput& output, int format, const TMarkerListFields& fields,
                     const TTimeRulerFormat& timeFormat, const TMarkerSequence& markers, int sampleRate,
                     const QVector<TMarkerId>& ids);

/// Asks for the fields and the format, then writes the list to a temporary file and shows it.
void ExportMarkerListAsText(QWidget* parent, const TTimeRulerFormat& timeFormat, const TMarkerSequence& markers,
                            int sampleRate, const QVector<TMarkerId>& ids);
