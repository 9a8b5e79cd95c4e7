/*
 * Answers three questions about plug-ins by their keys: which help page they have, whether a class
 * is a channel converter and whether a key was noted as throwing. The first two rest on fixed
 * lists, the last on a set that grows while the program runs.
 */
#include "plugins/registry/pi_known_plugins.h"

#include "audio_engine/ae_builtin_keys.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <vector>

namespace {

bool HasHelpPage(const TPluginKey& key)
{
    // TODO(plugins): the classes of the program's own plug-in modules have help pages as well.
    static const std::array kBuiltIns{EBuiltInKey::SummitGuard,      EBuiltInKey::DitherNoiseShaping,
                                      EBuiltInKey::Resampler,        EBuiltInKey::StereoExpander,
                                      EBuiltInKey::Leveler,          EBuiltInKey::LevelerMulti,
                                      EBuiltInKey::ChannelExtractor, EBuiltInKey::Silence};
    for (EBuiltInKey which : kBuiltIns)
        if (key == BuiltInKey(which))
            return true;
    if (key == KnownPluginKey(EKnownPluginKey::ExternalFx))
        return true;
    static const std::array<const char*, 4> kInternal{
        "{0D4398C3-3A5A-4671-9458-402EC1402FB3}", "{8A724CDF-E564-42BD-8D94-FF93AB882A3A}",
        "{8762B04D-5AE9-4DE9-90F8-A2E375BF963E}", "{F4BA65B4-AEC6-4C23-8510-19475CDC8EB1}"};
    // The texts are compared byte by byte, so braces and upper case must match the key's own form.
    return std::any_of(kInternal.begin(), kInternal.end(), [&](const char* text) { return key.Key() == text; });
}

const std::vector<QByteArray>& ConverterClasses()
{
    static const std::vector<QByteArray> classes = [] {
        std::vector<QByteArray> list{"{50584E4D-6936-326D-6978-36746F320000}", "{50584E4D-6938-326D-6978-38746F320000}",
                                     "{4A18B5A8-8A6B-44D4-B78F-6E2FCC4746A2}",
                                     "{0CDBB669-85D5-48A9-BFD8-371909D24BB4}"};
        // The binary search in Contains relies on this order.
        std::sort(list.begin(), list.end());
        return list;
    }();
    return classes;
}

QSet<QByteArray>& ThrowingKeys()
{
    // Created at first use and kept until the program ends. No lock guards it, so callers on
    // several threads must take turns.
    static QSet<QByteArray> keys;
    return keys;
}

} // namespace

QByteArray PluginHelpId(const TPluginKey& key)
{
    if (!HasHelpPage(key))
        return {};
    QByteArray id = key.Key();
    // Slashes, backslashes and spaces become hyphens, so a key "a b/c" would give "a-b-c".
    id.replace('/', '-');
    id.replace('\\', '-');
    id.replace(' ', '-');
    return id;
}

bool ChannelConverterClasses::Contains(const QByteArray& classId)
{
    const std::vector<QByteArray>& classes = ConverterClasses();
    // Up to four entries are searched one by one, which covers the present list; a longer one
    // takes the binary search below.
    if (classes.size() <= 4)
        return std::find(classes.begin(), classes.end(), classId) != classes.end();
    const auto it = std::lower_bound(classes.begin(), classes.end(), classId);
    return it != classes.end() && !(classId < *it);
}

void ThrowingPluginSet::Insert(const TPluginKey& key)
{
    ThrowingKeys().insert(key.Key());
}

bool ThrowingPluginSet::Contains(const TPluginKey& key)
{
    return ThrowingKeys().contains(key.Key());
}
