#pragma once

#include "qtx/dialogs/dialog_base.h"

#include <QDialog>

/// A title, a system menu and a close button.
inline constexpr Qt::WindowFlags kStandardDialogFlags =
    Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
/// For a dialog that a page holds in its layout.
inline constexpr Qt::WindowFlags kEmbeddedDialogFlags = Qt::SubWindow | Qt::CustomizeWindowHint;

/// The base of the application's dialogs; see TDialogBase. In a dialog that is not modal, Return moves on to the next
/// control and Ctrl+Return applies.
class TDialog : public QDialog, public TDialogBase {
    Q_OBJECT

public:
    explicit TDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = kStandardDialogFlags);

    int exec() override;
    void done(int result) override;

public slots:
    void _Help() override;
    void _CheckCanApply();
    void _CheckCanOk();
    void _ActivateWindow();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    void BaseDone(int result) override;
    void BaseShowEvent(QShowEvent* event) override;
    void BaseHideEvent(QHideEvent* event) override;
    void BaseCloseEvent(QCloseEvent* event) override;
    void BaseTimerEvent(QTimerEvent* event) override;

private:
    bool HasModelessKeys() const { return !isModal() && !m_applyIsDefault; }
};
