#pragma once

#include "qtx/views/models/styled_file_system_model.h"

#include <QSet>

#include <cstdint>

class QFileInfo;
class TFileName;

/// The file list's model: the folders and files on disk with five audio columns (sample rate, bits, bit rate, length,
/// channels) while the browser offers an audio document type, filled from the audio-file information cache, and a
/// fresh size for files that the application has just written. Owned by its browser. Main thread.
class TFileSystemModel : public TStyledFileSystemModel {
    Q_OBJECT

public:
    enum EColumn : int {
        kNameColumn = 0,
        kSizeColumn = 1,
        kTypeColumn = 2,
        kDateColumn = 3,
        kSampleRateColumn = 4,
        kBitsColumn = 5,
        kBitRateColumn = 6,
        kLengthColumn = 7,
        kChannelsColumn = 8,
        kAudioColumnCount = 9,
        kPlainColumnCount = 4,
    };

    explicit TFileSystemModel(QObject* parent = nullptr);

    /// Wave (1), montage (2) and clip files (64) have the audio columns.
    static bool IsAudioDocumentType(uint32_t docType);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// Changes the document type inside a model reset, for a change of the column count.
    void ResetForDocumentType(uint32_t docType);
    /// Marks a file that the application has written, so that its size is read again, and repaints its row.
    void RefreshFile(const TFileName& file);
    bool IsRefreshed(const QString& path) const;

    /// The text of the Type column and of the audio columns for one file; empty for a file that is not audio.
    static QString GetColumnText(const QFileInfo& file, int column);
    static QString GetColumnName(int column);
    static QString GetColumnToolTip(int column);
    /// A byte count as the Size column writes it: bytes, KB, MB, GB or TB.
    static QString SizeText(qint64 bytes);

    /// Written by the browser, inside a model reset when the column count changes.
    uint32_t m_docType = 0;

private:
    void PruneRefreshedFiles(const QString& newRoot);

    /// Lower-case paths with '/' separators.
    QSet<QString> m_refreshedFiles;
};
