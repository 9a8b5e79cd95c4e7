#pragma once

#include "qtx/docking/tool_panel.h"

class QStackedWidget;

/// A tool panel with one page for waves and one for montages that shows the page of the focused document's kind.
/// Subclasses put their pages in with SetPages at the end of their constructors. Main thread.
class TAudioObjectToolPanel : public TToolPanel {
    Q_OBJECT

public:
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int GetPreferredOrientation() const override { return 0; }

    QStackedWidget* Pages() const { return m_pages; }

public slots:
    void _ActivatedDocument(TDocument* oldDocument, TDocument* newDocument);

protected:
    static constexpr int kWavePage = 0;
    static constexpr int kMontagePage = 1;

    /// The panel named objectName, at least minimumWidth pixels wide.
    TAudioObjectToolPanel(QWidget* parent, const TContent& content, const QString& objectName, int minimumWidth);

    /// Adds the two pages, then follows the edit area's focused document, starting with the one focused now.
    void SetPages(QWidget* wavePage, QWidget* montagePage);

private:
    QStackedWidget* m_pages;
    int m_minimumWidth;
};
