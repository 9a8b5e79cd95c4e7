/*
 * Builds one user-made command, writes it as a tagged chunk and reads it back. The full key
 * follows from the base key and the argument, so it is not written: the constructor and Read both
 * derive it anew.
 */
#include "qtx/commands/custom_action_germ.h"

#include "base/streams/tagged_input_stream.h"
#include "base/streams/tagged_output_stream.h"
#include "base/strings/qstring_tools.h"
#include "qtx/commands/action_keys.h"

TCustomActionGerm::TCustomActionGerm(const TActionKey& key, int group, int subGroup, const QVariant& argument)
    : baseKey(key), fullKey(MakeActionKeyWithArgument(key, argument)), group(group), subGroup(subGroup),
      argument(argument)
{
}

void TCustomActionGerm::Write(TTaggedOutputStream& stream, const char* name, int index) const
{
    const auto chunk = stream.Chunk(name, index);
    stream.WriteString(baseKey, "key");
    stream.WriteInt32(group, "grp");
    stream.WriteInt32(subGroup, "sgr");
    stream.WriteBool(factory, "fac");
    stream.WriteQVariant(argument, "arg");
}

bool TCustomActionGerm::Read(TTaggedInputStream& stream, const char* name, int index)
{
    if (!stream.EnterChunk(name, index))
        return false;
    baseKey = stream.ReadString(baseKey.c_str(), "key");
    group = stream.ReadInt32(group, "grp");
    subGroup = stream.ReadInt32(subGroup, "sgr");
    factory = stream.ReadBool(false, "fac");
    // Cleared first, so that no part of an earlier argument can end up in the full key built
    // below.
    argument = QVariant();
    stream.ReadQVariant(argument, "arg");
    fullKey = MakeActionKeyWithArgument(baseKey, argument);
    stream.LeaveChunk();
    return true;
}

QString TCustomActionGerm::DisplayName() const
{
    QString name = argument.toString();
    name.remove(QLatin1String("%factory%"));
    TrimQString(name, "/\\");
    // Only the last dot counts: "/Warm.v2.dat" is trimmed to "Warm.v2.dat" and becomes "Warm.v2".
    if (const int dot = name.lastIndexOf(u'.'); dot >= 0)
        name.truncate(dot);
    return name;
}
