/*
 * Stores the top row of a document's view under the document's id and scrolls back to it on
 * request. Saving adds an entry once and later updates it in place; the document's destruction
 * signal removes it. Equality and hash use the id alone, so a probe with any row finds the entry.
 */
#include "qtx/views/table_view_memento.h"

#include "qtx/documents/document.h"

#include <QAbstractItemView>

namespace {

constexpr int kInitialBuckets = 10;

/// The view's own layout pass is protected; the memento needs the rows of a new model at once.
class TLayoutAccess : public QAbstractItemView {
public:
    // Naming the protected methods through the derived class satisfies the access check, yet the
    // pointers fit any QAbstractItemView, so no cast is needed. Virtual dispatch still picks the
    // view's own version.
    static void LayOutNow(QAbstractItemView& view)
    {
        (view.*&TLayoutAccess::executeDelayedItemsLayout)();
        (view.*&TLayoutAccess::updateGeometries)();
    }
};

int TopRow(QAbstractItemView& view)
{
    return view.indexAt(QPoint(0, 0)).row();
}

} // namespace

bool TTableViewMemento::obj_isEqual(const TListElement& other, TCompareMode) const
{
    const auto* memento = dynamic_cast<const TTableViewMemento*>(&other);
    return memento && memento->documentId == documentId;
}

TListElement* TTableViewMemento::obj_createClone(void*) const
{
    return new TTableViewMemento(documentId, topRow);
}

int TTableViewMemento::obj_getHashedValue() const
{
    // XORs the id's 16 bytes as four 32-bit words: words 1, 2, 3, 4 give 4. The row stays out, so
    // changing it never misplaces an entry.
    const QByteArray bytes = documentId.toRfc4122();
    uint32_t hash = 0;
    for (int word = 0; word < 4; ++word) {
        uint32_t value = 0;
        std::memcpy(&value, bytes.constData() + 4 * word, sizeof value);
        hash ^= value;
    }
    return int(hash);
}

TTableViewMementoMap::TTableViewMementoMap()
    : m_mementos(kInitialBuckets, EOwnership::Owning, &CreateElement<TTableViewMemento>)
{
}

TTableViewMementoMap::~TTableViewMementoMap() = default;

void TTableViewMementoMap::Save(const TDocument* document, QAbstractItemView* view)
{
    const int row = TopRow(*view);
    // With no row at the top, as in an empty table, the earlier entry is kept.
    if (row < 0)
        return;
    if (TTableViewMemento* memento = m_mementos.Find(TTableViewMemento(document->GetId(), 0))) {
        // Returning here also keeps the document from being connected a second time.
        memento->topRow = row;
        return;
    }
    m_mementos.Add(std::make_unique<TTableViewMemento>(document->GetId(), row));
    connect(document, &TDocument::signalAboutToBeDestroyed, this, &TTableViewMementoMap::_AboutToBeDestroyed);
}

void TTableViewMementoMap::Restore(const TDocument* document, QAbstractItemModel* model, QAbstractItemView* view)
{
    const TTableViewMemento* memento = m_mementos.Find(TTableViewMemento(document->GetId(), 0));
    if (!memento || memento->topRow < 0 || TopRow(*view) == memento->topRow)
        return;
    // Scrolling needs the positions of the rows, so pending layout must be finished first.
    TLayoutAccess::LayOutNow(*view);
    const int column = view->currentIndex().isValid() ? view->currentIndex().column() : 0;
    view->scrollTo(model->index(memento->topRow, column), QAbstractItemView::PositionAtTop);
}

void TTableViewMementoMap::_AboutToBeDestroyed(const TDocument* document)
{
    const QUuid id = document->GetId();
    m_mementos.RemoveIf([&](const TTableViewMemento& memento) { return memento.documentId == id; });
}
