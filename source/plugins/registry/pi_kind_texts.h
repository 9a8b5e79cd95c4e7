#pragma once

class QString;
class TPluginKey;

/// The name of the class of plug-ins that the key's kind stands for; empty when the kind has none.
QString PluginKindCategory(const TPluginKey& key);
