/*
 * Builds the text that identifies a kind of element and compares keys by it. Make derives that
 * text, while the public constructor takes it ready-made; copies of a key share one record.
 */
#include "audio_engine/ae_plugin_key.h"

QByteArray MakePluginKeyText(const QString& name, int kind, const QByteArray& extra)
{
    if (kind == int(EPluginKeyKind::Pxn3))
        return extra;
    if (name.isEmpty())
        return {};
    // Kind 0 with extra bytes is written as 7: "Abc" with extra "x" gives "[abc/7/x]", though the
    // record keeps kind 0.
    const int written = kind == 0 && !extra.isEmpty() ? int(EPluginKeyKind::Pxn2) : kind;
    QByteArray text = "[" + name.toLower().toUtf8() + "/" + QByteArray::number(written);
    if (!extra.isEmpty())
        text += "/" + extra;
    return text + "]";
}

TPluginKey::TPluginKey() : m_data(Null().m_data) {}

TPluginKey::TPluginKey(QByteArray key, QString name, int kind, QByteArray uid)
    : m_data(
          std::make_shared<const TPluginIdData>(TPluginIdData{std::move(key), std::move(uid), std::move(name), kind}))
{
}

TPluginKey TPluginKey::Make(const QString& name, int kind, const QByteArray& extra)
{
    return TPluginKey(MakePluginKeyText(name, kind, extra), name, kind, extra);
}

// Created on first use and not deleted, so keys built during static initialization or at exit can
// still use it.
const TPluginKey& TPluginKey::Null()
{
    // Built without the default constructor, which would ask for this very key.
    static const TPluginKey* const null = new TPluginKey(QByteArray(), QString(), 0);
    return *null;
}

bool TPluginKey::operator==(const TPluginKey& other) const
{
    if (m_data == other.m_data)
        return true;
    return Key() == other.Key();
}

const TPluginKey kNullPluginKey = TPluginKey::Null();
