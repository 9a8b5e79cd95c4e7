#pragma once

#include "qtx/docking/dock_model.h"
#include "qtx/docking/panel_frame.h"
#include "qtx/tool/effects/pixmap_widget.h"

/// A picture of a dragged panel that answers its title and icon on the panel's behalf; it never docks, stores
/// nothing and lets the mouse through. Owned by its caption bar. Main thread.
class TFakePanel : public TPixmapWidget, public TAbstractTabPanel {
    Q_OBJECT

public:
    /// The source panel is required.
    TFakePanel(QWidget* parent, const QPixmap& pixmap, TAbstractTabPanel* source);

    QString Caption(int which) const override;
    QIcon Icon() const override;
    int ContentKind() const override { return 2; }
    /// Always in a floating frame.
    int DockState() const override { return 3; }

private:
    TAbstractTabPanel* m_source;
};

/// The placeholder frame that follows the mouse while a panel is dragged to a new dock location: a caption with the
/// panel's title and, below it, the panel's picture. With a picture it is folded to the caption, as wide as the
/// picture. Created and deleted by the docking drag. Main thread.
class TFakePanelCaptionBar : public TPanelFrame {
    Q_OBJECT

public:
    TFakePanelCaptionBar(TAbstractTabPanel* source, const QPixmap& pixmap);
    ~TFakePanelCaptionBar() override;

    TFakePanel* FakePanel() const { return m_fakePanel; }

private:
    TFakePanel* m_fakePanel;
    QWidget* m_titleBar;
};
