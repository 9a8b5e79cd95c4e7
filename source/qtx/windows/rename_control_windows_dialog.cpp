/*
 * Lets the user edit four control window names and hands the result to the window manager. The run
 * function passes the manager's current names to the dialog, which copies them, fills its fields
 * and rewrites its copy when accepted. Only then does the run function give the copy back, so
 * cancelling leaves the manager untouched.
 */
#include "qtx/windows/rename_control_windows_dialog.h"

#include "qtx/tool/widgets/widget_texts.h"
#include "qtx/windows/app_main_window.h"
#include "qtx/windows/window_manager.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>

namespace {

// The context string is the key for translations, so changing it detaches the dialog's texts from
// their translated entries.
QString Text(const char* text)
{
    return QCoreApplication::translate("DialogRenameControlWindows", text);
}

} // namespace

void Ui::DialogRenameControlWindows::setupUi(QDialog* dialog)
{
    dialog->setObjectName("DialogRenameControlWindows");
    dialog->resize(345, 221);
    dialog->setSizeGripEnabled(true);
    dialog->setWindowTitle(Text("Rename Control Windows"));
    gridLayout_2 = new QGridLayout(dialog);
    gridLayout_2->setObjectName("gridLayout_2");
    groupBox = new QGroupBox(Text("Names"), dialog);
    groupBox->setObjectName("groupBox");
    gridLayout = new QGridLayout(groupBox);
    gridLayout->setObjectName("gridLayout");
    // The array ties each member to its row: row 0 fills m_name1 and row 3 fills m_name4. The
    // constructor and CommitNames rely on the same order.
    QLineEdit** fields[] = {&m_name1, &m_name2, &m_name3, &m_name4};
    for (int row = 0; row < 4; ++row) {
        *fields[row] = new QLineEdit(groupBox);
        (*fields[row])->setObjectName(QString("m_name%1").arg(row + 1));
        gridLayout->addWidget(*fields[row], row, 0);
    }
    gridLayout_2->addWidget(groupBox, 0, 0);
    label_5 = new QLabel(Text("These names are independent for each layout preset"), dialog);
    label_5->setObjectName("label_5");
    label_5->setMargin(4);
    gridLayout_2->addWidget(label_5, 1, 0);
    // The expanding spacer takes up extra height, which keeps the buttons at the bottom when the
    // dialog grows.
    gridLayout_2->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                       Qt::Horizontal, dialog);
    m_buttonBox->setObjectName("m_buttonBox");
    gridLayout_2->addWidget(m_buttonBox, 3, 0);
    QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Slots are matched by object name, so this has to follow the naming of the widgets.
    QMetaObject::connectSlotsByName(dialog);
}

TDialogRenameControlWindows::TDialogRenameControlWindows(QWidget* parent, const QStringList& names)
    : TDialog(parent, kStandardDialogFlags), m_names(names)
{
    // A shorter list is padded to four entries, because the loops here and in CommitNames index 0
    // to 3 without a check. Two names gain two empty ones; entries beyond the fourth stay
    // unchanged.
    while (m_names.size() < 4)
        m_names.append(QString());
    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    InitButtonBox(m_buttonBox);
    const QLineEdit* fields[] = {m_name1, m_name2, m_name3, m_name4};
    for (int index = 0; index < 4; ++index)
        const_cast<QLineEdit*>(fields[index])->setText(m_names.at(index));
    m_name1->setFocus(Qt::OtherFocusReason);
}

// Field text is trimmed before the test, so a second field holding only spaces becomes the
// manager's default name for index 1. Without a manager it becomes an empty string.
void TDialogRenameControlWindows::CommitNames()
{
    const QLineEdit* fields[] = {m_name1, m_name2, m_name3, m_name4};
    TWindowManager* manager = TWindowManager::Instance();
    for (int index = 0; index < 4; ++index) {
        QString name = fields[index]->text().trimmed();
        if (name.isEmpty())
            name = manager ? manager->DefaultControlWindowName(index) : QString();
        m_names[index] = name;
    }
}

bool RunRenameControlWindowsDialog(TWindowManager* manager)
{
    if (!manager)
        return false;
    TDialogRenameControlWindows dialog(TAppMainWindow::GetInstance(), manager->ControlWindowNames());
    if (dialog.Exec() != QDialog::Accepted)
        return false;
    manager->SetControlWindowNames(dialog.Names());
    return true;
}
