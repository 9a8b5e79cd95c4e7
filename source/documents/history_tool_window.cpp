/*
 * Builds a two-page tool panel whose first page holds the wave history control and whose second is
 * an empty widget, and passes changes of the focused document on to that control.
 */
#include "documents/history_tool_window.h"

#include "qtx/style/icons/named_icons.h"
#include "wave/panels/wave_history_control.h"

#include <QStackedWidget>

namespace {

constexpr int kHistoryFeatures = 91;

TContent HistoryContent()
{
    return TContent(ContentRegistry().value("HistoryWindow"), THistoryToolWindow::tr("<color1>HISTORY</color1>"),
                    GetNamedIcon(QStringLiteral("undo 12")), kHistoryFeatures);
}

} // namespace

THistoryToolWindow::THistoryToolWindow(QWidget* parent)
    : TAudioObjectToolPanel(parent, HistoryContent(), QStringLiteral("HistoryWindow"), 200)
{
    // Created before SetPages, which takes both pages, and kept in the member because the focus
    // slot forwards to it.
    m_waveHistory = new TWaveHistoryControl(Pages());
    // TODO(montage): the montage's history control on page 1.
    SetPages(m_waveHistory, new QWidget(Pages()));
}

void THistoryToolWindow::_OnNewFocusedDocument(TDocument* oldDocument, TDocument* newDocument)
{
    m_waveHistory->OnFocusedDocumentChanged(oldDocument, newDocument);
}
