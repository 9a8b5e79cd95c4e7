/*
 * Runs a button that shows the current colour as its icon and lets the user change it in a popup
 * grid. Checking the button fills the grid on the first opening, then places and shows the popup;
 * when the popup hides, the button is unchecked again. A choice comes back through the popup's
 * selected signal to setCurrentColor, which updates colour, text and icon flag before it emits
 * colorChanged.
 */
#include "qtx/controls/colors/color_picker.h"

#include "qtx/controls/colors/color_picker_popup.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QPainter>
#include <QScreen>

namespace {

/// The standard colours of the first opening, by family. #FFA07A appears twice and gets one cell.
constexpr QRgb kStandardColors[] = {
    // reds
    0xCD5C5C,
    0xF08080,
    0xFA8072,
    0xE9967A,
    0xFFA07A,
    0xDC143C,
    0xFF0000,
    0xB22222,
    0x8B0000,
    // pinks
    0xFFC0CB,
    0xFFB6C1,
    0xFF69B4,
    0xFF1493,
    0xC71585,
    0xDB7093,
    // oranges
    0xFFA07A,
    0xFF7F50,
    0xFF6347,
    0xFF4500,
    0xFF8C00,
    0xFFA500,
    // yellows
    0xFFD700,
    0xFFFF00,
    0xFFFFE0,
    0xFFFACD,
    0xFAFAD2,
    0xFFEFD5,
    0xFFE4B5,
    0xFFDAB9,
    0xEEE8AA,
    0xF0E68C,
    0xBDB76B,
    // purples
    0xE6E6FA,
    0xD8BFD8,
    0xDDA0DD,
    0xEE82EE,
    0xDA70D6,
    0xFF00FF,
    0xBA55D3,
    0x9370DB,
    0x8A2BE2,
    0x9400D3,
    0x9932CC,
    0x8B008B,
    0x800080,
    0x4B0082,
    0x6A5ACD,
    0x483D8B,
    0x7B68EE,
    // greens
    0xADFF2F,
    0x7FFF00,
    0x7CFC00,
    0x00FF00,
    0x32CD32,
    0x98FB98,
    0x90EE90,
    0x00FA9A,
    0x00FF7F,
    0x3CB371,
    0x2E8B57,
    0x228B22,
    0x008000,
    0x006400,
    0x9ACD32,
    0x6B8E23,
    0x808000,
    0x556B2F,
    0x66CDAA,
    0x8FBC8F,
    0x20B2AA,
    0x008B8B,
    0x008080,
    // blues
    0x00FFFF,
    0xE0FFFF,
    0xAFEEEE,
    0x7FFFD4,
    0x40E0D0,
    0x48D1CC,
    0x00CED1,
    0x5F9EA0,
    0x4682B4,
    0xB0C4DE,
    0xB0E0E6,
    0xADD8E6,
    0x87CEEB,
    0x87CEFA,
    0x00BFFF,
    0x1E90FF,
    0x6495ED,
    0x4169E1,
    0x0000FF,
    0x0000CD,
    0x00008B,
    0x000080,
    0x191970,
    // browns
    0xFFF8DC,
    0xFFEBCD,
    0xFFE4C4,
    0xFFDEAD,
    0xF5DEB3,
    0xDEB887,
    0xD2B48C,
    0xBC8F8F,
    0xF4A460,
    0xDAA520,
    0xB8860B,
    0xCD853F,
    0xD2691E,
    0x8B4513,
    0xA0522D,
    0xA52A2A,
    0x800000,
    // whites
    0xFFFFFF,
    0xFFFAFA,
    0xF0FFF0,
    0xF5FFFA,
    0xF0FFFF,
    0xF0F8FF,
    0xF8F8FF,
    0xF5F5F5,
    0xFFF5EE,
    0xF5F5DC,
    0xFDF5E6,
    0xFFFAF0,
    0xFFFFF0,
    0xFAEBD7,
    0xFAF0E6,
    0xFFF0F5,
    0xFFE4E1,
    // greys
    0xDCDCDC,
    0xD3D3D3,
    0xC0C0C0,
    0xA9A9A9,
    0x808080,
    0x696969,
    0x778899,
    0x708090,
    0x2F4F4F,
    0x000000,
};

} // namespace

QtColorPicker::QtColorPicker(QWidget* parent, int columns, bool enableColorDialog)
    : QPushButton(parent), m_withColorDialog(enableColorDialog)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    setCheckable(true);
    setWhatsThis(tr("Edit the color of associated element."));
    m_popup = new TColorPickerPopup(columns, enableColorDialog, this);
    connect(m_popup, &TColorPickerPopup::selected, this, &QtColorPicker::setCurrentColor);
    connect(m_popup, &TColorPickerPopup::hid, this, &QtColorPicker::popupClosed);
    connect(this, &QPushButton::toggled, this, &QtColorPicker::buttonPressed);
}

