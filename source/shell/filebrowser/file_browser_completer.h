#pragma once

#include <QCompleter>

class QFileSystemModel;

/// Completes paths typed into the file browser's look-in field: absolute ones, ones relative to the folder the model
/// shows, leading ".." steps and a leading "~". A chosen completion puts the entry's full path into the field. The
/// model must outlive the completer. Main thread.
class TFileBrowserCompleter : public QCompleter {
    Q_OBJECT

public:
    TFileBrowserCompleter(QFileSystemModel* model, QObject* parent);

    QString pathFromIndex(const QModelIndex& index) const override;
    QStringList splitPath(const QString& path) const override;

private:
    QFileSystemModel* m_model;
};
