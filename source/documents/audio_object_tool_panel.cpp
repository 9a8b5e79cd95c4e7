/*
 * Shows the wave or montage page to suit the focused document, whose factory supplies the kind.
 * SetPages fills the stack before it subscribes to focus changes, so the slot finds both pages in
 * place. Without a document, or with one of another kind, the current page stays.
 */
#include "documents/audio_object_tool_panel.h"

#include "qtx/documents/doc_factory.h"
#include "qtx/documents/document.h"
#include "qtx/windows/edit_area.h"

#include <QStackedWidget>

namespace {

enum EDocumentKind : int { kWaveKind = 1, kMontageKind = 2 };

} // namespace

TAudioObjectToolPanel::TAudioObjectToolPanel(QWidget* parent, const TContent& content, const QString& objectName,
                                             int minimumWidth)
    : TToolPanel(parent, {}, {}, content), m_pages(new QStackedWidget), m_minimumWidth(minimumWidth)
{
    setObjectName(objectName);
    setCentralWidget(m_pages);
}

void TAudioObjectToolPanel::SetPages(QWidget* wavePage, QWidget* montagePage)
{
    // The order of these two calls sets the indices: the first page gets 0, kWavePage, the second
    // 1, kMontagePage.
    m_pages->addWidget(wavePage);
    m_pages->addWidget(montagePage);
    if (TEditArea* editArea = TEditArea::GetEditArea()) {
        connect(editArea, &TEditArea::signalNewFocusedDocument, this, &TAudioObjectToolPanel::_ActivatedDocument);
        // The signal reports later changes only, so the present document is passed on by hand.
        if (TDocument* focused = editArea->ActiveDocument()) {
            _OnNewFocusedDocument(nullptr, focused);
            _ActivatedDocument(nullptr, focused);
        }
    }
}

QSize TAudioObjectToolPanel::sizeHint() const
{
    if (DockState() != 1)
        return QSize(600, 200);
    // TODO(qtx): swap width and height when the dock site docks the panel vertically.
    return TToolPanel::sizeHint();
}

QSize TAudioObjectToolPanel::minimumSizeHint() const
{
    // The larger value wins in each dimension: a base hint of 200 by 150 with a minimum of 300
    // gives 300 by 150.
    return TToolPanel::minimumSizeHint().expandedTo(QSize(m_minimumWidth, 120));
}

void TAudioObjectToolPanel::_ActivatedDocument(TDocument*, TDocument* newDocument)
{
    if (!newDocument || !newDocument->GetFactory())
        return;
    const int kind = newDocument->GetFactory()->GetKindId();
    if (kind == kMontageKind)
        m_pages->setCurrentIndex(kMontagePage);
    else if (kind == kWaveKind)
        m_pages->setCurrentIndex(kWavePage);
}
