/*
 * Wraps either a QLineEdit or, in the label form, a QLabel, and adds optional icons, buttons and a
 * text history. The constructor picks the form, and the other methods branch on which of the two
 * pointers is set. Key presses and label clicks arrive through the event filter and leave as
 * signals. The history takes in the current text when UpdateHistory runs, which SaveHistory does
 * before writing.
 */
#include "qtx/controls/edits/line_edit.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"

#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QCursor>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QToolButton>

namespace {

constexpr int kHistoryLength = 25;

} // namespace

TLineEdit::TLineEdit(QWidget* parent, bool labelForm) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (labelForm) {
        m_label = new QLabel(this);
        m_label->setAttribute(Qt::WA_Hover);
        m_label->setContentsMargins(2, 2, 2, 2);
        m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_label->setAutoFillBackground(true);
        m_label->setBackgroundRole(QPalette::Base);
        m_label->setFrameShape(QFrame::StyledPanel);
        m_label->setFrameShadow(QFrame::Sunken);
        layout->addWidget(m_label);
        setSizePolicy(m_label->sizePolicy());
        m_label->installEventFilter(this);
        // The label form stops here: m_edit stays unset, and no text signals are connected.
        return;
    }
    m_edit = new QLineEdit(this);
    layout->addWidget(m_edit);
    // Focus given to the box goes on to the editor, which is where the keys are handled.
    setFocusProxy(m_edit);
    setSizePolicy(m_edit->sizePolicy());
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textEdited, this, &TLineEdit::signalTextEdited);
    connect(m_edit, &QLineEdit::textChanged, this, &TLineEdit::signalTextChanged);
}

TLineEdit::~TLineEdit() = default;

QString TLineEdit::GetText() const
{
    return m_edit ? m_edit->text() : m_label->text();
}

// Does nothing when the text is unchanged, so the cursor and the history flag then keep their
// state as well. With `replace` the editor's undo history is cleared; without it the text is
// inserted over a full selection and can be undone.
void TLineEdit::SetText(const QString& text, int cursor, bool replace, bool recordHistory)
{
    if (GetText() == text)
        return;
    if (m_label) {
        m_label->setText(text);
        m_recordHistory = recordHistory;
        return;
    }
    QCompleter* completer = m_edit->completer();
    const auto mode = completer ? completer->completionMode() : QCompleter::PopupCompletion;
    // Inline mode for the duration of the change keeps the completer from opening its popup for a
    // text the user did not type.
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
    // 2 moves to the end and 1 to the start; with other values the cursor stays where the
    // insertion left it.
    if (cursor == 2)
        m_edit->end(false);
    else if (cursor == 1)
        m_edit->home(false);
    m_recordHistory = recordHistory;
}

bool TLineEdit::HasEraseButton() const
{
    return m_edit && m_edit->isClearButtonEnabled();
}

void TLineEdit::SetEraseButton(bool on)
{
    // The label form has no text of its own to erase.
    if (m_edit)
        m_edit->setClearButtonEnabled(on);
}

void TLineEdit::SetHintButton(bool on)
{
    if (on == HasHintButton() || m_label)
        return;
    if (!on) {
        // The member is cleared before the button is destroyed, so it does not point to a dead
        // widget.
        delete std::exchange(m_hintButton, nullptr);
        return;
    }
    // TODO(qtx): the themed drop-down arrow image and the own painting of the box's buttons.
    m_hintButton = new QToolButton(this);
    m_hintButton->setAutoRaise(true);
    m_hintButton->setFocusPolicy(Qt::NoFocus);
    m_hintButton->setArrowType(Qt::DownArrow);
    m_hintButton->setObjectName(QStringLiteral("hintButton"));
    // Index 0 is the editor, so the hint button sits directly after it and before a right-icon
    // button, which is appended at the end.
    static_cast<QHBoxLayout*>(layout())->insertWidget(1, m_hintButton);
    connect(m_hintButton, &QToolButton::pressed, this, [this] {
        const QPointer<QToolButton> guard(m_hintButton);
        const QRect rect = HintButtonRect();
        emit signalHintButtonPressed(rect);
        _ExecAssociatedMenu(rect);
        if (guard)
            guard->setDown(false);
    });
}

QIcon TLineEdit::GetLeftIcon() const
{
    // The label shows only a 16 pixel pixmap, so the full icon is kept separately to be returned
    // here.
    if (m_label)
        return m_leftLabelIconValue;
    return m_leftIcon ? m_leftIcon->icon() : QIcon();
}

void TLineEdit::SetLeftIcon(const QIcon& icon)
{
    if (m_label) {
        m_leftLabelIconValue = icon;
        if (icon.isNull()) {
            delete std::exchange(m_leftLabelIcon, nullptr);
            return;
        }
        if (!m_leftLabelIcon) {
            m_leftLabelIcon = new QLabel(this);
            static_cast<QHBoxLayout*>(layout())->insertWidget(0, m_leftLabelIcon);
        }
        m_leftLabelIcon->setPixmap(icon.pixmap(16, 16));
        return;
    }
    if (icon.isNull()) {
        // Destroying the action also removes its button from the editor.
        delete std::exchange(m_leftIcon, nullptr);
        return;
    }
    if (!m_leftIcon)
        m_leftIcon = m_edit->addAction(icon, QLineEdit::LeadingPosition);
    m_leftIcon->setIcon(icon);
}

