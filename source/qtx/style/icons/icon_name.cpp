/*
 * Splits icon keys into name and size, and guesses sizes from digits in a name.
 */
#include "qtx/style/icons/icon_name.h"

void TIconName::Parse()
{
    const int blank = name.lastIndexOf(' ');
    // A blank in front would leave an empty name, so such a key stays whole.
    if (blank <= 0)
        return;
    size = name.midRef(blank + 1).toInt();
    name.truncate(blank);
}

TIconName TIconName::FromKey(const QString& key)
{
    TIconName result{key};
    result.Parse();
    return result;
}

int GuessIconSize(const QString& name)
{
    for (const int size : {16, 24, 32, 48}) {
        if (name.contains(QString::number(size)))
            return size;
    }
    return -1;
}
