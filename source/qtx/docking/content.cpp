/*
 * Derives a plain tab caption from a name with colour markup and owns the registry of content
 * entries, created on first use.
 */
#include "qtx/docking/content.h"

namespace {

QString GetColoredPart(const QString& name, int color)
{
    const QString opening = QString("<color%1>").arg(color);
    const int found = name.indexOf(opening);
    if (found < 0)
        return {};
    // In "<color1>SPECTRO</color1>" the text starts at 8 and the closing tag at 15, so seven
    // characters are taken.
    const int start = found + opening.size();
    const int end = name.indexOf(QString("</color%1>").arg(color), start + 1);
    return end < 0 ? QString() : name.mid(start, end - start);
}

} // namespace

TContent::TContent(const TContentEntry& contentEntry, const QString& name, const QIcon& tabIcon, int dockFeatures)
    : entry(contentEntry), caption(name), fullName(name), icon(tabIcon), features(dockFeatures)
{
    if (name.contains("<color1>"))
        caption = GetColoredPart(name, 1) + GetColoredPart(name, 2);
}

QMap<QByteArray, TContentEntry>& ContentRegistry()
{
    static QMap<QByteArray, TContentEntry> registry;
    return registry;
}
