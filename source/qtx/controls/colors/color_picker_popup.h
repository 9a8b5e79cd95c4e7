#pragma once

#include <QColor>
#include <QFrame>
#include <QList>
#include <QMap>

class QGridLayout;
class QtColorPicker;

/// One colour cell of the picker's grid, 24 × 21 pixels; its tool tip is its name.
class TColorPickerItem : public QFrame {
    Q_OBJECT

public:
    TColorPickerItem(const QColor& color, const QString& name, QWidget* parent);
    ~TColorPickerItem() override;

    QColor color() const { return m_color; }
    QString name() const { return m_name; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

signals:
    void clicked();
    void selected();

public slots:
    void setColor(const QColor& color, const QString& name = QString());

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QString m_name;
    bool m_selected = false;
};

/// The last cell of the grid, which opens the colour selection dialog. Sunken while pressed.
class TColorPickerButton : public QFrame {
    Q_OBJECT

public:
    explicit TColorPickerButton(QWidget* parent);
    ~TColorPickerButton() override;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

/// The popup window of a colour picker: its cells in a grid, filled row by row, the more cell after the last. A child
/// of the picker. Main thread.
class TColorPickerPopup : public QFrame {
    Q_OBJECT

public:
    TColorPickerPopup(int columns, bool withColorDialog, QtColorPicker* picker);
    ~TColorPickerPopup() override;

    /// Adds a cell, at the end for `position` -1; a colour that has a cell already only selects it.
    void addColor(const QColor& color, const QString& name, int position = -1);
    void rebuildGrid();
    /// The first cell of that colour, or null.
    TColorPickerItem* find(const QColor& color) const;
    const QList<TColorPickerItem*>& items() const { return m_items; }
    TColorPickerButton* moreButton() const { return m_moreButton; }
    QWidget* widgetAt(int row, int column) const;
    QColor lastSelected() const { return m_lastSel; }
    void setLastSelected(const QColor& color) { m_lastSel = color; }
    void selectOnly(TColorPickerItem* item);

signals:
    void selected(const QColor& color);
    void hid();

public slots:
    void getColorFromDialog();

protected slots:
    void updateSelected();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int RowCount() const;
    int ColumnCount() const;
    void Choose(TColorPickerItem* item);

    QtColorPicker* m_picker;
    QMap<int, QMap<int, QWidget*>> m_widgetAt;
    QList<TColorPickerItem*> m_items;
    QGridLayout* m_grid = nullptr;
    TColorPickerButton* m_moreButton = nullptr;
    int m_columns = -1;
    QColor m_lastSel;
};
