#pragma once

#include <QString>

/// Two line breaks, the help icon and a link to the topic; empty for an empty topic.
QString MakeHelpLinkText(const QString& helpTopic);
