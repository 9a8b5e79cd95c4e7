#pragma once

#include "qtx/commands/action_key.h"
#include "qtx/dialogs/dialog.h"
#include "qtx/dialogs/dialog_helpers.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QRegExp>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QMainWindow;
class QMenuBar;
class QPrinter;
class QPushButton;
class QToolButton;
class TActionItemModel;
class TActionRegistry;
class TCommandTreeItem;
class TLineEdit;
class TMenuItemTreeView;
struct TMenuReference;

/// The kinds that the customisation dialog offers, one bit each.
enum ECustomizeKind : int {
    kCustomizeMenuVisibility = 0x1,
    kCustomizeBarVisibility = 0x2,
    kCustomizeKeyShortcuts = 0x4,
    kCustomizeKeywords = 0x8,
    kCustomizeMidiTriggers = 0x10,
    kCustomizeMouseGestures = 0x20,
};

namespace Ui {
struct CustomizeMenuDialog {
    void setupUi(QWidget* form);

    QComboBox* m_searchModeComboBox = nullptr;
    TLineEdit* m_searchedText = nullptr;
    QCheckBox* m_useWildchars = nullptr;
    QToolButton* m_expandAll = nullptr;
    QToolButton* m_collapseAll = nullptr;
    TMenuItemTreeView* m_treeView = nullptr;
    QLabel* m_menuItemInfo = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_summary = nullptr;
    QPushButton* m_editShortcut = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;

    Q_DECLARE_TR_FUNCTIONS(CustomizeMenuDialog)
};
} // namespace Ui

/// The summary of the shortcuts of the commands shown, for printing or as an HTML page.
class TShortcutReport : public QTextDocument {
public:
    TShortcutReport();

    QTextCursor cursor;
    QTextBlockFormat titleBlock;
    QTextCharFormat base;
    QTextCharFormat bold;
    QTextCharFormat italic;
    QTextCharFormat underlined;
    QTextCharFormat title;
};

/// Shows which entries of a menu and which buttons of a command bar are visible, and the key shortcuts, keywords and
/// MIDI triggers of commands, with search, reset and a printable summary. Check boxes change the menu item options at
/// once; triggers change in their tables at once, through the shortcut editor. Main thread.
class TCustomizeCommandDialog : public TDialog, public Ui::CustomizeMenuDialog {
    Q_OBJECT

public:
    /// Takes the tree. `dialogFlags` are ECustomizeKind bits; `contextValue` goes to the shortcut editor as its strict
    /// switch.
    TCustomizeCommandDialog(QWidget* parent, const QString& titleSuffix, const TActionKey& menuKey,
                            TCommandTreeItem* tree, int dialogFlags, int contextValue, bool embedded);
    ~TCustomizeCommandDialog() override;

    TActionItemModel* Model() const { return m_model; }
    TCommandTreeItem* FilteredTree() const { return m_filtered.get(); }
    int DialogFlags() const { return m_flags; }
    /// Builds the summary of the commands shown that have triggers.
    std::unique_ptr<TShortcutReport> MakeReport() const;

protected:
    void OnAccepted() override;

private slots:
    void _Search();
    void _NewSearchMode();
    void _ActResetAll();
    void _ActResetShowInCommandBar();
    void _ActResetShowInMenu();
    void _ActResetMouseGestures();
    void _ActResetMidiTriggers();
    void _ActResetKeywords();
    void _ActResetKeyShortcuts();
    void _EditShortcut();
    void _PrintPreview();
    void _OpenHtmlReport();
    void _PaintPrinter(QPrinter* printer);

private:
    void MakeFilteredTree();
    void SetUpResetMenu();
    void SetUpSummaryMenu();
    void SetUpSearchModes();
    bool Reset(const QString& question, int mask);
    void AfterReset(int changedKinds, bool search);

    TActionItemModel* m_model = nullptr;
    std::unique_ptr<TCommandTreeItem> m_tree;
    std::unique_ptr<TCommandTreeItem> m_filtered;
    TActionKey m_menuKey;
    int m_flags = 0;
    std::unique_ptr<TShortcutReport> m_report;
    QString m_titleSuffix;
    QRegExp m_pattern;
    int m_searchMode = 0;
};

/// The handle of an options page on an embedded customisation dialog; owns the widgets that it is given.
class TCustomizeDialogAdapter : public TDialogAdapter {
    Q_OBJECT

public:
    TCustomizeDialogAdapter(QDialog* dialog, const QList<QObject*>& owned);
    ~TCustomizeDialogAdapter() override;

    /// Accepts the dialog and saves what changed.
    void Commit() override;

private:
    QList<QObject*> m_owned;
};

/// Runs the dialog modally for one menu or command bar and saves and announces its results.
void CustomizeCommands(QMainWindow* parent, const QString& titleSuffix, QMenuBar* menuBar,
                       const TMenuReference& reference, TActionRegistry* registry, int dialogFlags, int contextValue,
                       int menuKind);
/// An embedded dialog for an options page; the tree and the objects of `owned` pass to the result.
TCustomizeDialogAdapter* CreateCustomizeCommandsPage(QWidget* parent, const QString& titleSuffix,
                                                     TCommandTreeItem* tree, const QList<QObject*>& owned,
                                                     int dialogFlags, int contextValue);
/// Saves the settings of the trigger kinds of a changed-kinds word (1 key shortcuts, 2 keywords, 4 MIDI triggers).
void SaveChangedTriggerSettings(int changedKinds);
