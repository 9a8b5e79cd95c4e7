/*
 * Lists the markers and regions of the audio file chosen in the file browser and lets a region be
 * dragged out or read as a sample range. LoadFile takes the markers from an open document or from
 * the file, builds regions from them and makes one row per listed marker. Each row carries an
 * index into m_regions, or -1 for a marker without a region, and CurrentRegion turns that index
 * back into a region for GetCurrentRange and mimeData. Showing the widget loads the browser's
 * current file.
 */
#include "shell/filebrowser/audio_region_widget.h"

#include "audio/markers/marker.h"
#include "audio/markers/marker_sequence.h"
#include "base/core/exception.h"
#include "base/texts/time_texts.h"
#include "documents/marker_regions.h"
#include "qtx/documents/doc_manager.h"
#include "qtx/documents/doc_mime_data.h"
#include "qtx/style/icons/named_icons.h"
#include "shell/filebrowser/file_browser.h"
#include "wave/document/audio_file_info_cache.h"
#include "wave/document/wave.h"
#include "wave/document/wave_factory.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QToolTip>

// Kept outside the widget, so the user's choice to hide the list outlasts it.
bool g_showAudioRegionList = false;

namespace {

enum EColumn : int { kIconColumn = 0, kNameColumn = 1, kStartColumn = 2, kLengthColumn = 3, kColumnCount = 4 };

constexpr int kIconColumnWidth = 20;
// Hours, minutes, seconds and milliseconds with their units.
constexpr TTimeFlags kRegionTimeFlags = 0x3C1;
// The closing marker types, which are never listed on their own.
constexpr int kListedEndKinds = 0x15298;
// The opening marker types of regions.
constexpr int kRegionStartKinds = 0xA954;

bool IsKind(int type, int mask)
{
    // The range test comes first because shifting by a negative count or by 32 and more is
    // undefined. Type 3 against mask 0x8 gives 1 << 3 = 8 and matches; type 2 gives 4 and does
    // not.
    return type >= 0 && type < 32 && ((1 << type) & mask) != 0;
}

} // namespace

