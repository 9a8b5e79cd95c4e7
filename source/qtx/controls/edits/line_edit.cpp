#include "qtx/controls/edits/line_edit.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <QAction>
#include <QCompleter>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr int kHistoryLength = 25;

} // namespace

TLineEdit::TLineEdit(QWidget* parent) : QWidget(parent), m_edit(new QLineEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    setFocusProxy(m_edit);
    setSizePolicy(m_edit->sizePolicy());
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textEdited, this, &TLineEdit::signalTextEdited);
    connect(m_edit, &QLineEdit::textChanged, this, &TLineEdit::signalTextChanged);
}

TLineEdit::~TLineEdit() = default;

QString TLineEdit::GetText() const
{
    return m_edit->text();
}

void TLineEdit::SetText(const QString& text, int cursor, bool replace, bool recordHistory)
{
    if (m_edit->text() == text)
        return;
    QCompleter* completer = m_edit->completer();
    const auto mode = completer ? completer->completionMode() : QCompleter::PopupCompletion;
    if (completer)
        completer->setCompletionMode(QCompleter::InlineCompletion);
    if (replace) {
        m_edit->setText(text);
    } else {
        m_edit->selectAll();
        m_edit->insert(text);
    }
    if (completer)
        completer->setCompletionMode(mode);
    if (cursor == 2)
        m_edit->end(false);
    else if (cursor == 1)
        m_edit->home(false);
    m_recordHistory = recordHistory;
}

bool TLineEdit::HasEraseButton() const
{
    return m_edit->isClearButtonEnabled();
}

void TLineEdit::SetEraseButton(bool on)
{
    m_edit->setClearButtonEnabled(on);
}

void TLineEdit::SetHintButton(bool on)
{
    // TODO(qtx): the hint button with its drop-down arrow that opens the associated menu.
    m_hintButton = on;
}

QIcon TLineEdit::GetLeftIcon() const
{
    return m_leftIcon ? m_leftIcon->icon() : QIcon();
}

void TLineEdit::SetLeftIcon(const QIcon& icon)
{
    if (icon.isNull()) {
        delete std::exchange(m_leftIcon, nullptr);
        return;
    }
    if (!m_leftIcon)
        m_leftIcon = m_edit->addAction(icon, QLineEdit::LeadingPosition);
    m_leftIcon->setIcon(icon);
}

QWidget* TLineEdit::GetLeftButton() const
{
    if (!m_leftIcon)
        return nullptr;
    const QList<QWidget*> widgets = m_leftIcon->associatedWidgets();
    for (QWidget* widget : widgets) {
        if (widget != m_edit)
            return widget;
    }
    return nullptr;
}

void TLineEdit::UpdateHistory()
{
    if (!m_recordHistory)
        return;
    const QString text = m_edit->text().trimmed();
    if (text.isEmpty())
        return;
    m_history.removeOne(text);
    m_history.prepend(text);
    while (m_history.size() > kHistoryLength)
        m_history.removeLast();
}

void TLineEdit::SaveHistory(TTaggedOutputStream& stream, const char* name)
{
    UpdateHistory();
    stream.WriteQStringList(m_history, name);
}

void TLineEdit::LoadHistory(TTaggedInputStream& stream, const char* name)
{
    QStringList history;
    if (stream.ReadQStringList(history, name))
        m_history = history;
}

bool TLineEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride && !qobject_cast<QDialog*>(window())) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Down || (key == Qt::Key_Return && m_keepReturn) ||
            (key == Qt::Key_Enter && m_keepEnter)) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Tab: emit signalTabKey(); break;
        case Qt::Key_Return: emit signalReturnKey(); break;
        case Qt::Key_Enter: emit signalEnterKey(); break;
        case Qt::Key_Down: emit signalArrowDown(); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
