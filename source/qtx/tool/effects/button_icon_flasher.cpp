#include "qtx/tool/effects/button_icon_flasher.h"

#include "qtx/tool/widgets/widget_filters.h"

#include <QAbstractButton>

namespace {

constexpr int kTickMs = 50;

} // namespace

TButtonIconFlasher::TButtonIconFlasher(QAbstractButton* button, int normalMs, const QPixmap& flashPixmap, int flashMs)
    : QObject(button), m_flashPixmap(flashPixmap), m_normalMs(normalMs), m_flashMs(flashMs), m_remainingMs(normalMs)
{
    if (!button)
        return;
    m_savedIcon = button->icon();
    m_normalPixmap =
        m_savedIcon.pixmap(m_savedIcon.availableSizes().value(0, button->iconSize()), QIcon::Normal, QIcon::On);
    m_timer.start(kTickMs, Qt::CoarseTimer, this);
    auto* deleter = new TObjectDeleterWithEvent(this, button, QEvent::Hide);
    deleter->setParent(this);
}

TButtonIconFlasher::~TButtonIconFlasher()
{
    if (QAbstractButton* button = GetButton())
        button->setIcon(m_savedIcon);
}

QAbstractButton* TButtonIconFlasher::GetButton() const
{
    // Unlike a guarded pointer, this is null while the button deletes its children.
    return qobject_cast<QAbstractButton*>(parent());
}

void TButtonIconFlasher::timerEvent(QTimerEvent* event)
{
    QAbstractButton* button = GetButton();
    if (!button || !button->isChecked()) {
        if (button)
            button->setIcon(m_savedIcon);
        m_timer.stop();
        deleteLater();
        return;
    }

    m_remainingMs -= kTickMs;
    if (m_remainingMs > 0)
        return;
    m_showingFlash = !m_showingFlash;
    m_remainingMs = m_showingFlash ? m_flashMs : m_normalMs;

    // Starting from the saved icon takes the flash away even where its size is not the normal one.
    QIcon icon = m_savedIcon;
    icon.addPixmap(m_showingFlash ? m_flashPixmap : m_normalPixmap, QIcon::Normal, QIcon::On);
    button->setIcon(icon);
}
