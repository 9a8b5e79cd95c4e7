/*
 * Lets controllers step a spin box and works out how large the box should be. A controller's value
 * passes through RemoteStep to stepBy, so the subclass decides what a step does. Size hints are
 * measured on first request and kept until InvalidateSizeHints resets them to -1. A subclass must
 * call that when its text changes, and updateGeometry as well if the layout is to ask again.
 */
#include "qtx/controls/numeric/abstract_spin_box.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <cmath>

TAbstractSpinBox::TAbstractSpinBox(QWidget* parent) : QAbstractSpinBox(parent)
{
    setAccelerated(true);
    setKeyboardTracking(false);
    setWrapping(true);
}

void TAbstractSpinBox::RemoteStep(int mode, double amount)
{
    const double x = mode == 2 ? amount * 10.0 : amount;
    // The cast needs a rounded value: 2.5 gives 3 and -2.5 gives -3. An amount of 0.04 in mode 2
    // becomes 0.4, hence no steps.
    const int steps = int(x >= 0.0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5));
    stepBy(steps);
}

bool TAbstractSpinBox::AddContextMenuEntries(TMenu*)
{
    return false;
}

bool TAbstractSpinBox::HandleContextMenuAction(QAction*)
{
    return false;
}

void TAbstractSpinBox::ApplyControllerValue(int mode, double value)
{
    RemoteStep(mode, value);
}

QAbstractSpinBox::StepEnabled TAbstractSpinBox::stepEnabled() const
{
    // Both directions stay enabled even at a limit, so keeping the value in range is left to the
    // subclass.
    return StepUpEnabled | StepDownEnabled;
}

bool TAbstractSpinBox::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            event->accept();
            return true;
        }
    }
    return QAbstractSpinBox::event(event);
}

void TAbstractSpinBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void TAbstractSpinBox::InvalidateSizeHints()
{
    m_sizeHint = QSize(-1, -1);
    m_minimumSizeHint = QSize(-1, -1);
}

// For a text 40 wide with extras 17 and 52, the target is 57 and the trial 92. If the style leaves
// a field of 70, the trial shrinks by 13 to 79; the second pass then corrects any remainder.
QSize TAbstractSpinBox::ComputeSizeHint(const QString& text, int lineEditHeight, int fieldExtra, int trialExtra) const
{
    const int w = fontMetrics().horizontalAdvance(text);
    const int h = lineEditHeight;
    const int target = w + fieldExtra;

    QStyleOptionSpinBox option;
    initStyleOption(&option);
    int trialWidth = w + trialExtra;
    // The style takes frames and buttons off the trial rectangle; widen it until the field gets the target width.
    for (int pass = 0; pass < 2; ++pass) {
        option.rect = QRect(0, 0, trialWidth, h);
        const int field =
            style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, this).width();
        trialWidth += target - field;
    }
    option.rect = rect();
    QSize size = style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(trialWidth, h), this);
    if (size.width() < 1)
        size.setWidth(0);
    if (size.height() < 1)
        size.setHeight(0);
    return size;
}

QSize TAbstractSpinBox::sizeHint() const
{
    if (m_sizeHint.width() < 1 || m_sizeHint.height() < 1) {
        // Polishing applies the style's font, which must be in place before the text is measured.
        ensurePolished();
        m_sizeHint = ComputeSizeHint(GetSizeHintText(), lineEdit()->sizeHint().height(), 17, 52);
    }
    return m_sizeHint;
}

QSize TAbstractSpinBox::minimumSizeHint() const
{
    if (m_minimumSizeHint.width() < 1 || m_minimumSizeHint.height() < 1) {
        ensurePolished();
        m_minimumSizeHint = ComputeSizeHint("1000", lineEdit()->minimumSizeHint().height(), 2, 37);
    }
    return m_minimumSizeHint;
}
