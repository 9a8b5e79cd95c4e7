#pragma once

#include "qtx/docking/tool_panel.h"

class QStackedWidget;
class TWaveHistoryControl;

/// The tool window "HistoryWindow": the history of versions of the focused document, with one page for waves and one
/// for montages, showing the page of the focused document's kind. Made by the main workspace's tool-window table and
/// owned by the docking system like every tool panel. Main thread.
class THistoryToolWindow : public TToolPanel {
    Q_OBJECT

public:
    explicit THistoryToolWindow(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int GetPreferredOrientation() const override { return 0; }
    void FocusContent() override {}

    QStackedWidget* Pages() const { return m_pages; }
    TWaveHistoryControl* WaveHistory() const { return m_waveHistory; }

public slots:
    void _OnNewFocusedDocument(TDocument* oldDocument, TDocument* newDocument) override;
    void _ActivatedDocument(TDocument* oldDocument, TDocument* newDocument);

private:
    QStackedWidget* m_pages;
    TWaveHistoryControl* m_waveHistory;
};
