#include "audio_engine/ae_plugin_key.h"

TPluginKey::TPluginKey(QByteArray key, QString name, int kind, QByteArray uid)
    : m_data(
          std::make_shared<const TPluginIdData>(TPluginIdData{std::move(key), std::move(uid), std::move(name), kind}))
{
}

bool TPluginKey::operator==(const TPluginKey& other) const
{
    if (m_data == other.m_data)
        return true;
    return m_data && other.m_data && m_data->key == other.m_data->key;
}
