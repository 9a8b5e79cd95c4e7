/*
 * Keeps the process-wide playback control: a ring of anchors that ties frame counts to document
 * positions, and a table of play settings by document id. Anchors arrive from the input streamer's
 * ring and are read by age, oldest first. The settings table is kept sorted by id, gains an entry
 * when a document is first asked about, and loses it when that document is destroyed. An automatic
 * setting creates the control and tears it down.
 */
#include "audio_io/playback/playback_control.h"

#include "audio_io/streaming/input_streamer.h"
#include "base/settings/auto_setting.h"
#include "documents/audio_object.h"

#include <algorithm>

namespace {

TPlaybackControl* gPlaybackControl = nullptr;

constexpr int kAnchorCapacity = 50;

/// Compares the second half of the id, then the first, both as unsigned numbers.
bool IdLess(const QUuid& a, const QUuid& b)
{
    // RFC 4122 bytes come in a fixed order, and folding them from the highest byte down gives the
    // same ordering on any platform. Insertion and search must both use this comparison.
    const QByteArray x = a.toRfc4122();
    const QByteArray y = b.toRfc4122();
    const auto half = [](const QByteArray& bytes, int offset) {
        quint64 value = 0;
        for (int i = 0; i < 8; ++i)
            value = (value << 8) | quint8(bytes[offset + i]);
        return value;
    };
    const quint64 x2 = half(x, 8), y2 = half(y, 8);
    if (x2 != y2)
        return x2 < y2;
    return half(x, 0) < half(y, 0);
}

/// Stores nothing: it makes the playback control at start-up and ends it at quit.
class TAutoSetting_Playback final : public TAutoSetting {
public:
    TAutoSetting_Playback()
        : TAutoSetting(
              200, "Playback",
              [] {
                  if (!gPlaybackControl)
                      gPlaybackControl = new TPlaybackControl();
                  // TODO(integration): create the transport slave, connect it and give it the transport's default
                  // anchor.
              },
              [] {
                  // The global pointer is cleared before the teardown, so code that asks for the
                  // instance meanwhile gets null and not a half-destroyed control.
                  if (TPlaybackControl* control = std::exchange(gPlaybackControl, nullptr)) {
                      DestroyPlaybackControl(*control);
                      delete control;
                  }
              })
    {
    }
};

TAutoSetting_Playback gPlaybackSetting;

} // namespace

TPlaybackControl::TPlaybackControl()
{
    m_anchors.resize(kAnchorCapacity);
    m_playSettings.reserve(8);
    // A control constructed directly also becomes the instance, provided there is none yet.
    if (!gPlaybackControl)
        gPlaybackControl = this;
}

TPlaybackControl::~TPlaybackControl()
{
    // The connected lambdas hold `this`, so a document that outlives the control would otherwise
    // call into freed memory.
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
    if (gPlaybackControl == this)
        gPlaybackControl = nullptr;
}

TPlaybackControl* TPlaybackControl::Instance()
{
    return gPlaybackControl;
}

// A full ring overwrites its oldest anchor: with a capacity of 50, the 51st push lands in slot 0
// and the count stays at 50.
void TPlaybackControl::PushAnchor(const TPlayAnchor& anchor)
{
    if (m_anchorCapacity <= 0)
        return;
    m_anchors[size_t(m_anchorWriteIndex)] = anchor;
    m_anchorWriteIndex = (m_anchorWriteIndex + 1) % m_anchorCapacity;
    m_anchorCount = std::min(m_anchorCount + 1, m_anchorCapacity);
}

// Age 0 is the oldest anchor and AnchorCount() - 1 the newest; other ages are not checked. After
// 51 pushes into 50 slots the write index is 1, so age 0 gives 1 - 50 + 0 = -49, which wraps to
// slot 1.
TPlayAnchor TPlaybackControl::AnchorAt(int age) const
{
    int slot = m_anchorWriteIndex - m_anchorCount + age;
    if (slot < 0)
        slot += m_anchorCapacity;
    return m_anchors[size_t(slot)];
}

