/*
 * Lets the user search the commands of a menu, change their visibility and triggers, reset them,
 * and print or export a summary. The dialog owns two trees: m_tree, the full set it offers, and
 * m_filtered, a copy narrowed by the current search, which the model shows. Resets and reports
 * work on the filtered tree or its model, so the search bears on them too. The model gathers which
 * kinds changed, and when the dialog ends, CustomizeCommands or the page's adapter reads these
 * marks to save the matching settings.
 */
#include "qtx/commands/customize_command_dialog.h"

#include "base/files/file.h"
#include "qtx/application/gui_application.h"
#include "qtx/commands/action_item_model.h"
#include "qtx/commands/builder_records.h"
#include "qtx/commands/command_tree.h"
#include "qtx/commands/key_shortcuts.h"
#include "qtx/commands/keywords.h"
#include "qtx/commands/midi_shortcuts.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/dialogs/form.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/menus/menu.h"
#include "qtx/menus/menu_seeds.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/style/theme/color_theme.h"
#include "qtx/tool/desktop/shell_launch.h"
#include "qtx/tool/widgets/widget_texts.h"
#include "qtx/views/delegates/click_item_delegate.h"
#include "qtx/windows/workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocumentWriter>
#include <QToolButton>
#include <QWindow>

namespace {

// Both are bit masks: 63 sets the six lowest bits and goes to ResetCommandTree, while 0x3C is 4 +
// 8 + 16 + 32 and is tested against the dialog's flags to decide whether the edit button is shown.
constexpr int kAllKinds = 63;
constexpr int kTriggerKinds = 0x3C;
constexpr int kBarOnly = kCustomizeBarVisibility;

/// The search of the last accepted dialog, for the next one while the application runs.
struct TRememberedSearch {
    int mode = kSearchName;
    QString text;
    bool wildcards = true;
};

TRememberedSearch& RememberedSearch()
{
    static TRememberedSearch search;
    return search;
}

// Null when no application object exists; the callers then treat the features they ask for as
// switched off.
TGuiFeatures* Features()
{
    TGuiApplication* application = TGuiApplication::GetInstance();
    return application ? &application->Features() : nullptr;
}

bool ShortcutEditingAllowed()
{
    const TGuiFeatures* features = Features();
    return features && features->keyShortcutEditing;
}

// Clears the bits of kinds whose feature is off, or all four of them when there are no features to
// ask. Bits for key shortcuts and mouse gestures pass unchanged, so key shortcut editing is tested
// separately by ShortcutEditingAllowed.
int AllowedFlags(int flags)
{
    const TGuiFeatures* features = Features();
    if (!features || !features->midiTriggers)
        flags &= ~kCustomizeMidiTriggers;
    if (!features || !features->keywords)
        flags &= ~kCustomizeKeywords;
    if (!features || !features->menuCustomization)
        flags &= ~kCustomizeMenuVisibility;
    if (!features || !features->commandBarCustomization)
        flags &= ~kCustomizeBarVisibility;
    return flags;
}

QString Translated(const char* text)
{
    return QCoreApplication::translate("CustomizeMenuDialog", text, "CustomizeMenuDialog");
}

void InsertText(TShortcutReport& report, const QString& text, const QTextCharFormat& format)
{
    report.cursor.insertText(text, format);
}

// Walks the model depth first and writes one line for each row that has a trigger. A row Save with
// key Ctrl+S, no MIDI trigger and keyword sv gives "Save : Ctrl+S / sv", preceded by its path if
// it has one.
void WriteReportLines(TShortcutReport& report, const TActionItemModel& model, const QModelIndex& parent)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        const QString key = model.index(row, TActionItemModel::kColumnKeySequence, parent).data().toString();
        const QString midi = model.index(row, TActionItemModel::kColumnMidiTrigger, parent).data().toString();
        const QString keyword = model.index(row, TActionItemModel::kColumnKeyword, parent).data().toString();
        if (!key.isEmpty() || !midi.isEmpty() || !keyword.isEmpty()) {
            const QString path = GetCommandTreePath(model.NodeOf(index));
            if (!path.isEmpty())
                InsertText(report, path, report.base);
            InsertText(report, index.data().toString(), report.underlined);
            bool first = true;
            for (auto [text, format] :
                 {std::pair{key, &report.bold}, std::pair{midi, &report.base}, std::pair{keyword, &report.italic}}) {
                if (text.isEmpty())
                    continue;
                InsertText(report, first ? QStringLiteral(" : ") : QStringLiteral(" / "), report.base);
                InsertText(report, text, *format);
                first = false;
            }
            InsertText(report, QStringLiteral("\n"), report.base);
        }
        // Outside the test above, because a category without triggers of its own can hold commands
        // that have some.
        WriteReportLines(report, model, index);
    }
}

