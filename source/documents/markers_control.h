#pragma once

#include "documents/audio_object_tool_panel.h"

class TWaveMarkerControl;

/// The tool window "MarkersWindow": the marker list of the focused document, with one page for waves and one for
/// montages, showing the page of the focused document's kind and keeping both lists on the focused document. Made by
/// the main workspace's tool-window table and owned by the docking system. Main thread.
class TMarkersControl : public TAudioObjectToolPanel {
    Q_OBJECT

public:
    explicit TMarkersControl(QWidget* parent = nullptr);

    /// Gives the focus to the list of the current page.
    void FocusContent() override;

    TWaveMarkerControl* WaveMarkers() const { return m_waveMarkers; }

public slots:
    void _OnNewFocusedDocument(TDocument* oldDocument, TDocument* newDocument) override;

private:
    TWaveMarkerControl* m_waveMarkers;
};
