#pragma once

#include "qtx/dialogs/dialog.h"

#include <QStringList>

class QComboBox;
class QDialogButtonBox;
class QTableWidget;

/// The system names of a device's ports and the names that the user shows instead, by port number; an empty display
/// name shows the system name.
struct TDevicePortNames {
    QStringList inputSystemNames;
    QStringList inputDisplayNames;
    QStringList outputSystemNames;
    QStringList outputDisplayNames;
};

namespace Ui {
struct DevicePortNamingDialog {
    void setupUi(QWidget* form);

    QComboBox* m_inOutComboBox = nullptr;
    QTableWidget* m_nameTable = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(DevicePortNamingDialog)
};
} // namespace Ui

/// Edits the names shown for the ports of one device, one direction at a time. Modal; main thread.
class TDevicePortNamingDialog : public TDialog, public Ui::DevicePortNamingDialog {
    Q_OBJECT

public:
    /// Direction 0 shows the inputs first. True, with the names replaced, when OK was pressed and a display-name list
    /// changed.
    static bool EditPortNames(QWidget* parent, void* context, TDevicePortNames& names, int direction);

    void FillTable(const QStringList& systemNames, const QStringList& displayNames);
    void StoreNames();
    void ResetNames();

    void OnAccepted() override { StoreNames(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDevicePortNamingDialog(QWidget* parent, void* context, const TDevicePortNames& names);

    void ChangeDirection(int index);
    void ResetRow(int row, int column);

    void* m_context = nullptr;
    TDevicePortNames m_names;
    bool m_showsInputs = false;
};