TAudioRegionWidget::TAudioRegionWidget(TFileBrowser* browser) : TTreeWidget(browser), m_browser(browser)
{
    // An empty sequence keeps m_markers from being null before the first file is loaded.
    m_markers = TRef<const TMarkerSequence>(new TMarkerSequence);
    setRootIsDecorated(false);
    setColumnCount(kColumnCount);
    QTreeWidgetItem* head = new QTreeWidgetItem;
    head->setIcon(kIconColumn, GetNamedIcon(QStringLiteral("speaker_itemviewheader 16")));
    head->setText(kNameColumn, tr("Name"));
    head->setText(kStartColumn, tr("Start"));
    head->setText(kLengthColumn, tr("Length"));
    setHeaderItem(head);
    setDragDropMode(QAbstractItemView::DragOnly);
    setColumnWidth(kIconColumn, kIconColumnWidth);
    auto* hide = new QAction(tr("Hide"), this);
    connect(hide, &QAction::triggered, this, [this] {
        this->hide();
        // Hiding through this action also records the choice; a plain hide() on the widget leaves
        // the flag as it is.
        g_showAudioRegionList = false;
    });
    addAction(hide);
    // With this policy Qt builds the context menu from the widget's own actions, so adding the
    // action is enough.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

TAudioRegionWidget::~TAudioRegionWidget() = default;

bool TAudioRegionWidget::LoadFile(const QFileInfo& file, bool checkOnly)
{
    if (!file.isFile())
        return false;
    // The sample rate turns sample positions into times, so a file without one is turned away
    // before anything is opened.
    const TAudioStreamInfo info = GetAudioFileInfo(file);
    if (!info.Get() || info.Get()->sampleRate == 0)
        return false;
    TDocManager* manager = TDocManager::GetInstance();
    const QString path = file.absoluteFilePath();
    // An open document is reused; otherwise the file is read for its markers only and let go, without a window.
    TRef<TWave> wave(manager ? qobject_cast<TWave*>(manager->FindDocument(WaveFactory(), path)) : nullptr);
    if (!wave) {
        try {
            wave = TWave::OpenAudioFile(TFileName(path), 0, nullptr, false);
        } catch (const TException&) {
            return false;
        }
    }
    if (!wave)
        return false;
    // The handle is taken while the wave is still held; its own reference keeps the markers in
    // existence after the wave is released below.
    m_markers = wave->GetMarkersHandle();
    m_regions = BuildMarkerRegions(*m_markers, -1, ~uint64_t(0));
    wave = TRef<TWave>();
    if (m_markers->Count() == 0)
        return false;
    // The check ends here with the answer that the file has markers, and no rows are touched.
    if (checkOnly)
        return true;

    QToolTip::hideText();
    m_fileName = TFileName(path);
    clear();
    TTimeContext context;
    context.sampleRate = info.Get()->sampleRate;
    const auto timeText = [&context](int64_t samples) {
        return TimeToQString(kRegionTimeFlags, context, 0, double(samples));
    };
    for (int i = 0; i < m_markers->Count(); ++i) {
        const TMarker& marker = m_markers->At(i);
        const int type = int(marker.Type());
        if (IsKind(type, kListedEndKinds))
            continue;
        // A region belongs to its opening marker by type and start position. If two regions share
        // both, the first one is taken; an opening marker with no matching region is listed as a
        // plain marker.
        int found = -1;
        if (IsKind(type, kRegionStartKinds))
            for (int r = 0; r < m_regions.size() && found < 0; ++r)
                if (m_regions[r].kind == type && m_regions[r].start == marker.Position())
                    found = r;
        auto* item = new QTreeWidgetItem(this);
        item->setIcon(kIconColumn, GetNamedIcon(TMarker::IconKey(marker.Type()) + QStringLiteral(" 16")));
        if (found >= 0) {
            const TAudioRegion& region = m_regions[found];
            item->setText(kNameColumn, region.name);
            item->setData(kNameColumn, kIndexRole, found);
            item->setData(kNameColumn, kStartRole, qint64(region.start));
            item->setText(kStartColumn, timeText(region.start));
            // The end is the region's last sample, hence the + 1: from 1000 to 1999 are 1000
            // samples. Plain markers get no length text.
            item->setText(kLengthColumn, timeText(region.end - region.start + 1));
        } else {
            item->setText(kNameColumn, marker.Name());
            item->setData(kNameColumn, kIndexRole, -1);
            item->setData(kNameColumn, kStartRole, qint64(marker.Position()));
            item->setText(kStartColumn, timeText(marker.Position()));
        }
    }
    // Starts at the name column, so the icon column keeps the fixed width from the constructor.
    for (int column = kNameColumn; column <= kLengthColumn; ++column)
        resizeColumnToContents(column);
    return true;
}

const TAudioRegion& TAudioRegionWidget::CurrentRegion() const
{
    const QTreeWidgetItem* item = currentItem();
    if (!item)
        return m_noRegion;
    // The cast lets one comparison cover both ends: -1 becomes 4294967295, which is beyond any
    // list size, so a plain marker yields m_noRegion. The reference returned may point into
    // m_regions and must not be kept across a LoadFile.
    const unsigned index = unsigned(item->data(kNameColumn, kIndexRole).toInt());
    return index < unsigned(m_regions.size()) ? m_regions[int(index)] : m_noRegion;
}

std::pair<int64_t, int64_t> TAudioRegionWidget::GetCurrentRange() const
{
    if (!currentItem())
        return {0, -1};
    const TAudioRegion& region = CurrentRegion();
    // Both ends are inclusive, so start equal to end is a valid range of one sample, and {0, -1}
    // stands for no range.
    if (region.start > region.end)
        return {0, -1};
    return {region.start, region.end};
}

QMimeData* TAudioRegionWidget::mimeData(const QList<QTreeWidgetItem*>) const
{
    // The current row decides what is dragged; the list of items passed in is not used. Returning
    // null makes Qt start no drag.
    const TAudioRegion& region = CurrentRegion();
    if (!currentItem() || region.start > region.end)
        return nullptr;
    auto* data = new TDocMimeData(m_fileName);
    TAudioRegion::PutInMimeData(*data, m_fileName, region);
    return data;
}

void TAudioRegionWidget::showEvent(QShowEvent* event)
{
    TTreeWidget::showEvent(event);
    // The current file may have changed while the list was hidden, so it is loaded afresh on
    // showing. An empty path means there is no file to load.
    if (m_browser)
        if (const QFileInfo current = m_browser->CurrentFileInfo(); !current.filePath().isEmpty())
            LoadFile(current, false);
}

void TAudioRegionWidget::resizeEvent(QResizeEvent* event)
{
    TTreeWidget::resizeEvent(event);
    QToolTip::hideText();
}
