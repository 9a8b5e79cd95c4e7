/*
 * Lets the user rename the ports of one device in a two-column table that shows either the inputs
 * or the outputs. EditPortNames copies the caller's names into the dialog, fills the table and
 * runs it; the caller's lists are replaced only after OK and a change. The table is just a view of
 * the direction in m_showsInputs, so StoreNames has to read it back into m_names before the other
 * direction is filled in and before the result is compared. An empty display name stands for the
 * system name throughout.
 */
#include "audio_io/connections/dialogs/device_port_naming_dialog.h"

#include "qtx/dialogs/form.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Cuts from the end or pads with empty strings, so the entries that remain keep their port
// numbers. For example, {"Mic"} resized to 3 becomes {"Mic", "", ""}, and a size of 0 empties the
// list.
void ResizeStringList(QStringList& list, int size)
{
    while (list.size() > size)
        list.removeLast();
    while (list.size() < size)
        list.append(QString());
}

} // namespace

void Ui::DevicePortNamingDialog::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form,
          {.name = "DevicePortNamingDialog", .title = tr("Audio Port Names"), .size = {446, 619}, .sizeGrip = true},
          Column{
              CONTROL(m_inOutComboBox),
              CONTROL(m_nameTable).Items({tr("Port System Name"), tr("Show As")}).Grow(),
              CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help |
                                       QDialogButtonBox::Reset),
          });
}

TDevicePortNamingDialog::TDevicePortNamingDialog(QWidget* parent, void* context, const TDevicePortNames& names)
    : TDialog(parent), m_context(context), m_names(names)
{
    setupUi(this);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    InitButtonBox(m_buttonBox);
    // Reset is connected to neither accept nor reject, so it needs its own handler and leaves the
    // dialog open.
    if (QPushButton* reset = m_buttonBox->button(QDialogButtonBox::Reset)) {
        reset->setText(tr("Reset"));
        connect(reset, &QPushButton::clicked, this, &TDevicePortNamingDialog::ResetNames);
    }
    // Both directions are brought to one display name per system name at once, because the user
    // may press OK without ever showing the second one.
    ResizeStringList(m_names.inputDisplayNames, int(m_names.inputSystemNames.size()));
    ResizeStringList(m_names.outputDisplayNames, int(m_names.outputSystemNames.size()));
    m_nameTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_nameTable->verticalHeader()->setDefaultSectionSize(m_nameTable->verticalHeader()->minimumSectionSize());
    m_nameTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_nameTable->horizontalHeader()->setStretchLastSection(true);
    m_nameTable->horizontalHeader()->setHighlightSections(false);
    // The filter sees the table's key presses before the table does, which eventFilter needs to
    // take over Return.
    m_nameTable->installEventFilter(this);
    // The items are added before the signal is connected: the first addItem moves the current
    // index to 0 and would otherwise run ChangeDirection on a table that is still empty. The
    // inputs have to stay first, since ChangeDirection goes by the index and not by the item data.
    m_inOutComboBox->addItem(tr("Input Audio Ports"), 0);
    m_inOutComboBox->addItem(tr("Output Audio Ports"), 1);
    connect(m_inOutComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TDevicePortNamingDialog::ChangeDirection);
    connect(m_nameTable, &QTableWidget::cellDoubleClicked, this, &TDevicePortNamingDialog::ResetRow);
}

bool TDevicePortNamingDialog::EditPortNames(QWidget* parent, void* context, TDevicePortNames& names, int direction)
{
    TDevicePortNamingDialog dialog(parent, context, names);
    // Set before the dialog runs, since StoreNames and ResetNames use this flag to pick the lists
    // that belong to the visible rows.
    dialog.m_showsInputs = direction == 0;
    if (dialog.m_showsInputs)
        dialog.FillTable(dialog.m_names.inputSystemNames, dialog.m_names.inputDisplayNames);
    else
        dialog.FillTable(dialog.m_names.outputSystemNames, dialog.m_names.outputDisplayNames);
    {
        // Going from index 0 to 1 would otherwise call ChangeDirection, which would store and
        // refill the table that was filled just above.
        const QSignalBlocker block(dialog.m_inOutComboBox);
        dialog.m_inOutComboBox->setCurrentIndex(dialog.m_inOutComboBox->findData(direction == 0 ? 0 : 1));
    }
    dialog.m_nameTable->setFocus();
    if (dialog.Exec() != QDialog::Accepted)
        return false;
    // The visible rows are in m_names by now only because OnAccepted calls StoreNames. The system
    // names are not compared, as the dialog never edits them.
    if (dialog.m_names.inputDisplayNames == names.inputDisplayNames &&
        dialog.m_names.outputDisplayNames == names.outputDisplayNames)
        return false;
    names = dialog.m_names;
    return true;
}

