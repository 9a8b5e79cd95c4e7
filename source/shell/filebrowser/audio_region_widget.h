#pragma once

#include "base/core/ref_counted.h"
#include "base/file_names/file_name.h"
#include "documents/audio_region.h"
#include "qtx/views/tree_view.h"

#include <QVector>

#include <utility>

class QFileInfo;
class TFileBrowser;
class TMarkerSequence;

/// Whether the user wants the region list of the file browsers: set by the tip's link "_OpenAudioRegions_", cleared
/// by the list's "Hide". Not stored.
extern bool g_showAudioRegionList;

/// The markers and audio regions of the file selected in a file browser, beside its file list: a region or marker
/// position can be played, and a region dragged out as a piece of the file. A child of its browser. Main thread.
class TAudioRegionWidget : public TTreeWidget {
    Q_OBJECT

public:
    static constexpr int kIndexRole = Qt::UserRole;
    static constexpr int kStartRole = Qt::UserRole + 1;

    explicit TAudioRegionWidget(TFileBrowser* browser);
    ~TAudioRegionWidget() override;

    /// Whether the file has markers; with `checkOnly` clear the list is filled too.
    bool LoadFile(const QFileInfo& file, bool checkOnly);
    /// The range of the current region; (0, -1) without one, for a marker or an empty range.
    std::pair<int64_t, int64_t> GetCurrentRange() const;

    QMimeData* mimeData(const QList<QTreeWidgetItem*> items) const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const TAudioRegion& CurrentRegion() const;

    TRef<const TMarkerSequence> m_markers;
    TAudioRegion m_noRegion;
    TFileName m_fileName;
    QVector<TAudioRegion> m_regions;
    TFileBrowser* m_browser;
};