QtColorPicker::~QtColorPicker() = default;

// Adds a cell and, for the first one ever added, also makes its colour current without emitting
// colorChanged. If no colour was set before the first opening, that is the first standard colour,
// 0xCD5C5C.
void QtColorPicker::AddFirstColor(const QColor& color, const QString& name, int position)
{
    m_popup->addColor(color, name, position);
    if (!m_firstInserted) {
        m_color = color;
        setText(name);
        m_firstInserted = true;
    }
}

void QtColorPicker::AddStandardColors()
{
    for (QRgb rgb : kStandardColors)
        AddFirstColor(QColor(rgb), QString(), -1);
    // Alpha 0 keeps this colour unequal to the opaque black of the table, so it gets a cell of its
    // own.
    AddFirstColor(QColor(0, 0, 0, 0), tr("Transparent"), -1);
    m_standardColorsAdded = true;
}

void QtColorPicker::PlacePopup()
{
    const QRect desktop = QApplication::desktop()->geometry();
    // The popup starts on the button's last pixel row and is then pushed back into the desktop. On
    // a desktop from 0 to 1920, a popup 300 wide wanted at x 1800 would end at 2100, so it moves
    // to 1620.
    QPoint pos = mapToGlobal(QPoint(0, height() - 1));
    const QSize hint = m_popup->sizeHint();
    if (pos.x() < desktop.left())
        pos.setX(desktop.left());
    if (pos.y() < desktop.top())
        pos.setY(desktop.top());
    if (pos.x() + hint.width() > desktop.width())
        pos.setX(desktop.width() - hint.width());
    if (pos.y() + hint.height() > desktop.bottom())
        pos.setY(desktop.bottom() - hint.height());
    m_popup->move(pos);
}

void QtColorPicker::buttonPressed(bool toggled)
{
    if (popupDisabled || !toggled || !m_popup)
        return;
    // The grid must be complete before PlacePopup, which reads the popup's size hint.
    if (!m_standardColorsAdded)
        AddStandardColors();
    PlacePopup();
    // Adding cells changes the selection marks, so the current colour is marked afterwards; the
    // popup's showEvent then gives the marked cell the focus.
    m_popup->selectOnly(m_popup->find(m_color));
    clearFocus();
    update();
    m_popup->setFocus();
    m_popup->show();
}

void QtColorPicker::popupClosed()
{
    setChecked(false);
    setFocus();
}

// An unknown colour first gets an unnamed cell at the front of the grid. An invalid colour, or the
// one that is already current, changes nothing and emits nothing. The signal comes last, so a slot
// that calls currentColor gets the new value.
void QtColorPicker::setCurrentColor(const QColor& color)
{
    if (color == m_color || !color.isValid() || !m_popup)
        return;
    TColorPickerItem* item = m_popup->find(color);
    if (!item) {
        AddFirstColor(color, QString(), 0);
        item = m_popup->find(color);
    }
    m_color = color;
    setText(!fixedCaption.isEmpty() ? fixedCaption : item ? item->name() : QString());
    m_dirty = true;
    m_popup->hide();
    repaint();
    m_popup->setLastSelected(m_color);
    m_popup->selectOnly(item);
    emit colorChanged(color);
}

void QtColorPicker::setPressAction(std::function<void()> action)
{
    // Deleting the popup also removes its connections to the button. The pointer must become null
    // with it, because buttonPressed and setCurrentColor test it before they use the popup.
    delete m_popup;
    m_popup = nullptr;
    m_pressAction = std::move(action);
    connect(this, &QPushButton::pressed, this, [this] {
        if (m_pressAction)
            m_pressAction();
    });
}

void QtColorPicker::paintEvent(QPaintEvent* event)
{
    // The icon is built only after a colour change. setIcon itself asks for another paint, so
    // without the flag each paint would cause the next.
    if (m_dirty) {
        QPixmap swatch(24, 24);
        swatch.fill(palette().color(QPalette::Dark));
        // An invalid colour is shown as black. With the step below, black becomes (1, 0, 0) and
        // white (254, 255, 255).
        QColor shown = m_color.isValid() ? m_color : QColor(Qt::black);
        // A grey swatch would be recoloured like an icon, so it is nudged off grey by one step of red.
        if (shown.red() == shown.green() && shown.green() == shown.blue())
            shown.setRed(shown.red() < 128 ? shown.red() + 1 : shown.red() - 1);
        QPainter p(&swatch);
        p.fillRect(QRect(1, 1, 22, 22), shown);
        p.end();
        setIcon(QIcon(swatch));
        m_dirty = false;
    }
    QPushButton::paintEvent(event);
}

void QtColorPicker::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
}
