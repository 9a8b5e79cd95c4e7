/*
 * Builds an editable combo box that runs a command for "." plus a keyword and hands other text to
 * a callback. One TCompletorModel feeds both the drop-down list and the inline completion, reading
 * the live KeywordOrder(). Return and a choice from the list both lead to _Confirm, which looks
 * the keyword up in KeywordTable() and queues _RunPending to execute it. When the keyword list
 * changes, the application's signal resets the model.
 */
#include "qtx/commands/keyword_combo_box.h"

#include "qtx/application/gui_application.h"
#include "qtx/commands/action_registry.h"
#include "qtx/commands/keywords.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Keys that the box claims for itself before a shortcut elsewhere can take them.
bool IsKeptKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
    }
}

} // namespace

TKeywordComboBox::TKeywordComboBox(QWidget* parent, TTextCallback onText, TTextCallback onCommandTab,
                                   TTextCallback onCommandShiftTab)
    : QComboBox(parent), onText(std::move(onText)), onCommandTab(std::move(onCommandTab)),
      onCommandShiftTab(std::move(onCommandShiftTab))
{
}

bool TKeywordComboBox::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            event->accept();
            // Compared exactly, so a further modifier calls neither callback. Shift+Tab can arrive
            // as Key_Backtab, which is why both key codes are let in; on macOS ControlModifier is
            // the Command key.
            const Qt::KeyboardModifiers modifiers = key->modifiers();
            if (modifiers == Qt::ControlModifier && onCommandTab)
                onCommandTab(currentText());
            else if (modifiers == (Qt::ShiftModifier | Qt::ControlModifier) && onCommandShiftTab)
                onCommandShiftTab(currentText());
            // Also reached without a callback or modifier: passing Tab on would let Qt move the
            // focus away.
            return true;
        }
        // The line edit has taken Return already; the box would hand it back and confirm the text twice.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::ShortcutOverride && IsKeptKey(static_cast<QKeyEvent*>(event)->key())) {
        // Accepting a ShortcutOverride makes Qt deliver the key as a normal KeyPress instead of
        // triggering a shortcut.
        event->accept();
        return true;
    }
    return QComboBox::event(event);
}

// The box is the parent, so the model is deleted with it and m_box stays valid. The main window
// may go earlier, and its QPointer then turns null.
TCompletorModel::TCompletorModel(TKeywordComboBox* box, QWidget* mainWindow)
    : QAbstractListModel(box), m_box(box), m_mainWindow(mainWindow)
{
}

int TCompletorModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: items have no children, so only the invalid root index has rows.
    return parent.isValid() ? 0 : KeywordOrder().size();
}

QVariant TCompletorModel::data(const QModelIndex& index, int role) const
{
    // The row is checked against the live order, which can have become shorter than a view still
    // assumes. Both roles give the same text, so list and completion agree.
    if (!index.isValid() || index.row() >= KeywordOrder().size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return QString(u'.' + KeywordOrder().at(index.row()));
}

void TCompletorModel::_Confirm()
{
    const QString text = m_box->lineEdit() ? m_box->lineEdit()->text() : m_box->currentText();
    // "abc" goes to the callback as it is, a lone "." as an empty string, and ".abc" continues to
    // the lookup.
    if (!text.startsWith(u'.') || text.size() < 2) {
        if (m_box->onText)
            m_box->onText(text.startsWith(u'.') ? QString() : text);
        return;
    }
    const QString keyword = text.mid(1);
    const auto it = KeywordTable().constFind(keyword);
    if (it == KeywordTable().constEnd()) {
        if (TGuiApplication* application = TGuiApplication::GetInstance())
            QMetaObject::invokeMethod(
                application, "_TempInfoMessage", Qt::QueuedConnection,
                Q_ARG(QString, QCoreApplication::translate("QAction", "This keyword is unknown.")), Q_ARG(int, 2000));
        return;
    }
    // TODO(qtx): hand the key to TMainWindow::ExecuteLater, which keeps one pending command per main window.
    const bool alreadyPending = !m_pendingCommand.isEmpty();
    // A second confirmation before _RunPending replaces the command without queueing another call,
    // so only the latest one runs.
    m_pendingCommand = it.value();
    if (!alreadyPending)
        QMetaObject::invokeMethod(this, "_RunPending", Qt::QueuedConnection);
    // Moving the keyword signals a changed list; the model resets and QComboBox clears its edit
    // text, so the keyword is put back. If it was first already, nothing was reset.
    if (MoveKeywordToFront(keyword) && m_box->lineEdit())
        m_box->lineEdit()->setText(u'.' + keyword);
}

void TCompletorModel::_RunPending()
{
    // Emptied before the command runs, so a confirmation made during the execution queues a new
    // call instead of passing for one still pending.
    const QByteArray key = std::exchange(m_pendingCommand, QByteArray());
    if (!key.isEmpty())
        TActionRegistry::ExecuteInWindow(TActionKey(key.constData(), key.size()), m_mainWindow);
}

void TCompletorModel::_reset()
{
    // The model keeps no copy of the keywords; the pair only makes the views read them again.
    beginResetModel();
    endResetModel();
}

TKeywordComboBox* CreateKeywordComboBox(QWidget* parent, TKeywordComboBox::TTextCallback onText,
                                        TKeywordComboBox::TTextCallback onCommandTab,
                                        TKeywordComboBox::TTextCallback onCommandShiftTab)
{
    auto* box = new TKeywordComboBox(parent, std::move(onText), std::move(onCommandTab), std::move(onCommandShiftTab));
    box->setObjectName(QStringLiteral("KeywordCombo"));
    // Must precede the uses of lineEdit() and completer() below, which are null while the box is
    // not editable.
    box->setEditable(true);
    // Typed text must not become a row, since the rows come from KeywordOrder() alone.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(35);
    box->setFixedSize(100, 18);
    TGuiApplication* application = TGuiApplication::GetInstance();
    auto* model = new TCompletorModel(box, application ? application->GetMainWindow() : nullptr);
    if (application)
        QObject::connect(application, SIGNAL(signalUpdatedKeywordList()), model, SLOT(_reset()));
    QObject::connect(box->lineEdit(), SIGNAL(returnPressed()), model, SLOT(_Confirm()));
    // A choice from the list runs like Return. The index also moves whenever the list is reset, which must not run
    // anything, so the choice is taken from the user's activation rather than from every change of the index.
    QObject::connect(box, QOverload<int>::of(&QComboBox::activated), model,
                     [model] { QMetaObject::invokeMethod(model, "_Confirm", Qt::DirectConnection); });
    {
        // Taking a model makes the box select its first row; the blocker keeps that from being
        // signalled as a change.
        const QSignalBlocker blocker(box);
        box->setModel(model);
    }
    // Removes the text of the row selected by setModel, so the box starts empty.
    box->lineEdit()->clear();
    box->completer()->setModel(model);
    // Matches the keyword lookup, which is case-sensitive too.
    box->completer()->setCaseSensitivity(Qt::CaseSensitive);
    box->completer()->setCompletionMode(QCompleter::InlineCompletion);
    return box;
}