void SaveVisibility(const TActionItemModel& model)
{
    if (model.m_menuVisibilityChanged || model.m_barVisibilityChanged)
        SaveMenuOptions();
}

} // namespace

// The bits are those that AfterReset collects. With 5, which is 4 + 1, the key shortcut and MIDI
// tables are saved and the keywords are left alone.
void SaveChangedTriggerSettings(int changedKinds)
{
    if (changedKinds & 1)
        SaveKeyShortcutTable();
    if (changedKinds & 4)
        SaveMidiShortcutTable();
    if (changedKinds & 2)
        SaveKeywords();
}

// The order matters, since each format starts as a copy: base needs its size before the others
// take it, and bold must be complete before title copies it. The title thus ends up bold at 15
// points, the rest at 11.
TShortcutReport::TShortcutReport() : cursor(this)
{
    base.setFontPointSize(11);
    bold = base;
    bold.setFontWeight(75);
    italic = base;
    italic.setFontItalic(true);
    underlined = base;
    underlined.setFontUnderline(true);
    title = bold;
    title.setFontPointSize(15);
}

void Ui::CustomizeMenuDialog::setupUi(QWidget* form)
{
    using namespace Form;
    Build(form,
          {.name = "CustomizeMenuDialog",
           .title = tr("Customize Commands"),
           .size = {642, 586},
           .sizeGrip = true,
           .whatsThisButton = "topRight"},
          Column{
              Row{
                  CONTROL(m_searchModeComboBox)
                      .WhatsThis(tr("In this menu you can select which part of the commands is evaluated.")),
                  CONTROL(m_searchedText).Policy(QSizePolicy::Expanding, QSizePolicy::Fixed).MinSize(50).Grow(4),
                  CONTROL(m_useWildchars)
                      .Text(tr("Use Wildcards"))
                      .Checked()
                      .WhatsThis(tr("If this option is activated, the wildcard characters \"*\"' and \"?\" can be "
                                    "used. The asterisk character \"*\" substitutes for zero or more characters, and "
                                    "the question mark \"?\" substitutes for any character.\n\n$TIP$ If the mode is "
                                    "\"Search by keyboard shortcut\", type \"*\" to display all the commands already "
                                    "associated with a shortcut.")),
                  Stretch(),
                  CONTROL(m_expandAll)
                      .Text(tr("Expand"))
                      .Icon(":/icons/tree_expand 16.png")
                      .WhatsThis(tr("Expand the folder tree to make all items visible.")),
                  CONTROL(m_collapseAll)
                      .Text(tr("Collapse"))
                      .Icon(":/icons/tree_collapse 16.png")
                      .WhatsThis(tr("Collapse all levels of the folder tree.")),
                  Stretch(),
              },
              CONTROL(m_treeView)
                  .Grow()
                  .WhatsThis(tr("Click to hide/show commands. Double-click to define/redefine shortcuts.")),
              CONTROL(m_menuItemInfo)
                  .WordWrap()
                  .MinSize(0, 40)
                  .TextAlign(Qt::AlignTop | Qt::AlignLeft)
                  .WhatsThis(tr("If available, more information about the selected command is displayed.")),
              Row{
                  CONTROL(m_reset)
                      .Text(tr("Reset"))
                      .Icon(":/icons/reset 16.png")
                      .WhatsThis(tr("Reset to factory defaults.")),
                  CONTROL(m_summary)
                      .Text(tr("Summary"))
                      .Icon(":/icons/document_blank 16.png")
                      .WhatsThis(tr("This opens a menu from which you can visualize a summary of the shortcuts.\n"
                                    "<ul>\n<li>The summary can be previewed then printed, provided a printer is "
                                    "connected.</li>\n<li>The summary can be open in your Web browser.</li>\n</ul>")),
                  CONTROL(m_editShortcut)
                      .Text(tr("Edit Shortcut..."))
                      .Icon(":/icons/settings 12.png")
                      .Disabled()
                      .WhatsThis(tr("Click here to edit the shortcut of the selected command.")),
                  Stretch(),
                  CONTROL(m_buttonBox, QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help),
              },
          });
    m_expandAll->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_collapseAll->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Lets the view measure one row and use its height for all, which keeps large trees quick; it
    // requires that the rows are equally high.
    m_treeView->setUniformRowHeights(true);
    m_searchedText->SetLeftIcon(GetNamedIcon(QStringLiteral("zoom 12")));
    m_searchedText->SetEraseButton(true);
    m_menuItemInfo->setTextFormat(Qt::RichText);
    m_menuItemInfo->setIndent(2);
    m_menuItemInfo->setFrameShape(QFrame::Box);
    // A label leaves its background unpainted by default; the Window colour set below shows only
    // with this on.
    m_menuItemInfo->setAutoFillBackground(true);
    QPalette palette = m_menuItemInfo->palette();
    palette.setColor(QPalette::Window, GetColorTheme().itemView.background);
    m_menuItemInfo->setPalette(palette);
}

