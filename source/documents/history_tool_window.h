#pragma once

#include "documents/audio_object_tool_panel.h"

class TWaveHistoryControl;

/// The tool window "HistoryWindow": the history of versions of the focused document, with one page for waves and one
/// for montages, showing the page of the focused document's kind. Made by the main workspace's tool-window table and
/// owned by the docking system like every tool panel. Main thread.
class THistoryToolWindow : public TAudioObjectToolPanel {
    Q_OBJECT

public:
    explicit THistoryToolWindow(QWidget* parent = nullptr);

    void FocusContent() override {}

    TWaveHistoryControl* WaveHistory() const { return m_waveHistory; }

public slots:
    void _OnNewFocusedDocument(TDocument* oldDocument, TDocument* newDocument) override;

private:
    TWaveHistoryControl* m_waveHistory;
};
