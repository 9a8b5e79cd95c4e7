#include "documents/history_tool_window.h"

#include "qtx/documents/doc_factory.h"
#include "qtx/documents/document.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/windows/edit_area.h"
#include "wave/panels/wave_history_control.h"

#include <QLabel>
#include <QStackedWidget>

namespace {

enum EHistoryPage : int { kWavePage = 0, kMontagePage = 1 };
enum EDocumentKind : int { kWaveKind = 1, kMontageKind = 2 };

constexpr int kHistoryFeatures = 91;

TContent HistoryContent()
{
    return TContent(ContentRegistry().value("HistoryWindow"), THistoryToolWindow::tr("<color1>HISTORY</color1>"),
                    GetNamedIcon(QStringLiteral("undo 12")), kHistoryFeatures);
}

} // namespace

THistoryToolWindow::THistoryToolWindow(QWidget* parent)
    : TToolPanel(parent, {}, {}, HistoryContent()), m_pages(new QStackedWidget)
{
    setObjectName(QStringLiteral("HistoryWindow"));
    setCentralWidget(m_pages);
    m_waveHistory = new TWaveHistoryControl(m_pages);
    m_pages->addWidget(m_waveHistory);
    // TODO(montage): the montage's history control on page 1.
    m_pages->addWidget(new QWidget(m_pages));
    if (TEditArea* editArea = TEditArea::GetEditArea()) {
        connect(editArea, &TEditArea::signalNewFocusedDocument, this, &THistoryToolWindow::_ActivatedDocument);
        if (TDocument* focused = editArea->ActiveDocument()) {
            _OnNewFocusedDocument(nullptr, focused);
            _ActivatedDocument(nullptr, focused);
        }
    }
}

QSize THistoryToolWindow::sizeHint() const
{
    if (DockState() != 1)
        return QSize(600, 200);
    // TODO(qtx): swap width and height when the dock site docks the panel vertically.
    return TToolPanel::sizeHint();
}

QSize THistoryToolWindow::minimumSizeHint() const
{
    return TToolPanel::minimumSizeHint().expandedTo(QSize(200, 120));
}

void THistoryToolWindow::_OnNewFocusedDocument(TDocument* oldDocument, TDocument* newDocument)
{
    m_waveHistory->OnFocusedDocumentChanged(oldDocument, newDocument);
}

void THistoryToolWindow::_ActivatedDocument(TDocument*, TDocument* newDocument)
{
    if (!newDocument || !newDocument->GetFactory())
        return;
    const int kind = newDocument->GetFactory()->GetKindId();
    if (kind == kMontageKind)
        m_pages->setCurrentIndex(kMontagePage);
    else if (kind == kWaveKind)
        m_pages->setCurrentIndex(kWavePage);
}
