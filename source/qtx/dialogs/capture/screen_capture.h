#pragma once

#include "qtx/dialogs/dialog.h"

#include <QByteArray>

class QCheckBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QRadioButton;

namespace Ui {
struct ScreenCaptureDialog {
    void setupUi(QDialog* form);

    QGridLayout* gridLayout = nullptr;
    QGroupBox* m_result = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QRadioButton* m_clipboard = nullptr;
    QRadioButton* m_file = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QCheckBox* m_openPicture = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(ScreenCaptureDialog)
};
} // namespace Ui

/// Asks where the picture of a window goes: the clipboard, or a file that may be opened afterwards. It lives for one
/// capture. Main thread.
class TScreenCaptureDialog : public TDialog, public Ui::ScreenCaptureDialog {
    Q_OBJECT

public:
    explicit TScreenCaptureDialog(QWidget* parent);
};

/// The remembered choices of the capture: "Destination" (0 clipboard, 1 file), "OpenPicture" and "DefExtension".
struct TScreenCaptureSettings {
    int destination = 0;
    bool openPicture = false;
    QByteArray defaultExtension;
};
TScreenCaptureSettings& ScreenCaptureSettings();

/// Lets the user put a picture of the target on the clipboard or into a file. A null target does nothing.
void CaptureWidgetPicture(QWidget* parent, QWidget* target);