// Takes ownership of the tree; null stands for an empty one. The steps build on each other: the
// filtered tree and the allowed flags must exist before the model is made, and the controls before
// they are set up. An embedded dialog drops its buttons and size grip, and is ended through its
// adapter.
TCustomizeCommandDialog::TCustomizeCommandDialog(QWidget* parent, const QString& titleSuffix, const TActionKey& menuKey,
                                                 TCommandTreeItem* tree, int dialogFlags, int contextValue,
                                                 bool embedded)
    : TDialog(parent, embedded ? kEmbeddedDialogFlags : kStandardDialogFlags), m_tree(tree), m_menuKey(menuKey),
      m_titleSuffix(titleSuffix), m_searchMode(RememberedSearch().mode)
{
    if (!m_tree)
        m_tree = std::make_unique<TCommandTreeItem>();
    if (!ShortcutEditingAllowed()) {
        // Where shortcuts cannot be edited, the dialog is reduced to the commands that the key
        // shortcut filter keeps. The result replaces m_tree itself, because later searches start
        // from m_tree and would otherwise bring the others back.
        auto* withShortcuts = new TCommandTreeItem(*m_tree);
        FilterCommandTree(withShortcuts, QRegExp(QStringLiteral(".*"), Qt::CaseSensitive), kSearchKeyShortcut);
        m_tree.reset(withShortcuts);
    }
    // The pattern is still empty here, so this is a plain copy; a remembered search is applied
    // later, through SetUpSearchModes.
    MakeFilteredTree();
    m_flags = AllowedFlags(dialogFlags);

    setupUi(this);
    ShareWhatsThisWithBuddies(this);
    if (embedded) {
        m_buttonBox->hide();
        setSizeGripEnabled(false);
    } else {
        InitButtonBox(m_buttonBox);
    }

    // The suffix Editor with a menu key and a parent that is no workspace gives "Customize
    // Commands - Editor (Menu Bar)" in English. m_titleSuffix keeps the plain suffix for the
    // report's heading.
    QString suffix = titleSuffix;
    if (!menuKey.IsEmpty()) {
        const bool workspace = qobject_cast<TWorkspace*>(parent) != nullptr;
        suffix += QStringLiteral(" (") + (workspace ? tr("Main Menu Bar") : tr("Menu Bar")) + QLatin1Char(')');
    }
    if (!suffix.isEmpty())
        setWindowTitle(windowTitle() + QStringLiteral(" - ") + suffix);

    m_model = new TActionItemModel(this, menuKey, m_filtered.get(), contextValue, m_flags, this);
    // Compares the caller's flags, not m_flags, from which AllowedFlags may have removed the bit.
    // With only bar visibility asked for, search, reset and summary are hidden.
    if (dialogFlags == kBarOnly) {
        for (QWidget* widget :
             std::initializer_list<QWidget*>{m_reset, m_summary, m_searchModeComboBox, m_searchedText, m_useWildchars})
            widget->hide();
    }
    m_treeView->m_dialog = this;
    m_treeView->setModel(m_model);
    for (int column :
         {TActionItemModel::kColumnKeySequence, TActionItemModel::kColumnKeyword, TActionItemModel::kColumnMidiTrigger})
        m_treeView->setItemDelegateForColumn(column, new TClickItemDelegate(m_treeView, kTriggerDoubleClick));
    if (!(m_flags & kTriggerKinds))
        m_editShortcut->hide();
    if (!ShortcutEditingAllowed()) {
        m_editShortcut->hide();
        m_reset->hide();
    }

    // Comes after setModel, because hiding a column has no effect while the header has no such
    // section.
    SetUpResetMenu();
    SetUpSummaryMenu();
    SetUpSearchModes();

    connect(m_editShortcut, &QPushButton::clicked, this, &TCustomizeCommandDialog::_EditShortcut);
    connect(m_searchModeComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &TCustomizeCommandDialog::_NewSearchMode);
    connect(m_useWildchars, &QCheckBox::clicked, this, &TCustomizeCommandDialog::_Search);
    connect(m_expandAll, &QToolButton::clicked, m_treeView, &QTreeView::expandAll);
    connect(m_collapseAll, &QToolButton::clicked, m_treeView, &QTreeView::collapseAll);
    connect(m_searchedText, &TLineEdit::signalTextChanged, this, &TCustomizeCommandDialog::_Search);

    {
        const QSignalBlocker blocker(m_useWildchars);
        m_useWildchars->setChecked(RememberedSearch().wildcards);
    }
    m_searchedText->GetLineEdit()->setFocus(Qt::OtherFocusReason);
    m_treeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

TCustomizeCommandDialog::~TCustomizeCommandDialog()
{
    // The model refers to the filtered tree, which goes first.
    m_treeView->setModel(nullptr);
}

// One table drives both the menu and the columns: a kind allowed by m_flags gets its reset entry,
// any other has its column hidden.
void TCustomizeCommandDialog::SetUpResetMenu()
{
    struct TEntry {
        int flag;
        int column;
        const char* text;
        void (TCustomizeCommandDialog::*slot)();
    };
    // The table is built once, so it holds the source texts; Translated looks them up each time a
    // dialog is made.
    static const TEntry entries[] = {
        {kCustomizeMenuVisibility, TActionItemModel::kColumnMenu,
         QT_TRANSLATE_NOOP("CustomizeMenuDialog", "Menu Configuration"), &TCustomizeCommandDialog::_ActResetShowInMenu},
        {kCustomizeBarVisibility, TActionItemModel::kColumnBar,
         QT_TRANSLATE_NOOP("CustomizeMenuDialog", "Command Bar Configuration"),
         &TCustomizeCommandDialog::_ActResetShowInCommandBar},
        {kCustomizeKeyShortcuts, TActionItemModel::kColumnKeySequence,
         QT_TRANSLATE_NOOP("CustomizeMenuDialog", "Keyboard Shortcuts"),
         &TCustomizeCommandDialog::_ActResetKeyShortcuts},
        {kCustomizeKeywords, TActionItemModel::kColumnKeyword, QT_TRANSLATE_NOOP("CustomizeMenuDialog", "Keywords"),
         &TCustomizeCommandDialog::_ActResetKeywords},
        {kCustomizeMidiTriggers, TActionItemModel::kColumnMidiTrigger,
         QT_TRANSLATE_NOOP("CustomizeMenuDialog", "MIDI Triggers"), &TCustomizeCommandDialog::_ActResetMidiTriggers},
        {kCustomizeMouseGestures, TActionItemModel::kColumnMouseGesture,
         QT_TRANSLATE_NOOP("CustomizeMenuDialog", "Mouse Gestures"), &TCustomizeCommandDialog::_ActResetMouseGestures},
    };
    auto* menu = new QMenu(m_reset);
    int added = 0;
    for (const TEntry& entry : entries) {
        if (m_flags & entry.flag) {
            connect(menu->addAction(Translated(entry.text)), &QAction::triggered, this, entry.slot);
            ++added;
        } else {
            m_treeView->setColumnHidden(entry.column, true);
        }
    }
    if (added >= 2) {
        menu->addSeparator();
        connect(menu->addAction(Translated(QT_TRANSLATE_NOOP("CustomizeMenuDialog", "All"))), &QAction::triggered, this,
                &TCustomizeCommandDialog::_ActResetAll);
    }
    m_reset->setMenu(menu);
    m_reset->setText(m_reset->text() + QStringLiteral("  "));
}

void TCustomizeCommandDialog::SetUpSummaryMenu()
{
    auto* menu = new QMenu(m_summary);
    connect(menu->addAction(GetNamedIcon(QStringLiteral("printer 16")),
                            Translated(QT_TRANSLATE_NOOP("CustomizeMenuDialog", "Print Preview..."))),
            &QAction::triggered, this, &TCustomizeCommandDialog::_PrintPreview);
    connect(menu->addAction(GetNamedIcon(QStringLiteral("list 16")),
                            Translated(QT_TRANSLATE_NOOP("CustomizeMenuDialog", "HTML Report"))),
            &QAction::triggered, this, &TCustomizeCommandDialog::_OpenHtmlReport);
    m_summary->setMenu(menu);
    m_summary->setText(m_summary->text() + QStringLiteral("  "));
}

void TCustomizeCommandDialog::SetUpSearchModes()
{
    const TRememberedSearch& remembered = RememberedSearch();
    bool offered = false;
    {
        const QSignalBlocker blocker(m_searchModeComboBox);
        const auto add = [&](const QString& text, int mode) {
            // The mode travels as item data, since some items are left out according to the flags
            // and the menu key, and an item's position therefore does not tell its mode.
            m_searchModeComboBox->addItem(text, mode);
            if (mode == remembered.mode) {
                m_searchModeComboBox->setCurrentIndex(m_searchModeComboBox->count() - 1);
                offered = true;
            }
        };
        add(tr("Search Name"), kSearchName);
        add(tr("Search Name and Description"), kSearchNameAndDescription);
        if (!m_menuKey.IsEmpty())
            add(tr("Search Menu"), kSearchMenu);
        if (m_flags & kCustomizeKeyShortcuts)
            add(tr("Search Keyboard Shortcut"), kSearchKeyShortcut);
        if (m_flags & kCustomizeKeywords)
            add(tr("Search Keyword"), kSearchKeyword);
        if (m_flags & kCustomizeMidiTriggers)
            add(tr("Search MIDI Trigger"), kSearchMidiTrigger);
    }
    // The remembered mode may not exist here: a menu search, for example, is missing in a dialog
    // without a menu key. The search then falls back to names, and the remembered text, typed for
    // the other mode, is not restored.
    if (!offered) {
        const QSignalBlocker blocker(m_searchModeComboBox);
        m_searchModeComboBox->setCurrentIndex(0);
        m_searchMode = kSearchName;
        return;
    }
    {
        const QSignalBlocker blocker(m_searchedText);
        m_searchedText->GetLineEdit()->setText(remembered.text);
    }
    // Queued so that it runs from the event loop, after the constructor has also restored the
    // wildcard box that _Search reads. The call goes by name, so _Search has to stay a slot or
    // otherwise invokable.
    if (!remembered.text.isEmpty())
        QMetaObject::invokeMethod(this, "_Search", Qt::QueuedConnection);
}

// Starts from a new copy of m_tree each time, so a wider search brings back what a narrower one
// removed. The old filtered tree is destroyed here, which means the model must be given the new
// root before it is used again.
void TCustomizeCommandDialog::MakeFilteredTree()
{
    m_filtered = std::make_unique<TCommandTreeItem>(*m_tree);
    if (!m_pattern.pattern().isEmpty())
        FilterCommandTree(m_filtered.get(), m_pattern, m_searchMode);
}

// Runs after each change of the text, the mode or the wildcard box. With wildcards off, * and ?
// are looked for as ordinary characters; an empty text skips the filter and shows the whole tree.
void TCustomizeCommandDialog::_Search()
{
    m_pattern = QRegExp(m_searchedText->GetLineEdit()->text(), Qt::CaseInsensitive,
                        m_useWildchars->isChecked() ? QRegExp::Wildcard : QRegExp::FixedString);
    MakeFilteredTree();
    m_model->SetRoot(m_filtered.get());
    m_menuItemInfo->clear();
    m_treeView->expandAll();
}

void TCustomizeCommandDialog::_NewSearchMode()
{
    const QVariant mode = m_searchModeComboBox->currentData();
    m_searchMode = mode.isValid() ? mode.toInt() : kSearchName;
    _Search();
    m_searchedText->GetLineEdit()->setFocus(Qt::OtherFocusReason);
}

// Cancel is the default button, so a hasty Enter changes nothing. The reset is given the filtered
// tree, not m_tree. Callers mark a change only when this returns true, that is when the user
// agreed and ResetCommandTree returned true as well.
bool TCustomizeCommandDialog::Reset(const QString& question, int mask)
{
    if (AskQuestion(question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, {}, this) != QMessageBox::Ok)
        return false;
    return ResetCommandTree(m_filtered.get(), m_menuKey, mask);
}

// Adds the kinds to those already marked, so that earlier edits are still saved. With search on,
// the filter runs again, because a reset can change which commands match, for example those found
// by their key shortcut.
void TCustomizeCommandDialog::AfterReset(int changedKinds, bool search)
{
    m_model->m_changedKinds |= changedKinds;
    m_model->Refresh();
    m_treeView->header()->resizeSections(QHeaderView::ResizeToContents);
    if (search)
        _Search();
}

void TCustomizeCommandDialog::_ActResetAll()
{
    if (!Reset(tr("All displayed settings will be lost and reset to the values originally set by $APP_NAME$."),
               kAllKinds))
        return;
    m_model->m_menuVisibilityChanged = true;
    m_model->m_barVisibilityChanged = true;
    // 0xF is 8 + 4 + 2 + 1, the bits that the four trigger resets below pass singly. Visibility
    // has no bit of its own, only the two marks set above.
    AfterReset(0xF, false);
}

void TCustomizeCommandDialog::_ActResetShowInCommandBar()
{
    if (!Reset(tr("The visibility of Command bar buttons will be reset to factory settings."), kResetBarVisibility))
        return;
    m_model->m_barVisibilityChanged = true;
    AfterReset(0, true);
}

void TCustomizeCommandDialog::_ActResetShowInMenu()
{
    if (!Reset(tr("The visibility of menu entries will be reset to factory settings."), kResetMenuVisibility))
        return;
    m_model->m_menuVisibilityChanged = true;
    AfterReset(0, false);
}

void TCustomizeCommandDialog::_ActResetMouseGestures()
{
    if (Reset(tr("Mouse gestures will be reset to factory settings."), kResetMouseGestures))
        AfterReset(8, true);
}

void TCustomizeCommandDialog::_ActResetMidiTriggers()
{
    if (Reset(tr("MIDI triggers will be reset to factory settings."), kResetMidiTriggers))
        AfterReset(4, true);
}

void TCustomizeCommandDialog::_ActResetKeywords()
{
    if (Reset(tr("Keywords will be reset to factory settings."), kResetKeywords))
        AfterReset(2, true);
}

void TCustomizeCommandDialog::_ActResetKeyShortcuts()
{
    if (Reset(tr("The key shortcuts will be reset to factory settings."), kResetKeyShortcuts))
        AfterReset(1, true);
}

void TCustomizeCommandDialog::_EditShortcut()
{
    const QModelIndex current = m_treeView->currentIndex();
    // The edit is addressed to the key sequence column, whichever cell of the row is current. The
    // value is empty: role and column alone carry the request to the model.
    if (current.isValid())
        m_model->setData(current.sibling(current.row(), TActionItemModel::kColumnKeySequence), QVariant(),
                         Qt::UserRole);
}

// Fills the record that the next dialog reads: its constructor takes the mode and the wildcard
// setting, SetUpSearchModes the mode and the text.
void TCustomizeCommandDialog::OnAccepted()
{
    TRememberedSearch& remembered = RememberedSearch();
    const QVariant mode = m_searchModeComboBox->currentData();
    remembered.mode = mode.isValid() ? mode.toInt() : kSearchName;
    remembered.text = m_searchedText->GetLineEdit()->text();
    remembered.wildcards = m_useWildchars->isChecked();
}

std::unique_ptr<TShortcutReport> TCustomizeCommandDialog::MakeReport() const
{
    auto report = std::make_unique<TShortcutReport>();
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    report->cursor.setBlockFormat(centred);
    report->cursor.insertText(m_titleSuffix, report->title);
    report->cursor.insertText(QStringLiteral("\n\n"), report->base);
    // The line breaks above open new blocks that inherit the centring, so the format is set back
    // before the list begins.
    report->cursor.setBlockFormat(QTextBlockFormat());
    WriteReportLines(*report, *m_model, QModelIndex());
    return report;
}

void TCustomizeCommandDialog::_PrintPreview()
{
    // Kept in the member because the preview asks for its pages by signal, possibly several times,
    // and _PaintPrinter must find the same report each time. exec returns when the preview closes,
    // and only then is the report dropped.
    m_report = MakeReport();
    QPrintPreviewDialog preview(this);
    CopyToolTipsToWhatsThis(&preview);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, &TCustomizeCommandDialog::_PaintPrinter);
    preview.exec();
    m_report.reset();
}

