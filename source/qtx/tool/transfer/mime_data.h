#pragma once

#include <QMimeData>
#include <QPointer>

#include <memory>

class QDropEvent;

/// The base of the data that the application drags: it has a format of its own and knows where it comes from.
class TMimeData : public QMimeData {
    Q_OBJECT

public:
    TMimeData() = default;
    /// A copy is deferred again.
    TMimeData(const TMimeData& other);
    explicit TMimeData(const QMimeData& other);

    bool hasFormat(const QString& mimeType) const override;

    virtual std::unique_ptr<TMimeData> Clone() const;
    /// Runs before the drop is handled; false abandons it.
    virtual bool PrepareForDrop(Qt::DropAction action) { return true; }

    QPointer<QObject> source;
    QString format;
    /// Whether a drop of this data is still to be posted, to be handled once the drag has ended.
    bool deferred = true;
    /// Of a posted drop, which it keeps alive.
    std::shared_ptr<QDropEvent> dropEvent;
};

using TMimeDataPtr = std::shared_ptr<TMimeData>;
Q_DECLARE_METATYPE(TMimeDataPtr)
