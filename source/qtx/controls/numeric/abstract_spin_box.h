#pragma once

#include "qtx/commands/controllable_parameter.h"

#include <QAbstractSpinBox>
#include <QSize>

class QAction;
class TMenu;

/// The base of every spin box of the application: the toolkit's spin box that remote controls can also step. It keeps
/// Up and Down inside the box, lets Return and Enter through to the dialog, and caches its size hints, measured on a
/// text that the subclass gives. Main thread.
class TAbstractSpinBox : public QAbstractSpinBox, public TControllableParameter {
    Q_OBJECT

public:
    explicit TAbstractSpinBox(QWidget* parent = nullptr);

    /// Steps as a remote control asks: `mode` 2 moves ten times as far; the amount is rounded half away from zero.
    virtual void RemoteStep(int mode, double amount);
    /// The widest text the box must show.
    virtual QString GetSizeHintText() const = 0;
    /// Entries that a subclass puts at the top of the context menu; true when it added any.
    virtual bool AddContextMenuEntries(TMenu* menu);
    /// True when the subclass handled an entry that it added.
    virtual bool HandleContextMenuAction(QAction* action);

    void ApplyControllerValue(int mode, double value) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    StepEnabled stepEnabled() const override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    void InvalidateSizeHints();

private:
    QSize ComputeSizeHint(const QString& text, int lineEditHeight, int fieldExtra, int trialExtra) const;

    mutable QSize m_sizeHint{-1, -1};
    mutable QSize m_minimumSizeHint{-1, -1};
};
