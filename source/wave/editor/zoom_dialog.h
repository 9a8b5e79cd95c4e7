#pragma once

#include "qtx/dialogs/dialog.h"

class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QRadioButton;
class QVBoxLayout;
class TNumericSpinBox;
class TTimeSpinBox;

namespace Ui {

/// The widgets of the zoom dialog, in the order of its layout.
struct Zoom {
    QGridLayout* gridLayout_2 = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QGroupBox* m_mode = nullptr;
    QGridLayout* gridLayout = nullptr;
    QRadioButton* m_zoomPixelsPerSample = nullptr;
    QRadioButton* m_zoomSamplesPerPixel = nullptr;
    TNumericSpinBox* m_zoomFactor = nullptr;
    QRadioButton* m_zoomTimeRange = nullptr;
    TTimeSpinBox* m_time = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    void setupUi(QDialog* dialog);
};

} // namespace Ui

/// Asks for a horizontal zoom as a time range to show, a number of samples per screen point or of screen points per
/// sample. Zooms are in samples per pixel. When accepted, ResultZoom holds the new zoom, which the caller applies;
/// an entry that would not change the zoom closes the dialog as rejected. Lives on the caller's stack; main thread.
class TZoomDialog : public TDialog, public Ui::Zoom {
    Q_OBJECT

public:
    enum EMode : int { kModeTimeRange = 0, kModeSamplesPerPixel = 1, kModePixelsPerSample = 2 };

    TZoomDialog(QWidget* parent, int width, int sampleRate, double currentZoom, double maximumZoom);

    double ResultZoom() const { return m_resultZoom; }
    /// The mode of the last accepted dialog of this run of the program, in which the next one opens.
    static int LastMode();

    void done(int result) override;

public slots:
    void _NewMode();

private:
    void ShowValueBoxOfMode();

    double m_resultZoom = 0;
    double m_currentZoom;
    double m_maximumZoom;
    double m_initialTimeRange = 0;
    int m_sampleRate;
    int m_width;
};