void TDevicePortNamingDialog::FillTable(const QStringList& systemNames, const QStringList& displayNames)
{
    m_nameTable->setRowCount(int(systemNames.size()));
    for (int row = 0; row < systemNames.size(); ++row) {
        auto* system = new QTableWidgetItem(systemNames[row]);
        // Without the selectable and editable flags the system name can only be read.
        system->setFlags(Qt::ItemIsEnabled);
        m_nameTable->setItem(row, 0, system);
        const QString shown =
            row < displayNames.size() && !displayNames[row].isEmpty() ? displayNames[row] : systemNames[row];
        auto* display = new QTableWidgetItem(shown);
        display->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
        m_nameTable->setItem(row, 1, display);
    }
}

void TDevicePortNamingDialog::StoreNames()
{
    const QStringList& systemNames = m_showsInputs ? m_names.inputSystemNames : m_names.outputSystemNames;
    QStringList& displayNames = m_showsInputs ? m_names.inputDisplayNames : m_names.outputDisplayNames;
    ResizeStringList(displayNames, int(systemNames.size()));
    for (int row = 0; row < systemNames.size(); ++row) {
        // A name equal to the system name is stored as empty, so the port keeps following its
        // system name. With the system name "In 1", the text " In 1 " is trimmed and stored as "",
        // while "Mic" is stored as "Mic". A row without an item also gives an empty name.
        const QTableWidgetItem* item = m_nameTable->item(row, 1);
        QString name = item ? item->text().trimmed() : QString();
        if (name == systemNames[row])
            name.clear();
        displayNames[row] = name;
    }
}

void TDevicePortNamingDialog::ResetNames()
{
    const QStringList& systemNames = m_showsInputs ? m_names.inputSystemNames : m_names.outputSystemNames;
    QStringList& displayNames = m_showsInputs ? m_names.inputDisplayNames : m_names.outputDisplayNames;
    // Only the visible direction is cleared. The change is made to the dialog's copy, so Cancel
    // still discards it.
    displayNames.clear();
    ResizeStringList(displayNames, int(systemNames.size()));
    FillTable(systemNames, displayNames);
}

void TDevicePortNamingDialog::ChangeDirection(int index)
{
    // Must come first, while m_showsInputs still names the direction that the rows belong to. If
    // the flag were switched earlier, the edited input names would be written to the output list,
    // or the reverse.
    StoreNames();
    if (index == 0)
        FillTable(m_names.inputSystemNames, m_names.inputDisplayNames);
    else
        FillTable(m_names.outputSystemNames, m_names.outputDisplayNames);
    m_showsInputs = index == 0;
}

void TDevicePortNamingDialog::ResetRow(int row, int column)
{
    // A double click on the system name resets that row; in the second column it is left to the
    // table, which opens its editor. The copied text becomes an empty display name at the next
    // StoreNames.
    if (column != 0)
        return;
    const QTableWidgetItem* system = m_nameTable->item(row, 0);
    QTableWidgetItem* display = m_nameTable->item(row, 1);
    if (system && display)
        display->setText(system->text());
}

bool TDevicePortNamingDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Return on a display name starts editing, and the key is consumed so that it does not travel
    // on to the dialog, where it could press the default button. In the first column, or with no
    // current item, it takes the normal path.
    if (watched == m_nameTable && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
        QTableWidgetItem* item = m_nameTable->currentItem();
        if (item && item->column() == 1) {
            m_nameTable->editItem(item);
            return true;
        }
    }
    return TDialog::eventFilter(watched, event);
}
