#pragma once

#include "base/containers/flex_hash_map.h"

#include <QObject>
#include <QUuid>

class QAbstractItemModel;
class QAbstractItemView;
class TDocument;

/// The row that was at the top of a document's table.
class TTableViewMemento : public THashableElement {
public:
    TTableViewMemento() = default;
    TTableViewMemento(const QUuid& documentId, int topRow) : documentId(documentId), topRow(topRow) {}

    bool obj_isEqual(const TListElement& other, TCompareMode mode) const override;
    TListElement* obj_createClone(void* context) const override;
    int obj_getHashedValue() const override;

    QUuid documentId;
    int topRow = 0;
};

/// Remembers, for each document that a tool window's table has shown, which row was at the top, so that the table
/// returns there when the document is active again. Memory only; an entry goes with its document. A member of its
/// window; main thread.
class TTableViewMementoMap : public QObject {
    Q_OBJECT

public:
    TTableViewMementoMap();
    ~TTableViewMementoMap() override;

    void Save(const TDocument* document, QAbstractItemView* view);
    void Restore(const TDocument* document, QAbstractItemModel* model, QAbstractItemView* view);
    int Count() const { return m_mementos.Count(); }

public slots:
    void _AboutToBeDestroyed(const TDocument* document);

private:
    TFlexHashMap<TTableViewMemento> m_mementos;
};