void TCustomizeCommandDialog::_PaintPrinter(QPrinter* printer)
{
    if (!m_report)
        return;
    if (!printer || !printer->isValid())
        ShowInformationMessage(QCoreApplication::translate("QPrintPreviewDialog",
                                                           "The Print Preview function requires a printer to be "
                                                           "installed on your computer, otherwise nothing can be "
                                                           "visualized."),
                               {}, this);
    if (printer)
        m_report->print(printer);
}

void TCustomizeCommandDialog::_OpenHtmlReport()
{
    m_report = MakeReport();
    // QTextDocumentWriter takes the format from its second argument, while the system picks the
    // program by the file extension, so both say html. Nothing is opened if writing fails, and the
    // report is released either way.
    const TFileName path = GetTempName({}, TWString("ShortcutReport"), TWString("html"));
    QTextDocumentWriter writer(path.ToQString(), "html");
    if (writer.write(m_report.get()))
        OpenWithDefaultApplication(path);
    m_report.reset();
}

// Takes over the objects in the list and deletes them when the adapter goes, so nothing else may
// delete them before.
TCustomizeDialogAdapter::TCustomizeDialogAdapter(QDialog* dialog, const QList<QObject*>& owned)
    : TDialogAdapter(dialog), m_owned(owned)
{
}

