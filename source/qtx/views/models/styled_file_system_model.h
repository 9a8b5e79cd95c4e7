#pragma once

#include <QFileSystemModel>

class TFileIconProvider;

/// A view of folders on disk with the application's file icons, which follow a switch of the colour theme.
/// Main thread.
class TStyledFileSystemModel : public QFileSystemModel {
    Q_OBJECT

public:
    explicit TStyledFileSystemModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    TFileIconProvider* m_iconProvider;
};
