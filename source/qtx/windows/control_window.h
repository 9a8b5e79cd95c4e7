#pragma once

#include "qtx/windows/workspace.h"

#include <QSet>

/// A tool-style window with a dock site of its own, into which tool panels dock as into the main window. There are
/// at most four, made hidden by the window manager on first request and named after its list of control window
/// names; closing one only hides it. It has no menu bar and no command registry. Main thread.
class TControlWindow : public TWorkspace {
    Q_OBJECT

public:
    /// `index` is 0 to 3; the dock site accepts the content tags, also as control-window tags.
    TControlWindow(QWidget* parent, int index, const QSet<QByteArray>& tags);

    int Index() const { return m_index; }
    /// "ControlWindow1" to "ControlWindow4".
    static QByteArray KeyOfIndex(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_index;
};
