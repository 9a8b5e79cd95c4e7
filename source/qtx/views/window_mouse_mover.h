#pragma once

#include <QObject>
#include <QPoint>
#include <QVariant>

#include <memory>

class QAbstractItemModel;
class QWidget;

/// Lets the user move a frameless window by dragging a widget of it: install it as event filter on that widget.
/// The owner creates it as a member with itself as parent and target. Main thread.
class TWindowMouseMover : public QObject {
public:
    TWindowMouseMover(QWidget* target, bool activateOnPress);
    ~TWindowMouseMover() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TDrag {
        QPoint start;
        bool dragging = false;
        bool fromNonClientArea = false;
    };

    std::unique_ptr<TDrag> m_drag;
    QWidget* m_target;
    bool m_activateOnPress;
};

/// For a model's headerData of Qt::ToolTipRole: shows the section's What's This text with the tool tip as the
/// application's tip and answers an invalid value, or answers the plain tool tip when there is none.
QVariant ShowHeaderToolTipWithWhatsThis(const QAbstractItemModel& model, int section, Qt::Orientation orientation,
                                        const QString& toolTip);
