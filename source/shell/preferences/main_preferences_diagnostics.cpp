// The Diagnostics page of the general preferences: the logging switches of the start-up settings file and the table
// of the folders that the application uses. Its texts are not translated.

#include "shell/preferences/main_preferences_dialog.h"

#include "app/sonarix_application.h"
#include "audio/values/general_preferences.h"
#include "base/logging/log_settings.h"
#include "qtx/application/log/product_logger.h"
#include "qtx/controls/edits/line_edit.h"
#include "qtx/dialogs/message_boxes.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/tool/desktop/shell_launch.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// Creates a named child widget; the parent owns it and deletes it. The text is applied only if the
// widget type has a setText that accepts it, so for a plain QWidget or a QGroupBox it would be
// dropped without an error. That is why the group box below gets its title through setTitle.
template <class Widget>
Widget* Make(QWidget* parent, const char* name, const QString& text = {})
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    if constexpr (requires { widget->setText(text); })
        if (!text.isEmpty())
            widget->setText(text);
    return widget;
}

TSonarixApplication* Application()
{
    // Null when there is no application object or when it is of another type, so callers must
    // check the result.
    return qobject_cast<TSonarixApplication*>(TApplication::GetInstance());
}

} // namespace

// Builds the widgets and their fixed texts only; no setting is read here. It must run before
// LoadDiagnosticsPage, ConnectDiagnostics and ApplyDiagnostics, which use the widgets without
// checking them.
void Ui::MainPreferencesDialog::SetupDiagnosticsPage()
{
    tab_4 = Make<QWidget>(m_tabs, "tab_4");
    m_tabs->addTab(tab_4, QStringLiteral("Diagnostics"));
    auto* column = new QVBoxLayout(tab_4);
    m_showDiagTabAlways = Make<QCheckBox>(tab_4, "m_showDiagTabAlways",
                                          QStringLiteral("Always Show this Tab (No Need Using Alternate key)"));
    column->addWidget(m_showDiagTabAlways);
    m_toolBox = Make<QToolBox>(tab_4, "m_toolBox");
    column->addWidget(m_toolBox);

    page = Make<QWidget>(m_toolBox, "page");
    auto* reports = new QGridLayout(page);
    m_allowLogging = Make<QCheckBox>(page, "m_allowLogging", QStringLiteral("Allow Contextual Logging"));
    m_diagExtreme = Make<QCheckBox>(page, "m_diagExtreme", QStringLiteral("Extreme (slow)"));
    // The controls that depend on m_allowLogging start disabled, matching its unchecked state.
    // This matters when logging is stored as off: setChecked(false) then changes nothing, emits no
    // toggled signal, and leaves them as they were built.
    m_diagExtreme->setEnabled(false);
    reports->addWidget(m_allowLogging, 0, 0);
    reports->addWidget(m_diagExtreme, 0, 1);
    auto* codes = new QGridLayout;
    m_diagLogRules = Make<TLineEdit>(page, "m_diagLogRules");
    m_diagLogRules->setProperty("HintButton", true);
    m_diagLogRules->setProperty("EraseButton", true);
    m_diagLogRules->setEnabled(false);
    label_12 = Make<QLabel>(page, "label_12", QStringLiteral("Log Codes"));
    m_diagCode1 = Make<QLineEdit>(page, "m_diagCode1");
    label_13 = Make<QLabel>(page, "label_13", QStringLiteral("Special code #1"));
    m_diagCode2 = Make<QLineEdit>(page, "m_diagCode2");
    label_14 = Make<QLabel>(page, "label_14", QStringLiteral("Special code #2"));
    const std::pair<QLabel*, QWidget*> rows[] = {
        {label_12, m_diagLogRules}, {label_13, m_diagCode1}, {label_14, m_diagCode2}};
    int row = 0;
    for (const auto& [label, field] : rows) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(field);
        codes->addWidget(label, row, 0);
        // The row number is advanced only in the second call, after the label has used it, so
        // label and field share a row.
        codes->addWidget(field, row++, 1);
    }
    reports->addLayout(codes, 1, 0, 1, 2);

    groupBox = Make<QGroupBox>(page, "groupBox");
    groupBox->setTitle(QStringLiteral("Where Messages Are Sent"));
    auto* where = new QHBoxLayout(groupBox);
    m_sendToLogWindow = Make<QCheckBox>(groupBox, "m_sendToLogWindow", QStringLiteral("Sonarix Log Window"));
    m_sendToExtern = Make<QCheckBox>(groupBox, "m_sendToExtern", QStringLiteral("External Debug Window"));
    m_sendToLogWindow->setEnabled(false);
    m_sendToExtern->setEnabled(false);
    m_helpLogging =
        Make<QPushButton>(groupBox, "m_helpLogging", QStringLiteral("How to collect external logging information..."));
    where->addWidget(m_sendToLogWindow);
    where->addWidget(m_sendToExtern);
    where->addWidget(m_helpLogging);
    where->addStretch();
    reports->addWidget(groupBox, 2, 0, 1, 2);

    auto* errors = new QHBoxLayout;
    m_errorLogging = Make<QCheckBox>(page, "m_errorLogging", QStringLiteral("Error Logging"));
    m_errorLoggingLevel = Make<QSpinBox>(page, "m_errorLoggingLevel");
    // Zero is left out because the stored value carries on or off in its sign, and zero has none.
    m_errorLoggingLevel->setRange(1, 9);
    m_errorLoggingLevel->setMinimumWidth(60);
    m_errorLoggingLevel->setEnabled(false);
    label_18 = Make<QLabel>(page, "label_18", QStringLiteral("Level"));
    label_18->setEnabled(false);
    label_18->setBuddy(m_errorLoggingLevel);
    errors->addWidget(m_errorLogging);
    errors->addWidget(label_18);
    errors->addWidget(m_errorLoggingLevel);
    errors->addStretch();
    // Rows 3 to 6 of the grid hold nothing and take no height.
    reports->addLayout(errors, 7, 0, 1, 2);
    m_crashReport =
        Make<QCheckBox>(page, "m_crashReport",
                        QStringLiteral("Enable Crash Report and Message Logging to File (Activated at Next Restart)"));
    reports->addWidget(m_crashReport, 8, 0, 1, 2);
    m_saveLog = Make<QToolButton>(page, "m_saveLog", QStringLiteral("Save Current Log to File, and Show in Explorer"));
    m_saveLog->setEnabled(false);
    reports->addWidget(m_saveLog, 9, 0, 1, 2);
    // The empty row 10 takes all spare height and keeps the controls together at the top.
    reports->setRowStretch(10, 1);
    m_toolBox->addItem(page, QStringLiteral("Reports"));

    widget = Make<QWidget>(m_toolBox, "widget");
    auto* folders = new QGridLayout(widget);
    label_3 = Make<QLabel>(widget, "label_3", QStringLiteral("Double-click to open"));
    m_pathList = Make<QTableWidget>(widget, "m_pathList");
    m_pathList->setColumnCount(2);
    m_pathList->setHorizontalHeaderLabels({QStringLiteral("Function"), QStringLiteral("Paths")});
    // Double-clicking opens the folder, so it must not start editing the cell.
    m_pathList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pathList->setDropIndicatorShown(false);
    m_pathList->setDragEnabled(true);
    m_pathList->setDragDropMode(QAbstractItemView::DragOnly);
    // One whole row at a time can be selected, which lets _PathSelected take the row from the
    // first selected cell.
    m_pathList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pathList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pathList->setCornerButtonEnabled(false);
    m_pathList->horizontalHeader()->setStretchLastSection(true);
    m_pathComment = Make<QLabel>(widget, "m_pathComment", QStringLiteral("---------"));
    m_pathComment->setWordWrap(true);
    folders->addWidget(label_3, 0, 0);
    folders->addWidget(m_pathList, 1, 0);
    folders->addWidget(m_pathComment, 2, 0);
    m_toolBox->addItem(widget, QStringLiteral("Folders"));
    m_toolBox->setCurrentIndex(0);

    m_allowLogging->setWhatsThis(QStringLiteral("Global option to enable any kind of logging"));
    m_diagExtreme->setWhatsThis(
        QStringLiteral("This option allows more logging messages for certain categories, but can slow down the "
                       "application (only for the parts of the application that are concerned).\n"));
    m_sendToLogWindow->setWhatsThis(QStringLiteral("Message are sent to the standard Sonarix Log window."));
    m_sendToExtern->setWhatsThis(
        QStringLiteral("Messages are sent to the Console (Mac) or Lumivue.exe tool (Windows).\nThis is useful if "
                       "Sonarix crashes (the standard Log window won't obviously be available)\nThis option has a "
                       "performance impact if many messages are sent."));
    m_errorLogging->setWhatsThis(
        QStringLiteral("In case of unexpected events, a file if written with some information."));
    // The one text on this page that goes through the translator. Without a translation the source
    // text is returned, $APP_NAME$ marks included.
    m_crashReport->setWhatsThis(QCoreApplication::translate(
        "MainPreferencesDialog",
        "It you experiment a crash while using $APP_NAME$, activate this and restart.\nYou might also want to "
        "activate this option to automatically save diagnostic messages to file.\nIf no diagnostic message is "
        "activated, the crash report feature is transparent and does not affect the performances of $APP_NAME$. But "
        "if some diagnostic messages are activated, memory is used for them."));
    m_saveLog->setWhatsThis(QStringLiteral(
        "If the above option is active, the diagnostic messages are also saved to a text file. The file is actually "
        "written in these cases:\n<ul>\n<li>When the application quits.</li>\n<li>If a crash happens (then the log "
        "file is automatically added to the crash data file).</li>\n<li>When clicking on the button (in this case, "
        "the folder containing the text file is open)</li>\n</ul>"));
}

