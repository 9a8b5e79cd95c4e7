/*
 * Builds a two-page tool panel with the wave marker list on its first page and an empty widget on
 * the second. Document changes go to the wave list whichever page is showing, whereas focus is
 * handed over on the wave page alone.
 */
#include "documents/markers_control.h"

#include "qtx/style/icons/named_icons.h"
#include "wave/panels/wave_marker_control.h"

#include <QStackedWidget>

namespace {

constexpr int kMarkersFeatures = 91;

TContent MarkersContent()
{
    return TContent(ContentRegistry().value("MarkersWindow"), TMarkersControl::tr("<color1>MARKERS</color1>"),
                    GetNamedIcon(QStringLiteral("markers_multi 12")), kMarkersFeatures);
}

} // namespace

TMarkersControl::TMarkersControl(QWidget* parent)
    : TAudioObjectToolPanel(parent, MarkersContent(), QStringLiteral("MarkersWindow"), 400)
{
    m_waveMarkers = new TWaveMarkerControl(Pages());
    // TODO(montage): the montage's marker list on page 1.
    SetPages(m_waveMarkers, new QWidget(Pages()));
}

void TMarkersControl::FocusContent()
{
    if (Pages()->currentIndex() == kWavePage)
        m_waveMarkers->FocusList();
}

void TMarkersControl::_OnNewFocusedDocument(TDocument* oldDocument, TDocument* newDocument)
{
    m_waveMarkers->OnFocusedDocumentChanged(oldDocument, newDocument);
}
