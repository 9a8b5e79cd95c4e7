/*
 * Lays out a find bar and turns typing, toggled boxes, Return and the two arrow buttons into calls
 * of the virtual find(). These paths meet in Search, which passes on the text and shows the
 * outcome through the colour of the field and the wrapped note. Typing and toggling search from
 * the current match, while Next, Previous and Return go past it.
 */
#include "qtx/tool/find/abstract_find_widget.h"

#include "qtx/style/icons/named_icons.h"
#include "qtx/style/icons/skin_icons.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr int kSingleRowFieldWidth = 100;
const QColor kNotFoundColor(255, 102, 102);

QToolButton* MakeButton(QWidget* parent, const QIcon& icon, const QString& text = {})
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(icon);
    if (!text.isEmpty()) {
        button->setText(text);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return button;
}

} // namespace

TAbstractFindWidget::TAbstractFindWidget(int options, QWidget* parent)
    : QWidget(parent), m_lineEdit(new QLineEdit(this)),
      m_wrappedNote(new QLabel(tr("<img src=\":/Icons/Wrapped 13.png\">&nbsp;Search wrapped"), this)),
      m_nextButton(MakeButton(this, GetSkinIcon(QString("arrow_act_right_blue 16")), tr("Next"))),
      m_closeButton(MakeButton(this, GetNamedIcon("cancel 16"))),
      m_previousButton(MakeButton(this, GetSkinIcon(QString("arrow_act_left_blue 16")), tr("Previous")))
{
    m_wrappedNote->setTextFormat(Qt::RichText);
    m_wrappedNote->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_wrappedNote->hide();

    const bool twoRows = options & kTwoRows;
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // With two rows the widget's own layout is vertical and the first row is nested in it;
    // otherwise the single row is the widget's layout.
    if (twoRows) {
        auto* rows = new QVBoxLayout(this);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->addLayout(row);
    } else {
        setLayout(row);
    }
    row->addWidget(m_closeButton);
    row->addWidget(m_lineEdit);
    row->addWidget(m_previousButton);
    row->addWidget(m_nextButton);
    connect(m_closeButton, &QToolButton::clicked, this, &TAbstractFindWidget::deactivate);
    connect(m_lineEdit, &QLineEdit::returnPressed, this, &TAbstractFindWidget::findNext);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &TAbstractFindWidget::findCurrentText);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &TAbstractFindWidget::updateButtons);
    connect(m_previousButton, &QToolButton::clicked, this, &TAbstractFindWidget::findPrevious);
    connect(m_nextButton, &QToolButton::clicked, this, &TAbstractFindWidget::findNext);

    if (twoRows) {
        for (QToolButton* button : {m_previousButton, m_nextButton}) {
            button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            // The height serves as the least width, so a narrow bar can squeeze the buttons below
            // the width of their text.
            button->setMinimumWidth(button->minimumSizeHint().height());
        }
        row->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
        // From here on `row` is the second row, so the boxes and the note land below the field.
        // The cast relies on the vertical layout installed above under the same condition.
        row = new QHBoxLayout;
        static_cast<QVBoxLayout*>(layout())->addLayout(row);
    } else {
        m_lineEdit->setMinimumWidth(kSingleRowFieldWidth);
    }
    if (!(options & kWithoutCaseSensitive)) {
        m_caseBox = new QCheckBox(tr("Case sensitive"), this);
        connect(m_caseBox, &QCheckBox::toggled, this, &TAbstractFindWidget::findCurrentText);
        row->addWidget(m_caseBox);
    }
    if (!(options & kWithoutWholeWords)) {
        m_wordsBox = new QCheckBox(tr("Whole words"), this);
        connect(m_wordsBox, &QCheckBox::toggled, this, &TAbstractFindWidget::findCurrentText);
        row->addWidget(m_wordsBox);
    }
    row->addWidget(m_wrappedNote);
    row->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // The note is hidden at this point, so the minimum width leaves no room for it.
    setMinimumWidth(minimumSizeHint().width());
    updateButtons();
    hide();
}

bool TAbstractFindWidget::IsWrappedNoteShown() const
{
    // isHidden() asks about the note alone; isVisible() would also be false whenever the bar
    // itself is off the screen.
    return !m_wrappedNote->isHidden();
}

void TAbstractFindWidget::activate()
{
    show();
    // With the old text selected, typing replaces it.
    m_lineEdit->selectAll();
    m_lineEdit->setFocus(Qt::ShortcutFocusReason);
}

void TAbstractFindWidget::deactivate()
{
    hide();
}

void TAbstractFindWidget::findNext()
{
    Search(true, false);
}

void TAbstractFindWidget::findPrevious()
{
    Search(true, true);
}

void TAbstractFindWidget::findCurrentText()
{
    // The current match is not skipped, so typing one more letter can stay on the match that is
    // already found.
    Search(false, false);
}

void TAbstractFindWidget::updateButtons()
{
    // Only the buttons depend on the text. Return in an empty field, or clearing it, still
    // searches, so find() must cope with an empty string.
    const bool any = !m_lineEdit->text().isEmpty();
    m_previousButton->setEnabled(any);
    m_nextButton->setEnabled(any);
}

void TAbstractFindWidget::Search(bool skipCurrent, bool backward)
{
    // An implementation of find() that leaves both flags alone reports no match and no wrap.
    bool found = false;
    bool wrapped = false;
    find(m_lineEdit->text(), skipCurrent, backward, &found, &wrapped);
    QPalette palette = m_lineEdit->palette();
    // Only the active colour group changes, so the field looks as usual in an inactive window.
    palette.setColor(QPalette::Active, QPalette::Base, found ? QColor(Qt::white) : kNotFoundColor);
    m_lineEdit->setPalette(palette);
    m_wrappedNote->setVisible(wrapped);
}

void TAbstractFindWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        deactivate();
        // Without the base call the event stays accepted, and Escape does not travel on to the
        // parent widget.
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TAbstractFindWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Escape is consumed only while the bar is visible; otherwise the watched object receives it
    // as usual.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && isVisible()) {
        hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
