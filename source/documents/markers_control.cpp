#include "documents/markers_control.h"

#include "qtx/documents/doc_factory.h"
#include "qtx/documents/document.h"
#include "qtx/style/icons/named_icons.h"
#include "qtx/windows/edit_area.h"
#include "wave/panels/wave_marker_control.h"

#include <QStackedWidget>

namespace {

enum EMarkersPage : int { kWavePage = 0, kMontagePage = 1 };
enum EDocumentKind : int { kWaveKind = 1, kMontageKind = 2 };

constexpr int kMarkersFeatures = 91;

TContent MarkersContent()
{
    return TContent(ContentRegistry().value("MarkersWindow"), TMarkersControl::tr("<color1>MARKERS</color1>"),
                    GetNamedIcon(QStringLiteral("markers_multi 12")), kMarkersFeatures);
}

} // namespace

TMarkersControl::TMarkersControl(QWidget* parent)
    : TToolPanel(parent, {}, {}, MarkersContent()), m_pages(new QStackedWidget)
{
    setObjectName(QStringLiteral("MarkersWindow"));
    setCentralWidget(m_pages);
    m_waveMarkers = new TWaveMarkerControl(m_pages);
    m_pages->addWidget(m_waveMarkers);
    // TODO(montage): the montage's marker list on page 1.
    m_pages->addWidget(new QWidget(m_pages));
    if (TEditArea* editArea = TEditArea::GetEditArea()) {
        connect(editArea, &TEditArea::signalNewFocusedDocument, this, &TMarkersControl::_ActivatedDocument);
        if (TDocument* focused = editArea->ActiveDocument()) {
            _OnNewFocusedDocument(nullptr, focused);
            _ActivatedDocument(nullptr, focused);
        }
    }
}

QSize TMarkersControl::sizeHint() const
{
    if (DockState() != 1)
        return QSize(600, 200);
    // TODO(qtx): swap width and height when the dock site docks the panel vertically.
    return TToolPanel::sizeHint();
}

QSize TMarkersControl::minimumSizeHint() const
{
    return TToolPanel::minimumSizeHint().expandedTo(QSize(400, 120));
}

void TMarkersControl::FocusContent()
{
    if (m_pages->currentIndex() == kWavePage)
        m_waveMarkers->FocusList();
}

void TMarkersControl::_OnNewFocusedDocument(TDocument* oldDocument, TDocument* newDocument)
{
    m_waveMarkers->OnFocusedDocumentChanged(oldDocument, newDocument);
}

void TMarkersControl::_ActivatedDocument(TDocument*, TDocument* newDocument)
{
    if (!newDocument || !newDocument->GetFactory())
        return;
    const int kind = newDocument->GetFactory()->GetKindId();
    if (kind == kMontageKind)
        m_pages->setCurrentIndex(kMontagePage);
    else if (kind == kWaveKind)
        m_pages->setCurrentIndex(kWavePage);
}
