#pragma once

#include "qtx/dialogs/dialog.h"

#include <QMetaObject>
#include <QSet>
#include <QVector>

#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QToolButton;
class QVBoxLayout;

// The sample-rate combo boxes and menus of the program offer the rates of the user's sample-rate menu and end with
// "Customize Sample Rates...", which opens TSampleRateMenuEditor. Main thread.

using TSampleRateChosen = std::function<void(int rate)>;

/// Fills the box with the menu, which the mandatory rate (44100 when not positive) joins for good, and the entry that
/// customizes it; with a callback, connects the box's selection handler once. Selects no entry.
void SetupSampleRateComboBox(QComboBox* combo, int mandatoryRate, const TSampleRateChosen& onRateChosen);
QMetaObject::Connection ConnectSampleRateComboBox(QComboBox* combo, const TSampleRateChosen& onRateChosen);
/// The rate chosen last in a box; 44100, which is then stored, when none was chosen yet.
int LastSelectedSampleRate(QObject* object);
/// The actions of a menu of the rates: one per rate with the rate as data, a separator and the customizing entry.
std::vector<QAction*> BuildSampleRateMenuActions(QWidget* dialogParent, QObject* actionParent, int mandatoryRate);
/// "44 100 Hz".
QString SampleRateText(int rate);

namespace Ui {

/// The widgets of the sample-rate menu editor, in the order of its layout.
struct SampleRateMenuEditor {
    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QListWidget* m_unusedList = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QToolButton* m_add = nullptr;
    QToolButton* m_remove = nullptr;
    QToolButton* m_new = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QLabel* label_2 = nullptr;
    QListWidget* m_userList = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    void setupUi(QDialog* dialog);
};

} // namespace Ui

/// Edits the sample-rate menu: the common rates that it lacks on the left, the menu on the right, with buttons that
/// move rates across and add a custom one. The mandatory rate is always in the menu; 44100 cannot leave it. OK makes
/// the edited list the menu. Lives for one modal run on the caller's stack.
class TSampleRateMenuEditor : public TDialog, public Ui::SampleRateMenuEditor {
    Q_OBJECT

public:
    TSampleRateMenuEditor(QWidget* parent, int mandatoryRate);

    /// The rate selected in a list: 0 unless exactly one is.
    static int SelectedRate(const QListWidget* list);
    const QVector<int>& WorkingMenu() const { return m_menu; }
    const QVector<int>& CommonList() const { return m_common; }

    void AddSelectedCommonRate();
    void RemoveSelectedMenuRate();
    void AddCustomRate();

protected:
    void OnAccepted() override;

private:
    static void FillList(QListWidget* list, const QVector<int>& rates);
    void SelectRate(QListWidget* list, int rate);
    void UpdateButtons();
    void Refresh(QListWidget* target, int rate);

    QVector<int> m_common;
    QVector<int> m_menu;
    QSet<int> m_commonSet;
    int m_mandatoryRate;
};
