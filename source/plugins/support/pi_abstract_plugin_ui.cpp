/*
 * Links queue elements to their user-interface objects through a mutex-guarded map keyed by
 * element serial, and brings channel changes over to the main thread. RegisterForElement enters an
 * object, FindForElement looks it up and the destructor takes it out again. The map and the master
 * section are held as guarded pointers, which turn null when the object dies.
 */
#include "plugins/support/pi_abstract_plugin_ui.h"

#include "audio_engine/ae_abstract_plugin.h"
#include "base/threads/main_thread.h"

#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>

namespace {

QHash<quint64, QPointer<TAbstractPluginUi>>& UiMap()
{
    static QHash<quint64, QPointer<TAbstractPluginUi>> map;
    return map;
}

/// Elements look their UI up from their queue threads.
QMutex& UiMapMutex()
{
    static QMutex mutex;
    return mutex;
}

QPointer<TAbstractPluginUi>& MasterSectionPointer()
{
    static QPointer<TAbstractPluginUi> pointer;
    return pointer;
}

} // namespace

TAbstractPluginUi* TAbstractPluginUi::MasterSectionUi()
{
    return MasterSectionPointer().data();
}

void TAbstractPluginUi::SetMasterSectionUi(TAbstractPluginUi* ui)
{
    MasterSectionPointer() = ui;
}

TAbstractPluginUi::TAbstractPluginUi(QObject* parent) : QObject(parent) {}

TAbstractPluginUi::~TAbstractPluginUi()
{
    const QMutexLocker lock(&UiMapMutex());
    // The entry goes only if it still points to this object: when a newer UI has registered for
    // the same serial, its entry must survive. Serial 0 means that no registration took place.
    if (m_registeredSerial != 0 && UiMap().value(m_registeredSerial) == this)
        UiMap().remove(m_registeredSerial);
}

TAbstractPluginUi* TAbstractPluginUi::FindForElement(quint64 serial)
{
    const QMutexLocker lock(&UiMapMutex());
    return UiMap().value(serial);
}

void TAbstractPluginUi::RegisterForElement(quint64 serial)
{
    const QMutexLocker lock(&UiMapMutex());
    m_registeredSerial = serial;
    UiMap().insert(serial, this);
}

QString TAbstractPluginUi::aui_title() const
{
    if (!m_title.isEmpty())
        return m_title;
    // Without a title of its own the object shows the name of its element's key, or of its own key
    // when it has no element.
    return m_element ? m_element->key.Name() : m_key.Name();
}

void TAbstractPluginUi::aui_setTitle(const QString& title)
{
    // TODO(plugins): the title of the plug-in window follows.
    m_title = title;
}

void TAbstractPluginUi::aui_parametersChanged(const TPluginKey&, TAbstractOpcodes*) {}

bool TAbstractPluginUi::storeChannelConfiguration(int sampleRate, int channelCount, const TSpeakerMap& layout)
{
    QMutexLocker lock(&m_mutex);
    const bool countChanged = channelCount != m_channelCount;
    m_sampleRate = sampleRate;
    m_channelCount = channelCount;
    m_channelLayout = layout;
    // A new sample rate or layout with the same channel count is stored but reported as no change,
    // so 44100 to 48000 in stereo gives no notice.
    return countChanged;
}

void TAbstractPluginUi::aui_setChannelConfiguration(int sampleRate, int channelCount, const TSpeakerMap& layout)
{
    if (!storeChannelConfiguration(sampleRate, channelCount, layout))
        return;
    // The mutex has been released by now, so onChannelChange runs without it. From another thread
    // the slot is queued by its name, which must therefore stay a slot, and it sees the values
    // stored by the time it runs.
    if (IsMainThread())
        onChannelChange();
    else
        QMetaObject::invokeMethod(this, "_onChannelChange", Qt::QueuedConnection);
}