TCustomizeDialogAdapter::~TCustomizeDialogAdapter()
{
    qDeleteAll(m_owned);
}

// Ends the dialog as accepted and then saves from its model, which must therefore outlive done.
// Unlike CustomizeCommands, it emits no customization signals itself.
void TCustomizeDialogAdapter::Commit()
{
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    dialog->done(QDialog::Accepted);
    if (auto* customize = qobject_cast<TCustomizeCommandDialog*>(dialog)) {
        SaveVisibility(*customize->Model());
        SaveChangedTriggerSettings(customize->Model()->m_changedKinds);
    }
}

// Builds the command tree from the menu's seeds, runs the dialog and saves the outcome. The dialog
// owns the tree and is the parent of the model, so the model is read while the dialog is still on
// the stack.
void CustomizeCommands(QMainWindow* parent, const QString& titleSuffix, QMenuBar* menuBar,
                       const TMenuReference& reference, TActionRegistry* registry, int dialogFlags, int contextValue,
                       int menuKind)
{
    auto* tree = new TCommandTreeItem();
    BuildMenuFromSeeds(reference.menuKey, qobject_cast<TMenuBar*>(menuBar), nullptr, false, registry, tree, menuKind,
                       dialogFlags == kBarOnly);
    TCustomizeCommandDialog dialog(parent, titleSuffix, reference.menuKey, tree, dialogFlags, contextValue, false);
    const bool accepted = dialog.Exec() == QDialog::Accepted;
    const TActionItemModel& model = *dialog.Model();
    if (accepted) {
        SaveVisibility(model);
        TGuiApplication* application = TGuiApplication::GetInstance();
        if (application && model.m_menuVisibilityChanged) {
            emit application->signalMenuCustomization(reference);
            QWidget* main = application->GetMainWindow();
            // Both signals are emitted directly: listeners are told that the focus window went
            // away and that the main window took it, without any real change of focus.
            emit qApp->focusWindowChanged(nullptr);
            emit qApp->focusWindowChanged(main ? main->windowHandle() : nullptr);
        }
        if (application && model.m_barVisibilityChanged)
            application->EmitCommandBarCustomization(reference.menuKey.ToQString(), true, true);
    }
    // Outside the accepted branch: changed triggers are saved however the dialog was closed, while
    // visibility is saved only when it was accepted.
    SaveChangedTriggerSettings(model.m_changedKinds);
}

// The page has no menu key, so neither a menu search nor a menu bar title appears. The dialog owns
// the tree, and the returned adapter owns the objects in the list.
TCustomizeDialogAdapter* CreateCustomizeCommandsPage(QWidget* parent, const QString& titleSuffix,
                                                     TCommandTreeItem* tree, const QList<QObject*>& owned,
                                                     int dialogFlags, int contextValue)
{
    auto* dialog =
        new TCustomizeCommandDialog(parent, titleSuffix, TActionKey(), tree, dialogFlags, contextValue, true);
    // These flags carry no window type, so the dialog turns into an ordinary child widget that a
    // page can take in.
    dialog->setWindowFlags(Qt::CustomizeWindowHint);
    return new TCustomizeDialogAdapter(dialog, owned);
}