// Copies the logging settings into the widgets, fills the folder table and connects the page's
// signals. Call it once for each dialog: a second call would connect everything again, and one
// double-click would then open a folder twice.
void TMainPreferencesDialog::LoadDiagnosticsPage()
{
    const TLoggingSettings& logging = LoggingSettings();
    m_diagLogRules->SetText(QString::fromUtf8(logging.logRules), 2, true, false);
    // TODO(qtx): offer the names of the logging categories in the rules box's hint menu once the box has one.
    m_diagCode1->setText(logging.diagCode1);
    m_diagCode2->setText(logging.diagCode2);
    m_diagExtreme->setChecked(logging.diagExtreme);
    m_toolBox->setProperty("_cm_StandardToolBoxBackground", true);
    // Connected before m_allowLogging is set below, so that a stored "on" sends toggled and
    // enables the four dependent controls.
    connect(m_allowLogging, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget* dependent : {static_cast<QWidget*>(m_diagExtreme), static_cast<QWidget*>(m_diagLogRules),
                                   static_cast<QWidget*>(m_sendToLogWindow), static_cast<QWidget*>(m_sendToExtern)})
            dependent->setEnabled(on);
    });
    m_allowLogging->setChecked(logging.logging);
    const int errorLevel = logging.errorLogging;
    // The sign says whether error logging is on, and the size is the level. A stored 4 gives a
    // checked box and level 4; -4 gives an unchecked box that still remembers level 4. A stored 0
    // shows as unchecked with level 1, and the spin box limits anything above 9 to 9.
    m_errorLogging->setChecked(errorLevel > 0);
    m_errorLoggingLevel->setValue(std::max(1, std::abs(errorLevel)));
    m_sendToLogWindow->setChecked(logging.logWindow);
    m_sendToExtern->setChecked(logging.logExternal);
    m_crashReport->hide();
    m_saveLog->hide();

    // Three parallel lists, joined by position: entry n of each belongs to table row n. They are
    // emptied first so that the table has no rows when there is no application to fill them.
    m_folderFunctions.clear();
    m_folderPaths.clear();
    m_folderComments.clear();
    if (TSonarixApplication* application = Application())
        application->CollectSettingsLocations(m_folderFunctions, m_folderPaths, m_folderComments);
    m_pathList->setRowCount(m_folderFunctions.size());
    // The number of functions sets the number of rows, so there must be at least as many paths,
    // which are indexed directly. A missing comment is harmless, because value() returns an empty
    // text for it.
    for (int row = 0; row < m_folderFunctions.size(); ++row) {
        auto* header = new QTableWidgetItem(GetNamedIcon(QStringLiteral("folder 16")), QString());
        // The row header shows a folder icon instead of a number and works as a button: clicking
        // it opens the row's folder through _OpenPath. The table takes ownership of this item and
        // of the two cells.
        m_pathList->setVerticalHeaderItem(row, header);
        auto* function = new QTableWidgetItem(m_folderFunctions[row]);
        // Only the shown text gets native separators. Opening a folder uses the entry in
        // m_folderPaths, not this text.
        auto* path = new QTableWidgetItem(QDir::toNativeSeparators(m_folderPaths[size_t(row)].ToQString()));
        for (QTableWidgetItem* item : {function, path})
            item->setWhatsThis(m_folderComments.value(row));
        m_pathList->setItem(row, 0, function);
        m_pathList->setItem(row, 1, path);
    }
    connect(m_pathList, &QTableWidget::cellDoubleClicked, this, &TMainPreferencesDialog::_CellDoubleCicked);
    connect(m_pathList->verticalHeader(), &QHeaderView::sectionClicked, this, &TMainPreferencesDialog::_OpenPath);
    connect(m_pathList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMainPreferencesDialog::_PathSelected);
    m_pathList->resizeColumnToContents(0);
    // Removes the placeholder text until a row is selected.
    m_pathComment->clear();
    connect(m_saveLog, &QToolButton::clicked, this, &TMainPreferencesDialog::_SaveLog);
}

