#pragma once

#include <QColor>
#include <QPushButton>

#include <functional>

class TColorPickerPopup;

/// A push button whose icon is a swatch of the current colour. Pressing it opens a popup grid of the standard colours,
/// the transparent colour and the custom colours set so far, with a last cell that opens the colour selection dialog
/// with a live preview. Choosing a cell makes it current and emits colorChanged. Main thread.
class QtColorPicker : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(bool colorDialog READ colorDialogEnabled WRITE setColorDialogEnabled)

public:
    /// `columns` -1 makes the grid square.
    QtColorPicker(QWidget* parent = nullptr, int columns = -1, bool enableColorDialog = true);
    ~QtColorPicker() override;

    QColor currentColor() const { return m_color; }
    bool colorDialogEnabled() const { return m_withColorDialog; }
    /// Changes the flag only; a popup that exists keeps or lacks its more cell.
    void setColorDialogEnabled(bool enabled) { m_withColorDialog = enabled; }

    /// Turns the picker into a plain button: the popup is gone and a press runs `action`.
    void setPressAction(std::function<void()> action);

    TColorPickerPopup* popup() const { return m_popup; }

    /// Shown instead of the current cell's name when not empty.
    QString fixedCaption;
    /// Checking the button never opens the popup.
    bool popupDisabled = false;

signals:
    void colorChanged(const QColor& color);

public slots:
    void setCurrentColor(const QColor& color);

private slots:
    void buttonPressed(bool toggled);
    void popupClosed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddFirstColor(const QColor& color, const QString& name, int position);
    void AddStandardColors();
    void PlacePopup();

    std::function<void()> m_pressAction;
    TColorPickerPopup* m_popup = nullptr;
    QColor m_color;
    bool m_withColorDialog = true;
    bool m_dirty = true;
    bool m_firstInserted = false;
    bool m_standardColorsAdded = false;
};
