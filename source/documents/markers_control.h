#pragma once

#include "qtx/docking/tool_panel.h"

class QStackedWidget;
class TWaveMarkerControl;

/// The tool window "MarkersWindow": the marker list of the focused document, with one page for waves and one for
/// montages, showing the page of the focused document's kind and keeping both lists on the focused document. Made by
/// the main workspace's tool-window table and owned by the docking system. Main thread.
class TMarkersControl : public TToolPanel {
    Q_OBJECT

public:
    explicit TMarkersControl(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int GetPreferredOrientation() const override { return 0; }
    /// Gives the focus to the list of the current page.
    void FocusContent() override;

    QStackedWidget* Pages() const { return m_pages; }
    TWaveMarkerControl* WaveMarkers() const { return m_waveMarkers; }

public slots:
    void _OnNewFocusedDocument(TDocument* oldDocument, TDocument* newDocument) override;
    void _ActivatedDocument(TDocument* oldDocument, TDocument* newDocument);

private:
    QStackedWidget* m_pages;
    TWaveMarkerControl* m_waveMarkers;
};