void TPlaybackControl::ResizeAnchors(int capacity, bool clear)
{
    if (capacity <= 0 || clear) {
        m_anchorCapacity = std::max(capacity, 0);
        m_anchors.assign(size_t(m_anchorCapacity), {});
        m_anchorCount = m_anchorWriteIndex = 0;
        return;
    }
    // Copied out first, since AnchorAt depends on the old capacity and write index. The newest
    // anchors are kept: shrinking a full ring of 50 to 20 keeps ages 30 to 49.
    std::vector<TPlayAnchor> kept;
    const int keep = std::min(m_anchorCount, capacity);
    for (int age = m_anchorCount - keep; age < m_anchorCount; ++age)
        kept.push_back(AnchorAt(age));
    m_anchors.assign(size_t(capacity), {});
    std::copy(kept.begin(), kept.end(), m_anchors.begin());
    m_anchorCapacity = capacity;
    m_anchorCount = keep;
    // When the kept anchors fill the ring this is 0, the slot of the oldest one, which the next
    // push replaces.
    m_anchorWriteIndex = keep % capacity;
}

void TPlaybackControl::ForgetDeviceTime()
{
    std::lock_guard lock(m_clockMutex);
    // Makes the next position query store a fresh stamp, so it does not extrapolate from a device
    // time seen in an earlier run.
    m_lastDeviceStamp = -1;
}

void TPlaybackControl::TransferStreamerAnchors()
{
    if (!inputStreamer)
        return;
    TReadAnchor anchor;
    // Empties the streamer's ring in order, so the newest anchor ends up last. Its count of frames
    // read becomes the anchor's device frame.
    while (inputStreamer->PositionRing().Take(anchor))
        PushAnchor({anchor.framesRead, anchor.position});
}

std::vector<TPlaybackControl::TPlaySettingsEntry>::iterator TPlaybackControl::FindPlaySettings(const QUuid& id)
{
    // Up to eight entries are scanned and a longer table is searched by halves, which works only
    // because insertion keeps the order even while the table is short.
    if (m_playSettings.size() <= 8)
        return std::find_if(m_playSettings.begin(), m_playSettings.end(),
                            [&](const TPlaySettingsEntry& entry) { return entry.id == id; });
    auto place =
        std::lower_bound(m_playSettings.begin(), m_playSettings.end(), id,
                         [](const TPlaySettingsEntry& entry, const QUuid& key) { return IdLess(entry.id, key); });
    // lower_bound gives the first entry not below the id, which may belong to another document, so
    // the id is compared as well.
    return place != m_playSettings.end() && place->id == id ? place : m_playSettings.end();
}

std::vector<TPlaybackControl::TPlaySettingsEntry>::const_iterator
TPlaybackControl::FindPlaySettings(const QUuid& id) const
{
    return const_cast<TPlaybackControl*>(this)->FindPlaySettings(id);
}

bool TPlaybackControl::HasPlaySettings(const QUuid& id) const
{
    return FindPlaySettings(id) != m_playSettings.end();
}

void TPlaybackControl::ForgetPlaySettings(const QUuid& id)
{
    auto place = FindPlaySettings(id);
    if (place != m_playSettings.end())
        m_playSettings.erase(place);
}

// Creates default settings on first use. The returned reference points into a vector and holds
// only until an entry is next added or removed.
TPlaySettings& TPlaybackControl::PlaySettingsOf(TAudioObject& document)
{
    auto place = FindPlaySettings(document.GetId());
    if (place != m_playSettings.end())
        return place->settings;
    // The lambda keeps a copy of the id, so it needs nothing from the document while that is being
    // destroyed.
    const QUuid id = document.GetId();
    m_connections.push_back(
        QObject::connect(&document, &TDocument::signalAboutToBeDestroyed, [this, id] { ForgetPlaySettings(id); }));
    // Inserting at the lower bound keeps the table sorted for later searches.
    auto at = std::lower_bound(m_playSettings.begin(), m_playSettings.end(), id,
                               [](const TPlaySettingsEntry& entry, const QUuid& key) { return IdLess(entry.id, key); });
    return m_playSettings.insert(at, {id, TPlaySettings()})->settings;
}

void RememberPlaySettings(TPlaybackControl& control, TAudioObject& document, const TPlaySettings& settings)
{
    control.PlaySettingsOf(document) = settings;
}

// Lets go of what the control holds but not of the control itself, which the quit callback deletes
// afterwards.
void DestroyPlaybackControl(TPlaybackControl& control)
{
    // TODO(integration): stop and destroy the transport slave.
    control.inputStreamer.reset();
    control.userData = QVariant();
    control.document.reset();
}