QWidget* TLineEdit::GetLeftButton() const
{
    if (m_label)
        return m_leftLabelIcon;
    if (!m_leftIcon)
        return nullptr;
    // The editor shows the action through an inner button of its own, and both are associated with
    // the action. The one that is not the editor is the button.
    const QList<QWidget*> widgets = m_leftIcon->associatedWidgets();
    for (QWidget* widget : widgets) {
        if (widget != m_edit)
            return widget;
    }
    return nullptr;
}

QAbstractButton* TLineEdit::SetRightIcon(const QIcon& icon)
{
    if (icon.isNull()) {
        delete std::exchange(m_rightButton, nullptr);
        return nullptr;
    }
    // Created and connected only once; later calls just swap the icon, so the returned pointer
    // holds until a null icon deletes the button.
    if (!m_rightButton) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setObjectName(QStringLiteral("rightIcon"));
        layout()->addWidget(button);
        connect(button, &QToolButton::pressed, this, [this, button] {
            const QPointer<QToolButton> guard(button);
            emit signalRightButtonPressed(RightButtonRect());
            // A receiver that ran a modal menu took the release away from the button, and may have closed the box.
            if (guard)
                guard->setDown(false);
        });
        m_rightButton = button;
    }
    m_rightButton->setIcon(icon);
    return m_rightButton;
}

QRect TLineEdit::RightButtonRect() const
{
    if (!m_rightButton)
        return {};
    // In global coordinates, ready for placing a popup.
    return {m_rightButton->mapToGlobal(QPoint(0, 0)), m_rightButton->size()};
}

// Works out the top left corner for a menu in global coordinates. For a 20 by 20 rectangle at
// (300, 400) and an 80 by 200 menu, right alignment gives x = 300 - 80 = 220 and y = 419, centring
// gives x = 310 - 40 = 270, and otherwise x is 319. With `above`, y becomes 419 - 200 - 1 - 19 =
// 199, so the menu ends just over the rectangle. An empty rectangle falls back to the cursor's x
// and the widget's lower edge.
QPoint TLineEdit::PopupPosition(QWidget* widget, const QRect& rect, QMenu* menu, int alignment, bool above)
{
    const bool right = alignment & Qt::AlignRight;
    const bool centre = alignment & Qt::AlignHCenter;
    int x = 0;
    int y = 0;
    bool extendsLeft = false;
    if (rect.isEmpty()) {
        y = widget->mapToGlobal(QPoint(0, widget->height())).y();
        x = QCursor::pos().x();
        extendsLeft = right;
    } else if (right) {
        x = rect.left();
        extendsLeft = true;
        y = rect.bottom();
    } else {
        x = centre ? rect.left() + rect.width() / 2 : rect.right();
        y = rect.bottom();
    }
    const QSize size = menu ? menu->sizeHint() : QSize();
    if (extendsLeft)
        x -= size.width();
    else if (centre)
        x -= size.width() / 2;
    if (above)
        y = y - size.height() - 1 - (rect.bottom() - rect.top());
    const QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Takes back the centring shift when the menu would start off the screen: a middle at x = 10
    // with a width of 80 gives -30, which returns to 10.
    if (screen && centre &&
        !screen->geometry().contains(QPoint(x, std::min(screen->geometry().height(), y + size.height()))))
        x += size.width() / 2;
    return {x, y};
}

void TLineEdit::UpdateHistory()
{
    if (!m_recordHistory || !m_edit)
        return;
    const QString text = m_edit->text().trimmed();
    if (text.isEmpty())
        return;
    // Removing the text first moves a repeated entry to the front instead of doubling it: a, b, c
    // with b entered again becomes b, a, c.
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
    // Read into a local list, so a failed read leaves the present history as it was.
    QStringList history;
    if (stream.ReadQStringList(history, name))
        m_history = history;
}

bool TLineEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (m_label && watched == m_label) {
        // A press anywhere on the label acts as a press of the right-icon button.
        if (event->type() == QEvent::MouseButtonPress && isEnabled() && m_rightButton) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) {
                emit signalRightButtonPressed(RightButtonRect());
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick || event->type() == QEvent::MouseMove) {
            // With a right button, the second press of a double click and moves over the label are
            // swallowed, so one double click signals only once.
            return m_rightButton != nullptr;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    // Accepting the override makes Qt deliver the key as a normal press instead of triggering a
    // shortcut, so the signals below can fire. Inside a dialog the keys are not claimed. Return
    // and Enter also need their keep flags.
    if (event->type() == QEvent::ShortcutOverride && !qobject_cast<QDialog*>(window())) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Down || (key == Qt::Key_Return && m_keepReturn) ||
            (key == Qt::Key_Enter && m_keepEnter)) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        // The signals come in addition to the usual handling: the event is not consumed, so the
        // editor still receives the key.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Tab: emit signalTabKey(); break;
        case Qt::Key_Return: emit signalReturnKey(); break;
        case Qt::Key_Enter: emit signalEnterKey(); break;
        case Qt::Key_Down: emit signalArrowDown(); break;
        default: break;
        }
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut ||
               event->type() == QEvent::Enter || event->type() == QEvent::Leave ||
               event->type() == QEvent::EnabledChange) {
        // The panel behind the editor shows its focus and hover.
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void TLineEdit::paintEvent(QPaintEvent* event)
{
    if (!m_edit || !m_edit->hasFrame())
        return QWidget::paintEvent(event);
    // Draws one line-edit panel over the whole box, so that the buttons beside the editor appear
    // inside the same frame. The read-only state has to be taken from the editor, as the option is
    // initialised from the box.
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = rect();
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (m_edit->hasFocus())
        option.state |= QStyle::State_HasFocus;
    if (underMouse())
        option.state |= QStyle::State_MouseOver;
    if (m_edit->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
}
