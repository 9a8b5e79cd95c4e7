/*
 * Picks the units by the size of the duration and cuts each part out with integer division.
 */
#include "base/texts/duration_text.h"

QString FormatDuration(int64_t milliseconds)
{
    const int64_t t = milliseconds;
    if (t <= 0)
        return QStringLiteral("0 ms");
    if (t < 10000)
        return QString::asprintf("%i.%i s", int(t / 1000), int(t % 1000 / 100));
    // Rounding before the units are chosen lets it carry: 59700 ms becomes 60200 and reads "1 mn 0
    // s", not "60 s".
    const int64_t u = t + 500;
    if (u < 60000)
        return QString::asprintf("%i s", int(u / 1000));
    if (u < 3600000)
        return QString::asprintf("%i mn", int(u / 60000)) + ' ' + QString::asprintf("%i s", int(u % 60000 / 1000));
    QString text = QString::asprintf("%i h", int(u / 3600000));
    const int64_t rest = u % 3600000;
    if (rest >= 60000)
        text += ' ' + QString::asprintf("%i mn", int(rest / 60000));
    return text + ' ' + QString::asprintf("%i s", int(rest % 60000 / 1000));
}