void TMainPreferencesDialog::ConnectDiagnostics()
{
    connect(m_helpLogging, &QPushButton::clicked, this, [] {
        // The path of the running program replaces %1. The quotes around it keep a path with
        // spaces together as one command in the terminal.
        QMessageBox box(QMessageBox::Information, QStringLiteral("Help"),
                        QStringLiteral("To run Sonarix and grab the logging information, proceed exactly as "
                                       "follows:\n\n1) Open a terminal\n\n2) Type exactly (including the "
                                       "quotes):\n\n\"%1\"\n\nand press Return\n\nNow, Sonarix should be executed and "
                                       "you will see some text in the terminal window. This information can be "
                                       "copied to the clipboard.")
                            .arg(QCoreApplication::applicationFilePath()),
                        QMessageBox::Ok);
        box.exec();
    });
}

void TMainPreferencesDialog::_CellDoubleCicked(int row, int)
{
    _OpenPath(row);
}

void TMainPreferencesDialog::_OpenPath(int row)
{
    // The sign is tested before the cast, since a negative row would turn into a huge size_t. The
    // row is used directly as a position in m_folderPaths, so the table must keep the order in
    // which it was filled; sorting it would open the wrong folder.
    if (row >= 0 && size_t(row) < m_folderPaths.size())
        RevealInShell(m_folderPaths[size_t(row)]);
}

