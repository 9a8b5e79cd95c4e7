#pragma once

#include <QSlider>

/// The application's slider. A press on the handle grabs it where it was pressed instead of letting it jump; a middle
/// click, a Ctrl-click or a double click on the handle asks the owner to reset the value. Owners that push override
/// cursors during a drag count them in `overrideCursorDepth`; the slider pops what is left when it dies. Main thread.
class TSlider : public QSlider {
    Q_OBJECT

public:
    explicit TSlider(QWidget* parent = nullptr);
    ~TSlider() override;

    int overrideCursorDepth = 0;

signals:
    void signalResetValueRequest();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool HitsHandle(const QMouseEvent& event) const;
};

/// Sets the WindowText brush of all colour groups, in which the style paints a slider's groove.
void SetWindowTextColor(QWidget* widget, const QColor& color);
