#pragma once

#include <QHash>
#include <QString>
#include <QUuid>

/// What the style needs beyond a tab bar's own data: the rich title of a tab by its plain text, and a state per tab
/// uuid. Mixed into the tab bars of the docking system.
class TRichTabBar {
public:
    QHash<QString, QString> m_richTitles;
    QHash<QUuid, int> m_tabStates;
};