void TMainPreferencesDialog::_PathSelected(const QItemSelection& selected, const QItemSelection&)
{
    // Holds only what was newly selected. It is empty when a selection is merely removed, and the
    // comment is then cleared.
    const QModelIndexList indexes = selected.indexes();
    if (!indexes.isEmpty() && indexes.first().row() >= 0)
        m_pathComment->setText(m_folderComments.value(indexes.first().row()));
    else
        m_pathComment->clear();
}

// Writes the widgets back into the settings and notes three kinds of change: special codes, error
// level and logging switches. Any of them causes a save, but only the last also calls
// ApplyLoggingSettings.
void TMainPreferencesDialog::ApplyDiagnostics()
{
    TLoggingSettings& logging = LoggingSettings();
    bool codeChanged = false;
    for (auto [field, stored] :
         {std::pair{m_diagCode1, &logging.diagCode1}, std::pair{m_diagCode2, &logging.diagCode2}})
        if (field->text() != *stored) {
            *stored = field->text();
            codeChanged = true;
        }

    const int previousError = logging.errorLogging;
    const int level = m_errorLoggingLevel->value();
    // Encodes the level as LoadDiagnosticsPage decodes it: level 4 is stored as 4 when checked and
    // as -4 when not. The spin box starts at 1, so the result is never 0, and a stored 0 becomes
    // -1 here even if the user touched nothing.
    const int error = m_errorLogging->isChecked() ? level : -level;
    logging.errorLogging = error;
    const bool errorChanged = error != previousError;
    // The thread is launched only on the step from off to on: -4 to 4 launches it, while 4 to 6
    // only changes the level.
    if (previousError < 1 && error > 0)
        if (TApplication* application = TApplication::GetInstance())
            application->launchErrorLogThread(false);

    bool loggingChanged = false;
    const QByteArray rules = m_diagLogRules->GetText().toUtf8();
    if (rules != logging.logRules) {
        logging.logRules = rules;
        loggingChanged = true;
    }
    const std::pair<std::atomic<bool>*, bool> switches[] = {{&logging.logging, m_allowLogging->isChecked()},
                                                            {&logging.logWindow, m_sendToLogWindow->isChecked()},
                                                            {&logging.logExternal, m_sendToExtern->isChecked()},
                                                            {&logging.diagExtreme, m_diagExtreme->isChecked()}};
    // exchange stores the new value and returns the old one in a single step, so a switch counts
    // as changed only if the two differ.
    for (const auto& [value, checked] : switches)
        if (value->exchange(checked) != checked)
            loggingChanged = true;
    // The extreme box can stay checked while it is disabled, so the setting is forced off here.
    // This comes before the save, so that the file never holds extreme logging without logging
    // itself.
    if (!logging.logging)
        logging.diagExtreme = false;

    // Saving needs the application object; applying the switches to the running program does not.
    TSonarixApplication* application = Application();
    if (application && (loggingChanged || codeChanged || errorChanged))
        application->SaveLoggingSettings();
    if (loggingChanged)
        ApplyLoggingSettings();
    // Belongs to the general preferences, not the logging settings, and is saved under
    // "DiagTabAlways" by TAutoSetting_GeneralPref. It is written back unconditionally, so the box
    // must already have been set to the stored value.
    GeneralPreferences().diagTabAlways = m_showDiagTabAlways->isChecked();
}
